/*
 * Keeps the JOPPD forms of a year: a header row in one per-year table and its rows in another,
 * tied by the form's identifier. The identifier is built from the report label of a date and the
 * report kind, and calculation tables may carry it too, so deleting or renaming a form has to
 * reach them as well. Deleting, cloning and renaming each run in one transaction and turn an error
 * into a failure with a text for the user. Adding a form writes a single header through the
 * caller's open recordset. The checks at the end work on typed header data without the database.
 */
#include "joppdforms.h"

#include <schema/engine/tableregistry.h>

#include <common/engine/controldigits.h>
#include <common/engine/recordhelpers.h>

#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QSqlError>
#include <QSqlRecord>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

const QString SaveFailed = u"Podatak se ne može spremiti."_s;
const QString DeleteFailed = u"Brisanje obrasca nije uspjelo!"_s;
const QString CloneFailed = u"Kloniranje obrasca nije uspjelo!"_s;

core::Failure dbFailure(const QString &userText, const QString &detail)
{
    return core::Failure{userText, detail, 0, 48};
}

// A statement that failed: a wait for another workstation's lock and a lost link say so in
// their own words, anything else is `userText`.
core::Failure statementFailed(const QString &userText, const core::SqlStatement &q,
                              const QString &sql)
{
    // The user's text comes from the failure itself; the SQL is put only in front of the detail,
    // so the statement can be found without being shown as the message.
    core::Failure failure = core::asSaveFailure(q.failure(userText));
    failure.detail = sql + u": "_s + failure.detail;
    return failure;
}

// A BEGIN or COMMIT that failed, in the same words.
core::Failure transactionFailed(const QString &userText, const QSqlDatabase &conn)
{
    return core::asSaveFailure(core::transactionStepFailure(conn, userText));
}

// Identifiers in WHERE clauses go through here, so that a typed one is compared at the same fixed
// width everywhere.
QString boundIdent(const QString &ident)
{
    return core::boundKey(ident, IdentWidth);
}

// Runs a statement built from fixed names with its values bound; the rows it touched.
core::Result<int> run(core::SyLibClsDataBase &db, const QString &sql, const QVariantList &values,
                      const QString &userText)
{
    core::SqlStatement q(db);
    if (!q.prepare(sql))
        return statementFailed(userText, q, sql);
    // Values are bound in the order of the question marks, so a caller's list must follow its SQL
    // text: new value first, old key last in the updates below.
    for (const QVariant &v : values)
        q.addBindValue(db.dialect().bindValue(v));
    if (!q.exec())
        return statementFailed(userText, q, sql);
    return q.numRowsAffected();
}

// Used when no table name can be made for the year, before any SQL is built with an empty name.
core::Failure yearFailure(const QString &userText, int year)
{
    return dbFailure(userText, u"Radna godina nije ispravna: "_s + QString::number(year));
}

// Copies every field `from` has that `to` has too, AUTOID and the skipped ones left out.
core::Status copyFields(const core::Recordset &from, core::Recordset &to, const QStringList &skip,
                        const QString &userText)
{
    for (const core::RecordsetField &f : from.fields()) {
        // AUTOID belongs to the new row and must not be copied. Fields the target lacks are passed
        // over, so tables of two years may differ in their columns; a field only the target has
        // keeps the value newRow gave it.
        if (f.name.compare(u"AUTOID"_s, Qt::CaseInsensitive) == 0 ||
            skip.contains(f.name, Qt::CaseInsensitive) || to.fieldIndex(f.name) < 0)
            continue;
        if (!to.setValue(f.name, from.value(f.name)))
            return core::recordsetFailure(to.lastError(), userText);
    }
    return {};
}

// Changes only the pending row and stops at the first field refused. The caller then has to call
// cancelUpdate, because the row is still open.
core::Status setValues(core::Recordset &rs, const std::vector<std::pair<QString, QVariant>> &values,
                       const QString &userText)
{
    for (const auto &[name, value] : values)
        if (!rs.setValue(name, value))
            return core::recordsetFailure(rs.lastError(), userText);
    return {};
}

