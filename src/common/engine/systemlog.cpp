#include "systemlog.h"

#include "recordhelpers.h"
#include "userrights.h"

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <memory>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<QDateTime()> &logClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// The warehouse connection of the SINKDWS* settings, open, or nothing. Only read while the
// synchronisation is switched on; the password goes to the connection and nowhere else.
std::unique_ptr<core::SyLibClsDataBase> openWarehouse()
{
    if (core::app().settings.ScfgSinkdwsind != 1)
        return nullptr;
    core::SyLibClsDataBase *company = OpenCompanyDatabase();
    if (!company)
        return nullptr;

    QString provider, dataSource, catalog, user, password;
    {
        core::Recordset rows;
        const QString statement = u"SELECT SCFG_SIFRA, SCFG_VALUE FROM SCFG WHERE "_s +
                                  company->dialect().left(u"SCFG_SIFRA"_s, 7) + u" = ?"_s;
        if (!rows.open(*company, statement, {u"SINKDWS"_s}))
            return nullptr;
        for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext()) {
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
            return nullptr;
        warehouse->DatabaseProvider = u"ACCESS"_s;
        warehouse->DatabasePath = file.absolutePath();
        warehouse->DatabaseName = file.fileName();
        warehouse->DatabasePass = password;
    } else {
        return nullptr;
    }
    if (!warehouse->Connection_Open())
        return nullptr;
    return warehouse;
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
    static const QRegularExpression year(u"^[0-9]{4}$"_s);
    const QString god = core::app().CurrentCompany->CompanyGod;
    if (!year.match(god).hasMatch())
        return false;

    const QDateTime now = logClock() ? logClock()() : QDateTime::currentDateTime();
    const QVariant values[] = {
        module.left(20),   login.left(20),
        userName.left(20), now.toString(u"dd.MM.yyyy"_s) + u'T' + now.toString(u"HH:mm:ss"_s),
        command.left(20),  identifier.left(25),
        note.left(120),    text.left(800),
    };

    // In its own guard, so that a failed insert inside a caller's transaction on the server
    // engine does not abort the caller's work.
    core::TransactionGuard guard(db->Connection());
    QSqlQuery q(db->Connection());
    if (!q.prepare(u"INSERT INTO SYSL"_s + god +
                   u" (SYSL_MODUL,SYSL_SUSR,SYSL_NUSR,SYSL_DATUM,SYSL_CMD,SYSL_ID,SYSL_NAPOMENA,"
                   u"SYSL_TXT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s))
        return false;
    for (const auto &value : values)
        q.addBindValue(value);
    if (!q.exec() || q.numRowsAffected() != 1)
        return false;
    return guard.commit();
}

void WarehouseCopyRow(const QString &statement, core::SyLibClsDataBase &source)
{
    const auto warehouse = openWarehouse();
    if (!warehouse)
        return;
    CopySingleRow(statement, source, *warehouse, 1);
    warehouse->Connection_Close();
}

void WarehouseDeleteRow(const QString &statement)
{
    const auto warehouse = openWarehouse();
    if (!warehouse)
        return;
    {
        core::Recordset rows;
        if (rows.open(*warehouse, statement, {}, core::LockType::Optimistic) &&
            rows.recordCount() > 0 && rows.moveFirst())
            rows.deleteRecord();
    }
    warehouse->Connection_Close();
}

void setSystemLogClock(std::function<QDateTime()> clock)
{
    logClock() = std::move(clock);
}

} // namespace zorvu::common::sy_util
