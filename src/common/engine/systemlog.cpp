/*
 * Writes rows to a per-year log table of the open company and mirrors single rows into a second
 * database. The log row is inserted under its own transaction guard, and its outcome is a plain
 * bool. Copying and deleting share one path: keyedSelect checks the names and builds the
 * statement, openWarehouse reads the settings and connects, and the work runs before
 * Connection_Close. Failures raised here pair a fixed text for the operation with a detail of the
 * cause. The log's time comes from a replaceable clock held in logClock.
 */
#include "systemlog.h"

#include "recordhelpers.h"
#include "userrights.h"

#include <core/engine/appservices.h>
#include <core/engine/identifiers.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>
#include <core/engine/sqlstatement.h>

#include <QFileInfo>
#include <QSqlError>

#include <memory>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds the one clock of the process. As a function-local static it is built on first use, so it
// is ready however early setSystemLogClock is called.
std::function<QDateTime()> &logClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

const QString kCopyFailed = u"Prijenos u skladište podataka nije uspio!"_s;
const QString kDeleteFailed = u"Brisanje iz skladišta podataka nije uspjelo!"_s;

using Warehouse = std::unique_ptr<core::SyLibClsDataBase>;

// The warehouse connection of the SINKDWS* settings, open; null when the synchronisation is
// off or names no known provider; a failure when it is on but the warehouse cannot be
// reached. The password goes to the connection and nowhere else.
core::Result<Warehouse> openWarehouse(const QString &userText)
{
    // A null Warehouse inside a successful result means there is nothing to do. Callers must
    // therefore test the result first and the pointer second.
    if (core::app().settings.ScfgSinkdwsind != 1)
        return Warehouse();
    core::SyLibClsDataBase *company = OpenCompanyDatabase();
    if (!company)
        return core::Failure{userText, u"Skladište podataka: nijedna firma nije otvorena."_s};

    QString provider, dataSource, catalog, user, password;
    {
        // The inner block ends the recordset's life before the warehouse connection is made; only
        // the five texts outlive it.
        core::Recordset rows;
        // Selects the settings by the first seven characters of their key, so one query brings all
        // five. The prefix is bound like any other value.
        const QString statement = u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG WHERE "_s +
                                  company->dialect().left(u"SCFG_SIFRA"_s, 7) + u" = ?"_s;
        if (!rows.open(*company, statement, {u"SINKDWS"_s}))
            return core::Failure{userText, u"SCFG: "_s + rows.lastError().description};
        for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
            // Keys are compared trimmed and in upper case, while values are taken as stored. If
            // two rows come down to the same key, the later one read wins.
            const QString key = rows.text(u"SCFG_SIFRA"_s).trimmed().toUpper();
            const QString value = rows.text(u"SCFG_VALUE"_s);
            if (key == u"SINKDWSPROVIDER"_s)
                provider = value;
            else if (key == u"SINKDWSDATASOURCE"_s)
                dataSource = value;
            else if (key == u"SINKDWSINITCATALOG"_s)
                catalog = value;
            else if (key == u"SINKDWSUSERNAME"_s)
                user = value;
            else if (key == u"SINKDWSPASSWORD"_s)
                password = value;
        }
    }

    auto warehouse = std::make_unique<core::SyLibClsDataBase>();
    // The provider must match exactly, including case. A missing setting leaves it empty, which
    // ends in the null Warehouse below.
    if (provider == u"MSSQL"_s) {
        warehouse->DatabaseProvider = u"MSSQL"_s;
        warehouse->DatabaseDataSource = dataSource;
        warehouse->DatabaseInitCatalog = catalog;
        warehouse->DatabaseUser = user;
        warehouse->DatabasePass = password;
    } else if (provider == u"ACCESS"_s) {
        // Opening a missing file would create an empty database; a warehouse that is not
        // there is a connection that did not open.
        const QFileInfo file(dataSource);
        if (dataSource.isEmpty() || !file.isFile())
            return core::Failure{userText, u"Skladište podataka ne postoji: "_s + dataSource};
        warehouse->DatabaseProvider = u"ACCESS"_s;
        // The file engine takes folder and file name apart, so the one configured path is split
        // here; catalog and user are not used for it.
        warehouse->DatabasePath = file.absolutePath();
        warehouse->DatabaseName = file.fileName();
        warehouse->DatabasePass = password;
    } else {
        return Warehouse();
    }
    if (!warehouse->Connection_Open())
        return core::Failure{userText, u"Skladište podataka ("_s + dataSource + u"): "_s +
                                           warehouse->Connection().lastError().text()};
    return warehouse;
}