// A new row of `rs` with every field at its empty value.
core::Status newRow(core::Recordset &rs, const QString &userText)
{
    if (!rs.addNew() || !common::sy_util::InitRecordFields(rs))
        return core::recordsetFailure(rs.lastError(), userText);
    return {};
}

core::Status updateRow(core::Recordset &rs, const QString &userText)
{
    if (!rs.update()) {
        // The failure is taken before the cancel, so that it reports the update's error and not
        // the state the recordset has afterwards.
        const core::Failure failure = core::recordsetFailure(rs.lastError(), userText);
        rs.cancelUpdate();
        return failure;
    }
    return {};
}

} // namespace

// An empty name means the year cannot be used; callers test for it before they go on.
QString formsTable(int year)
{
    return core::perYearTableName(u"JOPPDZOBR"_s, year);
}

QString rowsTable(int year)
{
    return core::perYearTableName(u"JOPPDPOBR"_s, year);
}

// AUTOID settles the order of headers that share an identifier, so the list does not shift between
// two reads.
QString formsStatement(int year)
{
    return u"SELECT * FROM "_s + formsTable(year) + u" ORDER BY JOPPDZOBR_IDENT,AUTOID"_s;
}

// Two digits of the year and three of the day in the year: 29 February 2024 is day 60 and gives
// "24060", 7 January 2005 gives "05007". The zeros keep the label at five characters, which
// newIdentifier counts on when it cuts. An invalid date gives an empty text.
QString reportLabel(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QString::number(date.year() % 100).rightJustified(2, u'0') +
           QString::number(date.dayOfYear()).rightJustified(3, u'0');
}

// Label "24060" with kind "2" gives "240602".
QString formIdentifier(const QString &label, const QString &kind)
{
    return label + kind;
}

std::vector<ReportKind> reportKinds(bool clone)
{
    std::vector<ReportKind> kinds{
        {u"1"_s, u"1 - izvorno izvješće"_s},
        {u"2"_s, u"2 - ispravak izvornog izvješća"_s},
        {u"3"_s, u"3 - dodatak izvornom izvješću"_s},
        {u"4"_s, u"4 - posebno izvješće"_s},
        {u"8"_s, u"8 - posebno izvješće"_s},
        {u"9"_s, u"9 - ispravak posebnog izvješća 8"_s},
    };
    // Removes kind 9 by its place, so that entry has to stay last in the list.
    if (clone)
        kinds.pop_back();
    return kinds;
}

// Each link names the start of a calculation's mark, the table of that calculation and the field
// there that holds a form's identifier. deleteForm picks one link by the mark, while
// changeIdentifier goes through them all.
const std::vector<CalculationLink> &calculationLinks()
{
    static const std::vector<CalculationLink> links{
        {u"PLA/"_s, u"ODOPAR"_s, u"ODOPAR_JOPPD"_s},
        {u"UOD/"_s, u"ODUPAR"_s, u"ODUPAR_JOPPD"_s},
        {u"AUG/"_s, u"ODAPAR"_s, u"ODAPAR_JOPPD"_s},
        {u"STI/"_s, u"ODSPAR"_s, u"ODSPAR_JOPPD"_s},
        {u"OTK/"_s, u"OTPADOBRPAR"_s, u"OTPADOBRPAR_JOPPD"_s},
    };
    return links;
}

std::optional<CalculationLink> calculationLinkOf(const QString &rbobr)
{
    // The slash is the fourth character and part of the match: "PLA/12" finds ODOPAR, whereas
    // "PLA12" or a text shorter than four characters finds nothing.
    const QString prefix = rbobr.left(4);
    for (const CalculationLink &link : calculationLinks())
        if (link.prefix == prefix)
            return link;
    return std::nullopt;
}

core::Result<bool> formExists(core::SyLibClsDataBase &db, int year, const QString &ident)
{
    const QString table = formsTable(year);
    if (table.isEmpty())
        return yearFailure(SaveFailed, year);
    core::SqlStatement q(db);
    const QString sql = u"SELECT JOPPDZOBR_IDENT FROM "_s + table + u" WHERE JOPPDZOBR_IDENT = ?"_s;
    if (!q.prepare(sql))
        return statementFailed(SaveFailed, q, sql);
    q.addBindValue(boundIdent(ident));
    if (!q.exec())
        return statementFailed(SaveFailed, q, sql);
    return q.next();
}

