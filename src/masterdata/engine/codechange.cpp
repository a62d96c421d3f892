/*
 * Changes one master code wherever a year's documents use it. A CodeChangeMember describes the
 * work as data: the document fields that hold the code, the master table and its key, and optional
 * hooks. changeCode walks that description inside one transaction, documents first and then the
 * master row, and its outcome tells a rename from a merge. The emptiness checks and the result
 * text work on the strings alone and need no database.
 */
#include "codechange.h"

#include <core/engine/identifiers.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::masterdata {

namespace {

const QString ChangeFailed = u"Promjena šifre nije uspjela!"_s;
const QString Question = u"Ova operacija mijenja šifru u svim tabelama tekuće poslovne godine."_s;

core::Failure failure(const QString &detail)
{
    return core::Failure{ChangeFailed, detail, 0, 64};
}

// A statement that failed: a wait for another workstation's lock and a lost link say so in
// their own words.
core::Failure failure(const core::SqlStatement &q, const QString &sql)
{
    // asSaveFailure may put its own user text in place of ChangeFailed, for a lock or a lost link.
    // The comparison below detects that: the style is set to 64 only while the general text is
    // still there. The SQL goes in front of the detail so that the failing step can be recognised.
    core::Failure failed = core::asSaveFailure(q.failure(ChangeFailed));
    failed.detail = sql + u": "_s + failed.detail;
    if (failed.userText == ChangeFailed)
        failed.style = 64;
    return failed;
}

// One replace step; the names come from the member's fixed list, the codes are bound.
core::Status replaceCode(core::SyLibClsDataBase &db, const QString &table, const QString &field,
                         const QVariant &oldCode, const QVariant &newCode)
{
    // Placeholders can stand for values but not for names, so the table and field are joined into
    // the SQL and have to pass these checks first.
    if (!core::isValidTableName(table) || !core::isValidColumnName(field))
        return failure(u"Neispravno ime tabele ili polja: "_s + table + u'.' + field);
    core::SqlStatement q(db);
    const QString sql =
        u"UPDATE "_s + table + u" SET "_s + field + u" = ? WHERE "_s + field + u" = ?"_s;
    if (!q.prepare(sql))
        return failure(q, sql);
    // The values are bound in the order of the question marks: the new code for SET, then the old
    // one for WHERE. An update that matches no row still counts as success.
    q.addBindValue(newCode);
    q.addBindValue(oldCode);
    if (!q.exec())
        return failure(q, sql);
    return {};
}

core::Result<bool> masterHas(core::SyLibClsDataBase &db, const CodeChangeMember &member,
                             const QString &code)
{
    core::SqlStatement q(db);
    const QString sql = u"SELECT "_s + member.masterKey + u" FROM "_s + member.masterTable +
                        u" WHERE "_s + member.masterKey + u" = ?"_s;
    if (!q.prepare(sql))
        return failure(q, sql);
    q.addBindValue(core::boundKey(code, member.keyWidth));
    if (!q.exec())
        return failure(q, sql);
    // True when at least one row came back; a failed query has already returned as a failure, so
    // false means that the code is absent.
    return q.next();
}

} // namespace

const CodeChangeMember &routeCodeChange()
{
    // Built on the first call and kept for the whole run, so callers may hold the reference. The
    // documents leave perYear and number at their defaults: each base name gets the year, and the
    // codes are compared as text.
    static const CodeChangeMember member{
        .form = u"mp_e_rel92"_s,
        .tableCodes = {u"TABLE109"_s, u"TABLE220"_s},
        .documents = {{u"PNAL"_s, u"PNAL_REL"_s},
                      {u"PNEP"_s, u"PNEP_REL"_s},
                      {u"LOCC"_s, u"LOCC_REL"_s}},
        .masterTable = u"DREL"_s,
        .masterKey = u"DREL_SIF"_s,
        .keyWidth = 40,
        .question = Question,
        .resultNoun = u"Šifra isprave "_s,
    };
    return member;
}

const CodeChangeMember &vehicleCodeChange()
{
    // Same shape as the route member, with the vehicle fields, one more table code and a key width
    // of 20 instead of 40.
    static const CodeChangeMember member{
        .form = u"mp_e_vps92"_s,
        .tableCodes = {u"TABLE103"_s, u"TABLE118"_s, u"TABLE220"_s},
        .documents = {{u"PNAL"_s, u"PNAL_VPS"_s},
                      {u"PNEP"_s, u"PNEP_VPS"_s},
                      {u"LOCC"_s, u"LOCC_VPS"_s}},
        .masterTable = u"DVPS"_s,
        .masterKey = u"DVPS_SIF"_s,
        .keyWidth = 20,
        .question = Question,
        .resultNoun = u"Šifra isprave "_s,
    };
    return member;
}