// "SELECT * FROM <table> WHERE <column> = ? AND ..." with the key's values to bind in order;
// a failure when a name is not a plain identifier or the key is empty.
core::Result<std::pair<QString, QVariantList>>
keyedSelect(const QString &table, const KeyValues &key, const QString &userText)
{
    // Table and column names become part of the statement text and cannot be bound, hence the
    // checks. An empty key would leave a WHERE without a condition.
    if (!core::isValidTableName(table) || key.isEmpty())
        return core::Failure{userText,
                             u"Skladište podataka: neispravna tablica ili ključ: "_s + table};
    QStringList conditions;
    QVariantList values;
    for (const auto &[column, value] : key) {
        if (!core::isValidColumnName(column))
            return core::Failure{userText, u"Skladište podataka: neispravan stupac ključa: "_s +
                                               table + u'.' + column};
        // Condition and value are added in the same pass, so the n-th question mark belongs to the
        // n-th value. A key of columns A and B gives "A = ? AND B = ?".
        conditions << column + u" = ?"_s;
        // Stored texts carry no trailing blanks; a padded key would find nothing. The
        // recordset binds each value in its engine's form.
        values << (value.typeId() == QMetaType::QString
                       ? QVariant(core::boundKey(value.toString(), int(value.toString().size())))
                       : value);
    }
    return std::pair{u"SELECT * FROM "_s + table + u" WHERE "_s + conditions.join(u" AND "_s),
                     values};
}

} // namespace

bool WriteSystemLogRow(const QString &module, const QString &login, const QString &userName,
                       const QVariant &date, const QString &command, const QString &identifier,
                       const QString &note, const QString &text)
{
    Q_UNUSED(date); // the row carries the time it was written
    core::SyLibClsDataBase *db = OpenCompanyDatabase();
    if (!db || !core::app().CurrentCompany)
        return false;
    // The working year picks the table. A year that cannot be parsed leaves the table name empty,
    // and the row is refused before any statement is prepared.
    const std::optional<int> year = core::parseWorkingYear(core::app().CurrentCompany->CompanyGod);
    const QString table = year ? core::perYearTableName(u"SYSL"_s, *year) : QString();
    if (table.isEmpty())
        return false;

    // The clock is read once, so the date and time parts below belong to the same instant even
    // around midnight.
    const QDateTime now = logClock() ? logClock()() : QDateTime::currentDateTime();
    // The order must match the column list of the INSERT below, as the values are bound by
    // position. left() only cuts; shorter texts are not padded.
    const QVariant values[] = {
        module.left(20),   login.left(20),
        userName.left(20), now.toString(u"dd.MM.yyyy"_s) + u'T' + now.toString(u"HH:mm:ss"_s),
        command.left(20),  identifier.left(25),
        note.left(120),    text.left(800),
    };

    // In its own guard, so that a failed insert inside a caller's transaction on the server
    // engine does not abort the caller's work.
    core::TransactionGuard guard(db->Connection());
    core::SqlStatement q(*db);
    if (!q.prepare(u"INSERT INTO "_s + table +
                   u" (SYSL_MODUL,SYSL_SUSR,SYSL_NUSR,SYSL_DATUM,SYSL_CMD,SYSL_ID,SYSL_NAPOMENA,"
                   u"SYSL_TXT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s))
        return false;
    for (const auto &value : values)
        q.addBindValue(value);
    // Returning here leaves the guard without its commit. Exactly one affected row is required
    // before the commit is tried.
    if (!q.exec() || q.numRowsAffected() != 1)
        return false;
    // The commit's own result is passed on, so the row counts as written only once the commit has
    // succeeded.
    return guard.commit();
}

core::Status WarehouseCopyRow(const QString &table, const KeyValues &key,
                              core::SyLibClsDataBase &source)
{
    // Names and key are checked before the settings are read, so a bad table name is a failure
    // even while the synchronisation is switched off.
    const auto select = keyedSelect(table, key, kCopyFailed);
    if (!select)
        return select.failure();
    auto warehouse = openWarehouse(kCopyFailed);
    if (!warehouse)
        return warehouse.failure();
    if (!warehouse.value())
        return core::Status::success();
    // The outcome is kept in a variable so that the connection is closed after a failed copy as
    // well as after a good one.
    const core::Status copied = copySingleRowQuietly(
        select.value().first, source, *warehouse.value(), 1, select.value().second, kCopyFailed);
    warehouse.value()->Connection_Close();
    return copied;
}

core::Status WarehouseDeleteRow(const QString &table, const KeyValues &key)
{
    const auto select = keyedSelect(table, key, kDeleteFailed);
    if (!select)
        return select.failure();
    auto warehouse = openWarehouse(kDeleteFailed);
    if (!warehouse)
        return warehouse.failure();
    if (!warehouse.value())
        return core::Status::success();
    core::SyLibClsDataBase &target = *warehouse.value();
    // Starts as success, and a query that finds no row leaves it so. Only a failed open, move or
    // delete replaces it.
    core::Status deleted = core::Status::success();
    {
        // The recordset lives in its own block so that it is gone before the connection it reads
        // from is closed.
        core::Recordset rows;
        if (!rows.open(target, select.value().first, select.value().second,
                       core::LockType::Optimistic))
            deleted = core::Failure{kDeleteFailed, rows.lastError().description};
        else if (rows.recordCount() > 0 && (!rows.moveFirst() || !rows.deleteRecord()))
            deleted = core::Failure{kDeleteFailed, rows.lastError().description};
    }
    target.Connection_Close();
    return deleted;
}

// The new function stays in force for every later log row until the next call replaces it.
void setSystemLogClock(std::function<QDateTime()> clock)
{
    logClock() = std::move(clock);
}

} // namespace zorvu::common::sy_util