// There are three outcomes: a failure when the look-up fails, an identifier that is free, or an
// empty optional when none is left. The plain identifier is tried first, and letters come into
// play only when it is taken.
core::Result<std::optional<QString>> freeIdentifier(core::SyLibClsDataBase &db, int year,
                                                    const QString &label, const QString &kind)
{
    const QString ident = formIdentifier(label, kind);
    const core::Result<bool> taken = formExists(db, year, ident);
    if (!taken)
        return taken.failure();
    if (!taken.value())
        return std::optional<QString>(ident);
    // Only kinds 2 and 3 may occur more than once for a label; for the others a taken identifier
    // ends the search.
    if (kind != u"2"_s && kind != u"3"_s)
        return std::optional<QString>();
    for (const QChar letter : QStringView(IdentLetters)) {
        // The letter becomes the seventh character: with "240602" taken, the first letter of
        // IdentLetters whose "240602" plus letter is not in the table wins.
        const QString lettered = ident.left(6) + letter;
        const core::Result<bool> used = formExists(db, year, lettered);
        if (!used)
            return used.failure();
        if (!used.value())
            return std::optional<QString>(lettered);
    }
    return std::optional<QString>();
}

core::Status ensureYearTables(core::SyLibClsDataBase &db, int year)
{
    if (!core::isWorkingYear(year))
        return yearFailure(u"Otvaranje baze podataka nije uspjelo!"_s, year);
    // The run gets its own copy of the settings, so the existence check and the requested year
    // apply to these two tables and the current settings keep their values.
    schema::TableRunSettings settings = schema::TableRunSettings::current();
    settings.ScfgChecktableexist = 1;
    settings.CompanyGod = year;
    if (!schema::TablesByCode(db, {{u"TABLE857"_s, QString()}, {u"TABLE858"_s, QString()}},
                              settings))
        return dbFailure(u"Otvaranje baze podataka nije uspjelo!"_s,
                         u"Tabele JOPPD obrazaca za godinu "_s + QString::number(year) +
                             u" nisu napravljene."_s);
    return {};
}

core::Status deleteForm(core::SyLibClsDataBase &db, int year, const QString &ident,
                        const QString &rbobr)
{
    const QString forms = formsTable(year);
    const QString rows = rowsTable(year);
    if (forms.isEmpty())
        return yearFailure(DeleteFailed, year);
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return transactionFailed(DeleteFailed, conn);
    const QString key = boundIdent(ident);
    // The calculation is released by emptying its field, which lets it stand without a form. A
    // mark with no known prefix, or a table this database does not have, skips the step and the
    // form is still deleted.
    if (const auto link = calculationLinkOf(rbobr); link && db.DatabaseTable_Exist(link->table)) {
        const auto cleared = run(db,
                                 u"UPDATE "_s + link->table + u" SET "_s + link->field +
                                     u" = ? WHERE "_s + link->field + u" = ?"_s,
                                 {u""_s, key}, DeleteFailed);
        if (!cleared)
            return cleared.failure();
    }
    // The rows go before their header, both by the same key. Deleting nothing is no error, so a
    // form without rows, or one already gone, also ends in success.
    for (const auto &[table, field] :
         {std::pair{rows, u"JOPPDPOBR_IDENT"_s}, std::pair{forms, u"JOPPDZOBR_IDENT"_s}}) {
        const auto deleted = run(db, u"DELETE FROM "_s + table + u" WHERE "_s + field + u" = ?"_s,
                                 {key}, DeleteFailed);
        if (!deleted)
            return deleted.failure();
    }
    if (!transaction.commit())
        return transactionFailed(DeleteFailed, conn);
    return {};
}