core::Validation validateCodeChange(const QString &oldCode, const QString &newCode)
{
    // Blanks alone count as empty, so a code of three spaces is refused too.
    if (oldCode.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_oldsif"_s, u"Šifra mora biti popunjena!"_s, 48};
    if (newCode.trimmed().isEmpty())
        return core::FieldProblem{u"tdbt_krit_newsif"_s, u"Šifra mora biti popunjena!"_s, 48};
    return std::nullopt;
}

core::Validation validateCodeChange(const CodeChangeMember &member, const QString &oldCode,
                                    const QString &newCode)
{
    if (core::Validation problem = validateCodeChange(oldCode, newCode))
        return problem;
    // The check is optional, and calling an empty std::function would throw, hence the test. It
    // runs only once both codes are known to be filled.
    return member.check ? member.check(oldCode, newCode) : std::nullopt;
}

core::Result<CodeChangeOutcome> changeCode(core::SyLibClsDataBase &db,
                                           const CodeChangeMember &member, int year,
                                           const QString &oldCode, const QString &newCode)
{
    const QString from = core::boundKey(oldCode, member.keyWidth);
    const QString to = core::boundKey(newCode, member.keyWidth);
    // Compared after boundKey has dropped trailing blanks: "A1 " and "A1" are the same code and
    // end here, before a transaction is opened.
    if (from == to)
        return CodeChangeOutcome::Unchanged;
    // Repeated here because this function does not call validateCodeChange itself. Two empty codes
    // never get this far, as they are equal and return Unchanged above.
    if (from.trimmed().isEmpty())
        return failure(u"Stara šifra je prazna."_s);
    if (to.trimmed().isEmpty())
        return failure(u"Nova šifra je prazna."_s);

    QSqlDatabase &conn = db.Connection();
    // Every return before the commit relies on this guard to undo the steps already made.
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return core::asSaveFailure(core::transactionStepFailure(conn, ChangeFailed));
    for (const CodeReference &document : member.documents) {
        const QString table =
            document.perYear ? core::perYearTableName(document.base, year) : document.base;
        // An empty name means that no table name could be formed for the year; going on would
        // build an UPDATE without a table.
        if (table.isEmpty())
            return failure(u"Radna godina nije ispravna: "_s + QString::number(year));
        // The trips and locco drives of a year that has none yet have no table.
        if (document.perYear && !db.DatabaseTable_Exist(table))
            continue;
        // For a number field both codes become integers, so "007" is searched for as 7 and also
        // finds a row where the user would write "7".
        const core::Status step = document.number
                                      ? replaceCode(db, table, document.field,
                                                    from.trimmed().toInt(), to.trimmed().toInt())
                                      : replaceCode(db, table, document.field, from, to);
        if (!step)
            return step.failure();
    }
    const core::Result<bool> exists = masterHas(db, member, to);
    if (!exists)
        return exists.failure();
    // The master row is renamed only when the new code is free; otherwise two master rows would
    // end up with the same key. The companions follow the same condition, since they belong to the
    // renamed row.
    if (!exists.value()) {
        if (const core::Status step =
                replaceCode(db, member.masterTable, member.masterKey, from, to);
            !step)
            return step.failure();
        if (member.renameCompanions) {
            if (const core::Status step = member.renameCompanions(db, from, to); !step) {
                const core::Failure &f = step.failure();
                // A lost link or a locked record keeps its own message; any other companion
                // failure is put under the general text, with its detail kept.
                return f.linkLost || f.userText == core::RecordLockedText ? core::asSaveFailure(f)
                                                                          : failure(f.detail);
            }
        }
    }
    if (!transaction.commit())
        return core::asSaveFailure(core::transactionStepFailure(conn, ChangeFailed));
    // The value was read before the master row was renamed, so it still tells whether the new code
    // had a row beforehand.
    return exists.value() ? CodeChangeOutcome::Merged : CodeChangeOutcome::Renamed;
}

QString codeChangeResultText(const CodeChangeMember &member, const QString &oldCode,
                             const QString &newCode)
{
    return member.resultNoun + core::rightTrimmed(oldCode) + u" promjenjena u "_s +
           core::rightTrimmed(newCode);
}

} // namespace zorvu::masterdata
