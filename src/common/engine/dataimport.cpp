// Import of XML rowset files into a table of the company or into an open recordset.

#include "dataexport.h"

#include "dataexport_p.h"
#include "recordhelpers.h"

#include <core/engine/appservices.h>
#include <core/engine/heldfiles.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QFileInfo>
#include <QSqlError>

#include <map>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// The static inside the function is built on the first call, so a lock installed during program
// start finds a finished object. The reference it returns lets SetAdministratorLock replace the
// one lock that sy_superadmin_login asks.
AdministratorLock &administratorLock()
{
    static AdministratorLock lock;
    return lock;
}

// Fields copied from a file's rows: same name exactly (case counts), never AUTOID. Pairs of
// source and target index.
QList<std::pair<int, int>> sameNameFields(const core::Recordset &source,
                                          const core::Recordset &target)
{
    // The pairs follow the file's field order and hold the source index first. keyFields in
    // ImportXmlRows holds its pairs the other way round, target first, so the two must not be
    // mixed up.
    QList<std::pair<int, int>> mapping;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const QString name = source.field(i).name;
        if (name == u"AUTOID"_s)
            continue;
        for (int t = 0; t < target.fieldCount(); ++t)
            if (target.field(t).name == name)
                mapping.append({i, t});
    }
    return mapping;
}

core::Failure importFailure(const QString &detail)
{
    return core::Failure{u"Import podataka nije uspio!"_s, detail};
}

} // namespace

void SetAdministratorLock(AdministratorLock lock)
{
    administratorLock() = std::move(lock);
}

// An installed lock decides alone, and the session's user type is then not looked at. An empty
// std::function tests false, so setting an empty lock brings the default rule back.
bool sy_superadmin_login()
{
    if (administratorLock())
        return administratorLock()();
    return core::app().user.SessionUserType == 0;
}

core::Status CheckImportDatabase(const core::SyLibClsDataBase *db)
{
    if (!db || !db->isOpen())
        return core::Failure{u"Baza podataka firme nije otvorena."_s, QString()};
    return {};
}

core::Validation ValidateImportFile(const QString &file)
{
    // Said as what it is, not as a file not found: a database this program works on, or a
    // pipe, which the import would never open.
    if (const core::Status refused = core::checkReadSource(file); !refused)
        return core::FieldProblem{u"tdbt_import_filename"_s, refused.failure().userText,
                                  refused.failure().style};
    // isFile is false for a folder as well as for a missing path, so both get the same notice.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return core::FieldProblem{u"tdbt_import_filename"_s, u"Datoteka nije pronadjena?"_s,
                                  StyleInformation};
    return std::nullopt;
}

// The probe is dropped after the test. ImportXmlRows opens the file again itself, so a true here
// does not spare the caller its NotOpened outcome.
bool IsXmlRowsetFile(const QString &file)
{
    core::Recordset probe;
    return probe.openXml(file);
}