core::Status addNewForm(core::SyLibClsDataBase &db, core::Recordset &forms, int year,
                        const NewForm &form, const QString &user)
{
    const QString table = formsTable(year);
    if (table.isEmpty())
        return yearFailure(SaveFailed, year);
    // The order matters for one entry: index 4, the submitter's code, is replaced below. Its "1"
    // stands only while the year has no form yet.
    std::vector<std::pair<QString, QVariant>> values{
        {u"JOPPDZOBR_IDENT"_s, form.ident},     {u"JOPPDZOBR_DAT"_s, form.date},
        {u"JOPPDZOBR_OZNIZV"_s, form.label},    {u"JOPPDZOBR_VRSIZV"_s, form.kind},
        {u"JOPPDZOBR_PODIZV_OZNPOD"_s, u"1"_s}, {u"JOPPDZOBR_USR"_s, user},
    };
    {
        core::SqlStatement q(db);
        // Takes the submitter's code from the form with the highest identifier, so a new form goes
        // on with the code used last.
        const QString sql =
            u"SELECT JOPPDZOBR_PODIZV_OZNPOD FROM "_s + table + u" ORDER BY JOPPDZOBR_IDENT DESC"_s;
        if (!q.exec(sql))
            return statementFailed(SaveFailed, q, sql);
        if (q.next())
            values[4].second = q.value(0).toString();
    }
    core::SqlStatement settings(db);
    const QString sql =
        u"SELECT DCFG_FIRMA_OIB,DCFG_FIRMA_NAZ,DCFG_FIRMA_IMEOBV,DCFG_FIRMA_PREOBV,"
        "DCFG_FIRMA_PTT,DCFG_FIRMA_MJE,DCFG_FIRMA_ULC,DCFG_FIRMA_KBR,DCFG_FIRMA_MAIL,"
        "DCFG_OOSOBA_EMAIL FROM DCFG"_s;
    if (!settings.exec(sql))
        return statementFailed(SaveFailed, settings, sql);
    // Without a settings row the company fields are not set here and keep the empty values from
    // newRow.
    if (settings.next()) {
        const auto text = [&settings](int i) {
            return core::rightTrimmed(settings.value(i).toString());
        };
        // The suffixes follow the first nine columns of the SELECT one for one, since the index
        // serves both; adding or moving one means changing the other. The tenth column,
        // DCFG_OOSOBA_EMAIL, has no suffix and only stands in for an empty DCFG_FIRMA_MAIL at
        // index 8.
        const QStringList suffixes{u"OIB"_s, u"NAZ"_s, u"IMEOBV"_s, u"PREOBV"_s, u"PTT"_s,
                                   u"MJE"_s, u"ULC"_s, u"KBR"_s,    u"MAIL"_s};
        for (int i = 0; i < suffixes.size(); ++i) {
            QString value = text(i);
            if (i == 1)
                value = value.left(40);
            if (i == 8 && value.isEmpty())
                value = text(9);
            values.emplace_back(u"JOPPDZOBR_PODIZV_"_s + suffixes.at(i), value.left(40));
        }
    }
    if (core::Status s = newRow(forms, SaveFailed); !s)
        return s;
    // The pending row is dropped when a value is refused, so the caller's recordset is not left in
    // the middle of an insert.
    if (core::Status s = setValues(forms, values, SaveFailed); !s) {
        forms.cancelUpdate();
        return s;
    }
    return updateRow(forms, SaveFailed);
}

// The row fields a cancelling clone does not take over: hours, amounts, contributions, tax and the
// two marks for non-taxable receipts and payment. The loop adds JOPPDPOBR_DOPP121 to
// JOPPDPOBR_DOPP129. The list is built once, at the first call.
const QStringList &cancelledRowFields()
{
    static const QStringList fields = [] {
        QStringList list{u"JOPPDPOBR_SATIRADA"_s, u"JOPPDPOBR_NOSATIRADA"_s,
                         u"JOPPDPOBR_PRIMITAK"_s, u"JOPPDPOBR_OSNOBRDOP"_s};
        for (int i = 1; i <= 9; ++i)
            list << u"JOPPDPOBR_DOPP12"_s + QString::number(i);
        list << u"JOPPDPOBR_IZDATAK"_s << u"JOPPDPOBR_IZDATAKUDMIO"_s << u"JOPPDPOBR_DOHODAK"_s
             << u"JOPPDPOBR_ODBITAK"_s << u"JOPPDPOBR_POROSN"_s << u"JOPPDPOBR_POREZ"_s
             << u"JOPPDPOBR_PRIREZ"_s << u"JOPPDPOBR_OZNNPR"_s << u"JOPPDPOBR_IZNNPR"_s
             << u"JOPPDPOBR_OZNNIO"_s << u"JOPPDPOBR_IZNISP"_s << u"JOPPDPOBR_PLACA"_s;
        return list;
    }();
    return fields;
}

