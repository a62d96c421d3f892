#include <common/engine/systemlog.h>
#include <core/engine/appservices.h>
#include <core/engine/transactionguard.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <utility>

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// A company database of either engine, open as the process's company in working year 2024,
// with its settings table and system log, and a fixed clock for the log's time.
class CompanyTest : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        schema::TableRunSettings settings;
        settings.CompanyGod = 2024;
        for (const auto &code : {u"TABLE005"_s, u"TABLE009"_s})
            ASSERT_TRUE(schema::TableByCode(db(), code, QString(), settings));
        app().CurrentCompany->CompanyGod = u"2024"_s;
        ASSERT_TRUE(zorvu::test::openLike(*app().CompanyDatabase, db()));
        common::sy_util::setSystemLogClock(
            [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    }

    void TearDown() override
    {
        common::sy_util::setSystemLogClock({});
        if (AppServices::exists() && app().CompanyDatabase)
            app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    static QList<QStringList> rows(SyLibClsDataBase &db, const QString &sql)
    {
        QList<QStringList> result;
        QSqlQuery q(db.Connection());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            result << row;
        }
        return result;
    }
};

class SystemLog : public CompanyTest
{
protected:
    bool write(const QString &note = u"napomena"_s, const QString &text = u"tekst"_s)
    {
        return common::sy_util::WriteSystemLogRow(u"FIN"_s, u"ana"_s, u"Ana Anić"_s, QVariant(),
                                                  u"BRISANJE"_s, u"0001-2024"_s, note, text);
    }
};