// Works in two stages. The file, its key fields and the table name are checked first, while
// nothing has been changed. From the guard on, each return before guard.commit() leaves the
// transaction uncommitted, and that is what takes back the delete and the rows already inserted. A
// new step that writes to the table therefore belongs between the guard and the commit.
core::Result<ImportOutcome> ImportXmlRows(core::SyLibClsDataBase &db, const QString &file,
                                          const ImportOptions &options,
                                          const std::function<void(int)> &progress)
{
    ImportOutcome outcome;
    core::Recordset source;
    if (!source.openXml(file)) {
        outcome.status = ImportOutcome::NotOpened;
        outcome.reason = source.lastError().description;
        return outcome;
    }
    // One key field found in the file is enough, in any letter case and with blanks around the key
    // ignored. An empty key list finds none and ends as NoKeyField.
    bool hasKey = false;
    for (const QString &key : options.keys)
        for (const auto &f : source.fields())
            hasKey = hasKey || f.name.toUpper() == key.trimmed().toUpper();
    if (!hasKey) {
        outcome.status = ImportOutcome::NoKeyField;
        return outcome;
    }
    // The table name is joined into the statement texts below, where it cannot be bound as a
    // value, so it must pass this check before the first of them is built.
    if (!core::isValidTableName(options.table))
        return importFailure(u"Naziv tablice \"%1\" nije ispravan."_s.arg(options.table));

    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return importFailure(db.Connection().lastError().text());
    const core::SqlDialect &dialect = db.dialect();
    if (options.deleteFirst) {
        core::SqlStatement q(db);
        if (!q.exec(dialect.deleteAll(options.table)))
            return importFailure(q.lastError().text());
    }
    // The table's rows are never loaded: the set only appends, and the duplicate check asks
    // the table by key.
    core::Recordset target;
    if (!target.open(db, u"SELECT * FROM "_s + options.table + u" WHERE 1 = 0"_s, {},
                     core::LockType::Optimistic))
        return importFailure(target.lastError().description);
    // Asked after the optional delete and inside the same transaction, so a table just emptied
    // counts as holding no rows.
    bool heldRows = false;
    {
        core::SqlStatement q(db);
        if (!q.exec(u"SELECT 1 FROM "_s + options.table + dialect.topN(1)))
            return importFailure(q.lastError().text());
        heldRows = q.next();
    }
    // Settled once before the loop. An import into an empty table therefore never checks for
    // duplicates, and a key that occurs twice in the file is inserted twice.
    const bool checkDuplicates = heldRows && options.uniqueCheck;

    const QList<std::pair<int, int>> mapping = sameNameFields(source, target);
    QList<std::pair<int, int>> keyFields; // target index, source index (-1: not in the file)
    QStringList keyNames;
    // Every key must be a column of the table, though the file may lack some of them. A key
    // missing from the file keeps index -1 and is compared as null in each row. The table's own
    // spelling of the name goes into the statement, not the caller's.
    for (const QString &key : options.keys) {
        const int t = target.fieldIndex(key.trimmed());
        if (t < 0 || !core::isValidColumnName(target.field(t).name))
            return importFailure(u"Polje %1 ne postoji u tablici %2."_s.arg(key, options.table));
        keyFields.append({t, source.fieldIndex(target.field(t).name)});
        keyNames << target.field(t).name;
    }

    // The duplicate check's statement depends only on which key values are null: each
    // distinct condition text is prepared once.
    std::map<QString, core::SqlStatement> duplicateChecks;
    // The count serves only the progress. Skipped duplicates advance it too: row 3 of 8 is 37.5
    // and is reported as 38.
    const int count = source.recordCount();
    int row = 0;
    for (source.moveFirst(); !source.isEOF(); source.moveNext()) {
        if (progress)
            progress(percent(++row, count));
        if (checkDuplicates) {
            // The conditions and the binds grow together in key order, so the positions bound
            // below match the placeholders in the joined text.
            QStringList conditions;
            QVariantList binds;
            for (const auto &[t, s] : std::as_const(keyFields))
                conditions << dialect.keyCondition(target.field(t).name, target.field(t).type,
                                                   s >= 0 ? source.value(s) : QVariant(),
                                                   core::KeyMatch::Key, binds);
            const QString where = conditions.join(u" AND "_s);
            // try_emplace makes a new statement only for a condition text not met before, and
            // `added` tells whether it still has to be prepared. Later rows with the same pattern
            // of nulls reuse it and only bind new values.
            const auto [found, added] = duplicateChecks.try_emplace(where, db.Connection());
            core::SqlStatement &q = found->second;
            if (added && !q.prepare(u"SELECT "_s + keyNames.join(u',') + u" FROM "_s +
                                    options.table + u" WHERE "_s + where))
                return importFailure(q.lastError().text());
            for (int b = 0; b < binds.size(); ++b)
                q.bindValue(b, binds.at(b));
            if (!q.exec())
                return importFailure(q.lastError().text());
            const bool duplicate = q.next();
            q.finish(); // no open cursor while the row is inserted
            // A skipped row is no failure: it is not counted in `imported`, and the transaction
            // goes on.
            if (duplicate)
                continue;
        }
        // The empty values must go in before the file's values, for the other order would wipe
        // what was copied. Fields the file does not have keep them.
        if (!target.addNew() || !InitRecordFields(target))
            return importFailure(target.lastError().description);
        // One value refused by its field fails the whole import, unlike AppendXmlRows, which
        // leaves out just that row.
        for (const auto &[s, t] : std::as_const(mapping)) {
            if (!target.setValue(t, source.value(s)))
                return importFailure(target.lastError().description);
        }
        if (!target.update())
            return importFailure(target.lastError().description);
        ++outcome.imported;
    }
    // The outcome becomes Imported only after the commit succeeds; a failed commit is reported as
    // a failed import, whatever the row count had reached.
    if (!guard.commit())
        return importFailure(db.Connection().lastError().text());
    outcome.status = ImportOutcome::Imported;
    return outcome;
}

// A failed result gives only the short word; its message and detail stay in the result for the
// caller. The outcomes that are not failures are told apart by their status.
QString ImportResultText(const core::Result<ImportOutcome> &result)
{
    if (!result)
        return u"Greška!"_s;
    const ImportOutcome &outcome = result.value();
    switch (outcome.status) {
    case ImportOutcome::Imported:
        return u"Importirano slogova: "_s + QString::number(outcome.imported);
    case ImportOutcome::NoKeyField:
        return u"Greška - ulazna datoteka ne može se iportirati u tabelu"_s;
    case ImportOutcome::NotOpened:
        return outcome.reason;
    }
    return {};
}

// No transaction is opened here, so rows already appended are not taken back when a later one
// fails. A rowset without rows gives 0, which keeps it apart from the -1 of an unreadable file.
int AppendXmlRows(const QString &file, core::Recordset &target)
{
    core::Recordset source;
    if (!source.openXml(file))
        return -1;
    const QList<std::pair<int, int>> mapping = sameNameFields(source, target);
    int appended = 0;
    for (source.moveFirst(); !source.isEOF(); source.moveNext()) {
        if (!target.addNew())
            continue;
        // A row with a value its field refuses is left out, never appended half-filled.
        bool filled = InitRecordFields(target);
        // The && stops calling setValue after the first refusal, so `filled` stays false for the
        // rest of the row.
        for (const auto &[s, t] : std::as_const(mapping))
            filled = filled && target.setValue(t, source.value(s));
        // A row that was not filled or not stored is cancelled, so that the next addNew does not
        // meet a record still being edited.
        if (filled && target.update())
            ++appended;
        else
            target.cancelUpdate();
    }
    return appended;
}

} // namespace zorvu::common::sy_util