// Copies a header and its rows under a new identifier. `year` is where the source lies, while the
// target's date decides where the copy goes: a form of 2023 cloned with a date in January 2024
// lands in the tables of 2024. With `cancel` the rows keep who and what they describe but lose
// their amounts.
core::Status cloneForm(core::SyLibClsDataBase &db, core::Recordset &forms, int year,
                       const QString &sourceIdent, const NewForm &target, bool cancel)
{
    const int targetYear = target.date.year();
    const bool sameYear = targetYear == year;
    if (formsTable(year).isEmpty() || formsTable(targetYear).isEmpty())
        return yearFailure(CloneFailed, targetYear);
    // Runs before the transaction starts, so tables made here are not part of what a failed clone
    // rolls back.
    if (!sameYear)
        if (core::Status made = ensureYearTables(db, targetYear); !made)
            return made;

    core::Recordset source;
    if (!source.open(db, u"SELECT * FROM "_s + formsTable(year) + u" WHERE JOPPDZOBR_IDENT = ?"_s,
                     {boundIdent(sourceIdent)}))
        return core::recordsetFailure(source.lastError(), CloneFailed);
    if (source.recordCount() == 0)
        return dbFailure(CloneFailed, u"Izvorni obrazac nije pronađen: "_s + sourceIdent);

    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return transactionFailed(CloneFailed, conn);
    bool listWritten = false;
    // Every error after the transaction has begun leaves through here. The rollback comes first;
    // the requery then reads the list afresh, because otherwise `forms` would go on showing a
    // header that the database no longer holds.
    const auto fail = [&](const core::Status &status) {
        transaction.rollback();
        if (listWritten)
            (void)forms.requery();
        return status;
    };

    core::Recordset otherYear;
    // In the same year the header is added through the caller's open list, so it shows there at
    // once. For another year a recordset of its own is opened and `forms` is left untouched.
    core::Recordset &header = sameYear ? forms : otherYear;
    if (!sameYear && !otherYear.open(db,
                                     u"SELECT * FROM "_s + formsTable(targetYear) +
                                         u" WHERE JOPPDZOBR_IDENT = ?"_s,
                                     {boundIdent(target.ident)}, core::LockType::Optimistic))
        return fail(core::recordsetFailure(otherYear.lastError(), CloneFailed));
    if (core::Status s = newRow(header, CloneFailed); !s)
        return fail(s);
    // These fields belong to the clone: four come from `target` and the status starts at 0,
    // whatever the source had reached.
    const QStringList own{u"JOPPDZOBR_IDENT"_s, u"JOPPDZOBR_DAT"_s, u"JOPPDZOBR_OZNIZV"_s,
                          u"JOPPDZOBR_VRSIZV"_s, u"JOPPDZOBR_STA"_s};
    core::Status filled = copyFields(source, header, own, CloneFailed);
    if (filled)
        filled = setValues(header,
                           {{u"JOPPDZOBR_IDENT"_s, target.ident},
                            {u"JOPPDZOBR_DAT"_s, target.date},
                            {u"JOPPDZOBR_OZNIZV"_s, target.label},
                            {u"JOPPDZOBR_VRSIZV"_s, target.kind},
                            {u"JOPPDZOBR_STA"_s, 0}},
                           CloneFailed);
    if (!filled) {
        header.cancelUpdate();
        return fail(filled);
    }
    if (core::Status s = updateRow(header, CloneFailed); !s)
        return fail(s);
    // From here on a failure has to refresh the caller's list as well; for another year there is
    // nothing in it to take back.
    listWritten = sameYear;

    core::Recordset sourceRows;
    if (!sourceRows.open(db,
                         u"SELECT * FROM "_s + rowsTable(year) +
                             u" WHERE JOPPDPOBR_IDENT = ? ORDER BY JOPPDPOBR_IDENT,JOPPDPOBR_POZ"_s,
                         {boundIdent(sourceIdent)}))
        return fail(core::recordsetFailure(sourceRows.lastError(), CloneFailed));
    core::Recordset targetRows;
    // Opened on the new identifier and with optimistic locking because rows are added through it;
    // the source rows are only read.
    if (!targetRows.open(
            db, u"SELECT * FROM "_s + rowsTable(targetYear) + u" WHERE JOPPDPOBR_IDENT = ?"_s,
            {boundIdent(target.ident)}, core::LockType::Optimistic))
        return fail(core::recordsetFailure(targetRows.lastError(), CloneFailed));
    // The identifier is left out in both cases, since the copied rows must point to the new header
    // and get its identifier below.
    const QStringList skipped = cancel ? cancelledRowFields() + QStringList{u"JOPPDPOBR_IDENT"_s}
                                       : QStringList{u"JOPPDPOBR_IDENT"_s};
    for (bool more = sourceRows.moveFirst(); more && !sourceRows.isEOF();
         more = sourceRows.moveNext()) {
        if (core::Status s = newRow(targetRows, CloneFailed); !s)
            return fail(s);
        core::Status row = copyFields(sourceRows, targetRows, skipped, CloneFailed);
        if (row)
            row = setValues(targetRows, {{u"JOPPDPOBR_IDENT"_s, target.ident}}, CloneFailed);
        // The two marks are among the skipped fields, so they would stay at their empty value; a
        // cancelled row carries the code "0" in both instead.
        if (row && cancel)
            row = setValues(targetRows,
                            {{u"JOPPDPOBR_OZNNPR"_s, u"0"_s}, {u"JOPPDPOBR_OZNNIO"_s, u"0"_s}},
                            CloneFailed);
        if (!row) {
            targetRows.cancelUpdate();
            return fail(row);
        }
        if (core::Status s = updateRow(targetRows, CloneFailed); !s)
            return fail(s);
    }
    if (!transaction.commit())
        return fail(transactionFailed(CloneFailed, conn));
    return {};
}

