#include <core/engine/sylibclsdatabase.h>

#include <support/testsupport.h>

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DatabaseConnection, file_engine_creates_a_missing_company_folder_owner_only)
{
    zorvu::test::TempHome home;
    SyLibClsDataBase db;
    db.DatabasePath = home.file(u"FIRMA1"_s);
    db.DatabaseName = u"VORAK.MDB"_s;
    QSignalSpy connected(&db, &SyLibClsDataBase::Connected);
    ASSERT_TRUE(db.Connection_Open());
    EXPECT_EQ(connected.count(), 1);
    const QFileInfo file(home.file(u"FIRMA1/VORAK.MDB"_s));
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(DatabaseConnection, server_engine_opens_an_existing_catalog_and_never_creates_one)
{
    ZORVU_REQUIRE_PG(pg);
    SyLibClsDataBase db;
    db.DatabaseProvider = u"MSSQL"_s;
    db.DatabaseDataSource = pg->host + u':' + QString::number(pg->port);
    db.DatabaseInitCatalog = u"postgres"_s;
    db.DatabaseUser = pg->user;
    db.DatabasePass = pg->password;
    EXPECT_TRUE(db.Connection_Open());

    SyLibClsDataBase missing;
    missing.DatabaseProvider = u"MSSQL"_s;
    missing.DatabaseDataSource = db.DatabaseDataSource;
    missing.DatabaseInitCatalog = u"nema_takvog_kataloga"_s;
    missing.DatabaseUser = pg->user;
    QSignalSpy errors(&missing, &SyLibClsDataBase::Error);
    EXPECT_FALSE(missing.Connection_Open());
    EXPECT_EQ(errors.count(), 1);
}

} // namespace
