/*
 * Compares a company database with its table definitions by building a fresh copy of each known
 * table in a work database and comparing the two structures. RunTableCheck drives the pass: it
 * marks the catalogue rows that differ, reports to the window through the events and leaves the
 * single comparison to compareWithWorkCopy. The catalogue must be unmarked before the loop,
 * because the loop writes marks just for differing tables. A pass that reaches the end with no
 * difference goes on to StampDatabaseVersion, which records the program's version.
 */
#include "tablecheck.h"

#include "structurecheck.h"

#include <schema/engine/tableregistry.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/textfiles.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString TableCheckModule = u"sy_chkver"_s;

// An empty detail is dropped, so callers can pass an error's text on without testing it first.
void logTableCheckFailure(const QString &detail, const QString &procedure)
{
    if (core::app().ErrorLog && !detail.isEmpty())
        core::app().ErrorLog->Log(0, detail, core::programTitle(), TableCheckModule, procedure,
                                  TableCheckModule, false);
}

QString timeStamp(const QTime &time)
{
    return u"["_s + time.toString(u"hh:mm:ss"_s) + u"]"_s;
}

// Every row of the catalogue unmarked, its note emptied.
void unmarkCatalogue(core::Recordset &catalogue)
{
    // The walk goes over a clone, so the catalogue's own position is not moved by it.
    const std::unique_ptr<core::Recordset> all = catalogue.clone();
    for (bool more = all->moveFirst(); more && !all->isEOF(); more = all->moveNext()) {
        (void)all->setValue(u"TMP_SELTAB"_s, 0);
        (void)all->setValue(u"TMP_NAPTAB"_s, QString());
        (void)all->update();
    }
}

} // namespace

QString timedLogLine(const QTime &time, const QString &text)
{
    return timeStamp(time) + u"   "_s + text;
}

QString tableUpdateLine(const QTime &time, const QString &table, const QString &code)
{
    // The last argument makes leftJustified cut a longer name as well as pad a short one, so the
    // code's bracket starts in the same column on each line.
    return timeStamp(time) + u"     "_s + table.leftJustified(20, u' ', true) + u" ["_s + code +
           u"] potrebno je ažurirati!"_s;
}

QString compareWithWorkCopy(core::SyLibClsDataBase &work, const QString &table,
                            const core::TableStruct &columns)
{
    core::TableStruct fresh;
    QSqlError error;
    // The copy's columns are read back from the work database, so both sides of the comparison are
    // what a dialect read from a real table.
    if (!work.dialect().readColumns(work.Connection(), table, &fresh, &error)) {
        // A definition that made nothing, or a table that cannot be read, is not taken for
        // one that agrees.
        logTableCheckFailure(table + u": "_s + error.text(), u"RunTableCheck"_s);
        return UnreadableTableCode;
    }
    // RunTableCheck takes an empty string as agreement and anything else as the code to mark the
    // row with.
    return work.DatabaseTable_NewStructure2024(columns, fresh);
}

TableCheckResult RunTableCheck(core::SyLibClsDataBase &company, core::Recordset &catalogue,
                               const QString &workFolder, const QDate &day,
                               const QString &programVersion, const TableCheckEvents &events)
{
    TableCheckResult result;
    // The settings for the definitions come from this object, which stays alive until the function
    // returns and so covers the whole loop.
    const MaintenanceGates gates;
    schema::TableRunSettings settings = gates.runSettings();
    // The check's window says what stopped it.
    settings.quiet = true;

    core::SyLibClsDataBase work;
    // The result still holds its default WorkNotOpened here, and the catalogue keeps its earlier
    // marks because they are cleared after this point.
    if (!openWorkDatabase(work, workFolder, day))
        return result;
    unmarkCatalogue(catalogue);

    // The company's tables and their columns in one read, whatever its engine.
    std::vector<core::SqlDialect::CatalogueTable> tables;
    QSqlError error;
    // A failed read leaves no table to loop over, which would look like full agreement. Starting
    // inSync from the read's outcome makes such a run end as NotInSync, with differing at 0, and
    // keeps the version from being stamped.
    bool inSync = company.dialect().readCatalogue(company.Connection(), &tables, &error);
    if (!inSync) {
        logTableCheckFailure(error.text(), u"RunTableCheck"_s);
        tables.clear();
    }
    if (events.started)
        events.started(int(tables.size()));

    // This end is provisional: the loop replaces it when it stops early, and the inSync test after
    // the loop can still turn it into NotInSync.
    result.end = TableCheckResult::End::InSync;
    for (const core::SqlDialect::CatalogueTable &table : tables) {
        if (events.table)
            events.table(table.name);
        // The name goes into the row's search and the definition's statements only when it
        // is a plain table name.
        if (core::isValidTableName(table.name) && catalogue.moveFirst() &&
            catalogue.find(u"TMP_NAZTAB = '"_s + table.name + u"'"_s) && !catalogue.isEOF()) {
            const QString code = catalogue.text(u"TMP_SIFTAB"_s);
            // The definition must have run in the work database before the comparison, which reads
            // the copy under the company table's name.
            if (!schema::TableByCode(work, code, table.name, settings)) {
                result.end = TableCheckResult::End::DefinitionFailed;
                result.diskFull = core::diskFullAt(work.databaseFilePath());
                break;
            }
            const QString difference = compareWithWorkCopy(work, table.name, table.columns);
            if (!difference.isEmpty()) {
                (void)catalogue.setValue(u"TMP_SELTAB"_s, 1);
                (void)catalogue.setValue(u"TMP_NAPTAB"_s, difference);
                (void)catalogue.update();
                ++result.differing;
                inSync = false;
                if (events.differs)
                    events.differs(table.name, difference);
            }
        }
        // The step is asked after passed-over tables too, so a stop is noticed between them. A
        // stop after the last table also ends as Interrupted, and then nothing is stamped.
        if (events.step && !events.step()) {
            result.end = TableCheckResult::End::Interrupted;
            break;
        }
    }
    work.Connection_Close();
    catalogue.moveFirst();
    // A pass that stopped early has not seen the remaining tables, so it must not reach the stamp
    // even when no difference was found so far.
    if (result.end != TableCheckResult::End::InSync)
        return result;
    if (!inSync) {
        result.end = TableCheckResult::End::NotInSync;
        return result;
    }
    // A stamp that fails is logged and the result stays InSync, since the tables themselves
    // agreed.
    if (const core::Status stamped = StampDatabaseVersion(company, programVersion); !stamped)
        logTableCheckFailure(stamped.failure().detail, u"StampDatabaseVersion"_s);
    return result;
}

core::Status StampDatabaseVersion(core::SyLibClsDataBase &db, const QString &version)
{
    // The setting in memory changes before the database is touched, so it holds the new version
    // even when DCFG has no row or a statement fails.
    core::app().settings.DcfgVer = version;
    core::SqlStatement read(db);
    if (!read.exec(u"SELECT COUNT(*) FROM DCFG"_s) || !read.next())
        return read.failure(QString());
    const bool hasRow = read.value(0).toLongLong() > 0;
    read.finish();
    // With no row to update there is nothing to write, and this counts as success.
    if (!hasRow)
        return {};
    core::SqlStatement write(db);
    if (!write.prepare(u"UPDATE DCFG SET DCFG_VER = ?"_s))
        return write.failure(QString());
    write.addBindValue(version);
    if (!write.exec())
        return write.failure(QString());
    return {};
}

} // namespace zorvu::admin