QString clonedIntoYearText(int year)
{
    return u"JOPPD obrazac kloniran je u evidenciju JOPPD obrazaca za "_s + QString::number(year) +
           u" godinu"_s;
}

// Cuts to five and one characters, so "24060" and "2" give "240602". A seventh character of the
// old identifier is not carried over.
QString newIdentifier(const IdentChange &change)
{
    return change.newLabel.left(5) + change.newKind.left(1);
}

// Moves the identifier in the calculations, the rows and the header, in that order, as one
// transaction. True means the form was renamed, false that the header was not matched exactly once
// and nothing changed; a failure stands for a database error or an unusable year.
core::Result<bool> changeIdentifier(core::SyLibClsDataBase &db, int year, const IdentChange &change,
                                    const std::function<void(int)> &progress)
{
    const QString forms = formsTable(year);
    if (forms.isEmpty())
        return yearFailure(IdentChangeFailed, year);
    const QString from = boundIdent(change.oldIdent);
    const QString to = boundIdent(newIdentifier(change));
    QSqlDatabase &conn = db.Connection();
    core::TransactionGuard transaction(conn);
    if (!transaction.isActive())
        return transactionFailed(IdentChangeFailed, conn);
    int step = 0;
    // Called seven times in a full run: once for each of the five links, once for the rows and
    // once for the header. IdentChangeSteps has to agree with that for the progress to end at 100.
    const auto advance = [&] {
        ++step;
        if (progress)
            progress(int(std::lround(step * 100.0 / IdentChangeSteps)));
    };
    // Every link table is tried, whichever calculation the form came from; where no row holds the
    // old identifier the update changes nothing and still counts as a step.
    for (const CalculationLink &link : calculationLinks()) {
        const auto moved = run(db,
                               u"UPDATE "_s + link.table + u" SET "_s + link.field +
                                   u" = ? WHERE "_s + link.field + u" = ?"_s,
                               {to, from}, IdentChangeFailed);
        if (!moved)
            return moved.failure();
        advance();
    }
    const auto rows = run(db,
                          u"UPDATE "_s + rowsTable(year) +
                              u" SET JOPPDPOBR_IDENT = ? WHERE JOPPDPOBR_IDENT = ?"_s,
                          {to, from}, IdentChangeFailed);
    if (!rows)
        return rows.failure();
    advance();
    const auto header =
        run(db,
            u"UPDATE "_s + forms +
                u" SET JOPPDZOBR_IDENT = ?, JOPPDZOBR_DAT = ?, "
                "JOPPDZOBR_OZNIZV = ?, JOPPDZOBR_VRSIZV = ? "
                "WHERE JOPPDZOBR_IDENT = ?"_s,
            {to, change.newDate, change.newLabel.left(5), change.newKind.left(1), from},
            IdentChangeFailed);
    if (!header)
        return header.failure();
    // The header decides whether the form exists. The updates before it may already have moved
    // links and rows, so they are rolled back before false is returned.
    if (header.value() != 1) {
        transaction.rollback();
        return false;
    }
    advance();
    if (!transaction.commit())
        return transactionFailed(IdentChangeFailed, conn);
    return true;
}