TEST_P(SystemLog, writes_values_bound_and_cut_to_their_widths)
{
    const QString note = u"O'Neil "_s + QString(143, u'n'); // 150 characters
    const QString text = u"it's '); DROP TABLE SCFG; --"_s + QString(900, u'ž');
    ASSERT_TRUE(common::sy_util::WriteSystemLogRow(
        u"MODUL-DULJI-OD-DVADESET"_s, u"o'neil-login-of-25-chars"_s, u"Đurđa Šimić-Čačić Žanić"_s,
        QDateTime(QDate(1999, 1, 1), QTime()), u"NAREDBA-DULJA-OD-DVADESET"_s,
        u"IDENTIFIKATOR-DULJE-OD-25-ZNAKOVA"_s, note, text));

    const auto log = rows(db(), u"SELECT SYSL_MODUL, SYSL_SUSR, SYSL_NUSR, SYSL_DATUM, SYSL_CMD, "
                                u"SYSL_ID, SYSL_NAPOMENA, SYSL_TXT FROM SYSL2024"_s);
    ASSERT_EQ(log.size(), 1);
    const QStringList expected = {
        u"MODUL-DULJI-OD-DVADE"_s, u"o'neil-login-of-25-c"_s,
        u"Đurđa Šimić-Čačić Ža"_s, // the name, 40 wide in the table, is kept to 20
        u"05.03.2024T14:07:09"_s,  // the time of writing, not the date passed
        u"NAREDBA-DULJA-OD-DVA"_s, u"IDENTIFIKATOR-DULJE-OD-25"_s, note.left(120), text.left(800),
    };
    EXPECT_EQ(log[0], expected);
    EXPECT_EQ(log[0][6].size(), 120);
    EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), u"SCFG"_s));

    ASSERT_TRUE(write());
    EXPECT_EQ(count(db(), u"SYSL2024"_s), 2);
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(SystemLog, reports_false_when_the_row_cannot_be_written)
{
    // A year that names no table, or no valid table name at all.
    for (const auto &year : {u"2023"_s, u"20x4"_s, u"2024 (X) --"_s, QString()}) {
        SCOPED_TRACE(year.toStdString());
        app().CurrentCompany->CompanyGod = year;
        EXPECT_FALSE(write());
    }
    app().CurrentCompany->CompanyGod = u"2024"_s;
    ASSERT_TRUE(write());

    exec(db(), u"DROP TABLE SYSL2024"_s);
    EXPECT_FALSE(write());

    // Made sure of again, the log takes rows; without an open company it cannot.
    schema::TableRunSettings settings;
    settings.CompanyGod = 2024;
    ASSERT_TRUE(schema::TableByCode(db(), u"TABLE009"_s, QString(), settings));
    EXPECT_TRUE(write());
    app().CompanyDatabase->Connection_Close();
    EXPECT_FALSE(write());
    EXPECT_EQ(count(db(), u"SYSL2024"_s), 1);
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(SystemLog, a_failed_row_leaves_the_callers_transaction_usable)
{
    SyLibClsDataBase &company = *app().CompanyDatabase;
    {
        TransactionGuard caller(company.Connection());
        ASSERT_TRUE(caller.isActive());
        QSqlQuery q(company.Connection());
        ASSERT_TRUE(q.exec(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('A', '1')"_s));
        app().CurrentCompany->CompanyGod = u"2023"_s;
        EXPECT_FALSE(write());
        app().CurrentCompany->CompanyGod = u"2024"_s;
        EXPECT_TRUE(write());
        ASSERT_TRUE(q.exec(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES ('B', '2')"_s));
        ASSERT_TRUE(caller.commit());
    }
    EXPECT_EQ(count(db(), u"SCFG"_s), 2);
    EXPECT_EQ(count(db(), u"SYSL2024"_s), 1);
}

ZORVU_ENGINE_TESTS(SystemLog);

// The warehouse: a second database of the same engine holding the table WROW, as the company
// does, named by the SINKDWS* settings of the company.
class Warehouse : public CompanyTest
{
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_warehouse = &otherDatabase();
        for (SyLibClsDataBase *target : {&db(), m_warehouse})
            ASSERT_TRUE(target->DatabaseTable_Create(
                u"WROW"_s,
                {{u"AUTOID"_s, TypeCode::Integer, 0, FieldAttr::Required},
                 {u"WROW_SIF"_s, TypeCode::Text, 10, FieldAttr::Required},
                 {u"WROW_NAZ"_s, TypeCode::Text, 40, FieldAttr::Nullable},
                 {u"WROW_KOL"_s, TypeCode::Integer, 0, FieldAttr::Nullable}},
                {{u"WROW1"_s, u"WROW_SIF"_s, true, true}}));
        insertRow(db(), u"A001"_s, u"Prvi"_s, 5);
        insertRow(warehouse(), u"B002"_s, u"Ostaje"_s, 9);
        configure(server() ? u"MSSQL"_s : u"ACCESS"_s,
                  server() ? warehouse().DatabaseDataSource : warehouse().databaseFilePath());
        app().settings.ScfgSinkdwsind = 1;
    }

    SyLibClsDataBase &warehouse() { return *m_warehouse; }

    static void insertRow(SyLibClsDataBase &target, const QString &sif, const QString &naz, int kol)
    {
        QSqlQuery q(target.Connection());
        q.prepare(u"INSERT INTO WROW (WROW_SIF, WROW_NAZ, WROW_KOL) VALUES (?, ?, ?)"_s);
        q.addBindValue(sif);
        q.addBindValue(naz);
        q.addBindValue(kol);
        ASSERT_TRUE(q.exec());
    }

    void renameCompanyRow(const QString &sif, const QString &naz, int kol)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"UPDATE WROW SET WROW_NAZ = ?, WROW_KOL = ? WHERE WROW_SIF = ?"_s);
        q.addBindValue(naz);
        q.addBindValue(kol);
        q.addBindValue(sif);
        ASSERT_TRUE(q.exec());
    }

    // Replaces the SINKDWS* rows of the company's settings.
    void configure(const QString &provider, const QString &dataSource)
    {
        exec(db(), u"DELETE FROM SCFG"_s);
        const std::pair<QString, QString> values[] = {
            {u"SINKDWSPROVIDER"_s, provider},
            {u"SINKDWSDATASOURCE"_s, dataSource},
            {u"SINKDWSINITCATALOG"_s, warehouse().DatabaseInitCatalog},
            {u"SINKDWSUSERNAME"_s, warehouse().DatabaseUser},
            {u"SINKDWSPASSWORD"_s, warehouse().DatabasePass},
            {u"SINKDWSSCHEMA"_s, u"dbo"_s},
            {u"SINKDWSX"_s, u"ne čita se"_s},
        };
        for (const auto &[key, value] : values) {
            if (value.isEmpty())
                continue; // a missing key reads as empty text
            QSqlQuery q(db().Connection());
            q.prepare(u"INSERT INTO SCFG (SCFG_SIFRA, SCFG_VALUE) VALUES (?, ?)"_s);
            q.addBindValue(key);
            q.addBindValue(value);
            ASSERT_TRUE(q.exec());
        }
    }

    QList<QStringList> warehouseRows()
    {
        return rows(warehouse(),
                    u"SELECT WROW_SIF, WROW_NAZ, WROW_KOL FROM WROW ORDER BY WROW_SIF"_s);
    }

    // Connections to the warehouse catalog other than the test's own.
    // A server ends a session's process a moment after its client closed it, later still under
    // load: the count is read again for up to two seconds before it counts.
    int otherServerSessions()
    {
        QElapsedTimer waited;
        waited.start();
        int others = countOtherServerSessions();
        while (others > 0 && waited.elapsed() < 2000) {
            QThread::msleep(20);
            others = countOtherServerSessions();
        }
        return others;
    }

    int countOtherServerSessions()
    {
        QSqlQuery q(admin().Connection());
        q.prepare(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?"_s);
        q.addBindValue(warehouse().DatabaseInitCatalog);
        if (!q.exec() || !q.next())
            return -1;
        return q.value(0).toInt() - 1;
    }

    static common::sy_util::KeyValues key(const QString &sif) { return {{u"WROW_SIF"_s, sif}}; }

    Status copy(const QString &sif)
    {
        return common::sy_util::WarehouseCopyRow(u"WROW"_s, key(sif), db());
    }
    static Status remove(const common::sy_util::KeyValues &key)
    {
        return common::sy_util::WarehouseDeleteRow(u"WROW"_s, key);
    }

private:
    SyLibClsDataBase *m_warehouse = nullptr;
};

TEST_P(Warehouse, copy_adds_then_overwrites_the_warehouse_row)
{
    ASSERT_TRUE(copy(u"A001"_s).ok());
    EXPECT_EQ(warehouseRows(), (QList<QStringList>{{u"A001"_s, u"Prvi"_s, u"5"_s},
                                                   {u"B002"_s, u"Ostaje"_s, u"9"_s}}));

    renameCompanyRow(u"A001"_s, u"O'Drugi"_s, 7);
    ASSERT_TRUE(copy(u"A001"_s).ok());
    EXPECT_EQ(warehouseRows(), (QList<QStringList>{{u"A001"_s, u"O'Drugi"_s, u"7"_s},
                                                   {u"B002"_s, u"Ostaje"_s, u"9"_s}}));

    // The company keeps its one row, and the warehouse connection is gone.
    EXPECT_EQ(rows(db(), u"SELECT WROW_SIF FROM WROW"_s), (QList<QStringList>{{u"A001"_s}}));
    if (server()) {
        EXPECT_EQ(otherServerSessions(), 0);
    }
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(Warehouse, delete_removes_the_selected_row_and_nothing_else)
{
    ASSERT_TRUE(copy(u"A001"_s).ok());
    ASSERT_EQ(warehouseRows().size(), 2);

    ASSERT_TRUE(remove(key(u"C003"_s)).ok()); // no such row: nothing to delete, no failure
    EXPECT_EQ(warehouseRows().size(), 2);

    ASSERT_TRUE(remove(key(u"A001"_s)).ok());
    EXPECT_EQ(warehouseRows(), (QList<QStringList>{{u"B002"_s, u"Ostaje"_s, u"9"_s}}));
    EXPECT_EQ(count(db(), u"WROW"_s), 1);
    if (server()) {
        EXPECT_EQ(otherServerSessions(), 0);
    }
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(Warehouse, a_key_holding_quotes_is_bound_and_finds_its_own_row_only)
{
    insertRow(db(), u"O'Brien"_s, u"Irac"_s, 3);
    insertRow(db(), u"O''Brien"_s, u"Dvostruki"_s, 4);
    ASSERT_TRUE(copy(u"O'Brien"_s).ok());
    renameCompanyRow(u"O'Brien"_s, u"Ire' OR '1'='1"_s, 8);
    ASSERT_TRUE(copy(u"O'Brien   "_s).ok()); // trailing blanks: stored keys carry none
    EXPECT_EQ(warehouseRows(), (QList<QStringList>{{u"B002"_s, u"Ostaje"_s, u"9"_s},
                                                   {u"O'Brien"_s, u"Ire' OR '1'='1"_s, u"8"_s}}));

    // Every column of the key must match: the right code with another count deletes nothing.
    ASSERT_TRUE(remove({{u"WROW_SIF"_s, u"O'Brien"_s}, {u"WROW_KOL"_s, 9}}).ok());
    EXPECT_EQ(warehouseRows().size(), 2);
    ASSERT_TRUE(remove({{u"WROW_SIF"_s, u"O'Brien"_s}, {u"WROW_KOL"_s, 8}}).ok());
    EXPECT_EQ(warehouseRows(), (QList<QStringList>{{u"B002"_s, u"Ostaje"_s, u"9"_s}}));
    EXPECT_EQ(count(db(), u"WROW"_s), 3);
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(Warehouse, names_that_are_not_plain_identifiers_are_refused_before_any_statement)
{
    const std::pair<QString, common::sy_util::KeyValues> cases[] = {
        {u"WROW; DELETE FROM SCFG"_s, key(u"A001"_s)},
        {u"wrow"_s, key(u"A001"_s)},
        {u"WROW"_s, {{u"WROW_SIF = WROW_SIF OR 1"_s, u"A001"_s}}},
        {u"WROW"_s, {}}, // no key would pick an arbitrary row
    };
    const auto scfg = count(db(), u"SCFG"_s);
    for (const auto &[table, badKey] : cases) {
        SCOPED_TRACE(table.toStdString());
        const Status copied = common::sy_util::WarehouseCopyRow(table, badKey, db());
        ASSERT_FALSE(copied.ok());
        EXPECT_EQ(copied.failure().userText, u"Prijenos u skladište podataka nije uspio!"_s);
        const Status deleted = common::sy_util::WarehouseDeleteRow(table, badKey);
        ASSERT_FALSE(deleted.ok());
        EXPECT_EQ(deleted.failure().userText, u"Brisanje iz skladišta podataka nije uspjelo!"_s);
    }
    EXPECT_EQ(count(db(), u"SCFG"_s), scfg);
    EXPECT_EQ(warehouseRows().size(), 1);
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(Warehouse, a_failed_copy_or_delete_is_returned_not_shown)
{
    exec(warehouse(), u"DROP TABLE WROW"_s);
    const Status copied = copy(u"A001"_s);
    ASSERT_FALSE(copied.ok());
    EXPECT_EQ(copied.failure().userText, u"Prijenos u skladište podataka nije uspio!"_s);
    EXPECT_FALSE(copied.failure().detail.isEmpty());
    const Status deleted = remove(key(u"A001"_s));
    ASSERT_FALSE(deleted.ok());
    EXPECT_FALSE(deleted.failure().detail.isEmpty());
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(Warehouse, does_nothing_unless_switched_on_with_a_known_provider_and_a_reachable_warehouse)
{
    const QString missingFile = services().programFolder() + u"/NEMA/SKLADISTE.MDB"_s;
    struct Case
    {
        const char *name;
        int switchedOn;
        QString provider;
        QString dataSource; // empty: the warehouse's own
        bool ok;            // nothing to do; otherwise a warehouse that is named but unreachable
    };
    const Case cases[] = {
        {"switched_off", 0, QString(), QString(), true},
        {"switched_two", 2, QString(), QString(), true},
        {"other_provider", 1, u"ORACLE"_s, QString(), true},
        {"no_provider", 1, u""_s, QString(), true},
        {"missing_file", 1, u"ACCESS"_s, missingFile, false},
        {"no_server", 1, u"MSSQL"_s, u"127.0.0.1:1"_s, false},
    };
    const auto before = warehouseRows();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString provider = !c.provider.isNull() ? c.provider
                                 : server()           ? u"MSSQL"_s
                                                      : u"ACCESS"_s;
        const QString ownSource =
            server() ? warehouse().DatabaseDataSource : warehouse().databaseFilePath();
        configure(provider, c.dataSource.isEmpty() ? ownSource : c.dataSource);
        app().settings.ScfgSinkdwsind = std::int16_t(c.switchedOn);
        EXPECT_EQ(copy(u"A001"_s).ok(), c.ok);
        EXPECT_EQ(remove(key(u"B002"_s)).ok(), c.ok);
        EXPECT_EQ(warehouseRows(), before);
        EXPECT_EQ(count(db(), u"WROW"_s), 1);
        EXPECT_FALSE(QFileInfo::exists(missingFile));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(missingFile).absolutePath()));
    }
    EXPECT_TRUE(services().messages().shown.empty());
}

ZORVU_ENGINE_TESTS(Warehouse);

} // namespace