QString identChangedText(const QString &oldIdent, const QString &newIdent)
{
    return u"Identifikator obrasca "_s + oldIdent.trimmed() + u" promjenjen je u "_s +
           newIdent.trimmed();
}

// Compares texts, not numbers: "6 " matches after trimming, "06" does not.
bool submitterNamesPayer(const QString &code)
{
    static const QStringList codes{u"6"_s,  u"7"_s,  u"8"_s,  u"9"_s,
                                   u"10"_s, u"11"_s, u"12"_s, u"13"_s};
    return codes.contains(code.trimmed());
}

// Returns the message to show, or nothing when the number is in order. An empty OIB is a problem
// only when `required` is set; the length is checked before the content.
std::optional<QString> oibProblem(const QString &oib, bool required)
{
    const QString trimmed = oib.trimmed();
    const QString length = u"OIB mora biti duljine 11 znakova!"_s;
    if (trimmed.isEmpty())
        return required ? std::optional<QString>(length) : std::nullopt;
    if (trimmed.size() != 11)
        return length;
    const bool digits = std::all_of(trimmed.cbegin(), trimmed.cend(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
    // The digit test stands first so that GetControlDigit is called only with eleven plain digits;
    // its result must equal the last one.
    if (!digits || trimmed.right(1) != common::sy_util::GetControlDigit(trimmed))
        return u"OIB nije točno upisan!"_s;
    return std::nullopt;
}

// Reports the first problem only, in the order OIB, name, street, place, mail, so the user is led
// through the inputs one at a time. `payer` changes the wording but not the checks. The field's
// name is the prefix with a suffix, such as `prefix` + "oib".
core::Validation validateHeaderParty(const HeaderParty &party, bool payer, bool oibRequired,
                                     const QString &prefix)
{
    const auto problem = [&prefix](const char *suffix, const QString &message) {
        return core::FieldProblem{prefix + QString::fromLatin1(suffix), message, 48};
    };
    if (const auto oib = oibProblem(party.oib, oibRequired))
        return problem("oib", *oib);
    const QString who = payer ? u"obveznika plaćanja"_s : u"tvrtke"_s;
    // One of the three is enough: a company fills in its name, a person a first name or surname.
    if (party.naz.trimmed().isEmpty() && party.ime.trimmed().isEmpty() &&
        party.pre.trimmed().isEmpty())
        return problem("naz",
                       payer ? u"Naziv ili ime i prezime obveznika plaćanja mora biti upisan!"_s
                             : u"Naziv tvrtke ili ime i prezime obveznika mora biti upisan!"_s);
    if (party.ulc.trimmed().isEmpty())
        return problem("ulc", u"Ulica "_s + who + u" mora biti upisan!"_s);
    if (party.mje.trimmed().isEmpty())
        return problem("mje", u"Mjesto "_s + who + u" mora biti upisan!"_s);
    if (party.mail.trimmed().isEmpty())
        return problem("mail", u"Elektronička adresa "_s + who + u" mora biti upisana!"_s);
    return std::nullopt;
}

} // namespace zorvu::joppd
