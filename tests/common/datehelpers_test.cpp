/*
 * Tests the date rules for documents: whether a date lies in the posting period and business year,
 * which default date is offered, how a year suffix is put on a number, and how a date is written
 * into SQL. The document checks run against TestServices, which collects the messages shown, so a
 * refusal is verified by its text as well as its result. Periods are either passed in or read from
 * the current company. The SQL part compares literals as text first, then runs one shared query
 * check on a file database and on a server.
 */
#include <common/engine/datehelpers.h>

#include <core/engine/appinfo.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/testsupport.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::common::sy_util;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

// Both texts must match character for character, CR LF included, and contain the limits from
// march2024(); changing a date there means changing it here.
const QString PeriodMessage = u"DATUM ISPRAVE NIJE U OKVIRU RAZDOBLJA KNJIŽENJA!\r\n"
                              u"Dozvoljeno razdoblje knjiženja: 01.03.2024-31.03.2024"_s;
const QString YearMessage = u"DATUM ISPRAVE NIJE U OKVIRU RAZDOBLJA POSLOVNE GODINE!\r\n"
                            u"Razdoblje poslovne godine: 01.01.2024-31.12.2024"_s;

CompanyPeriods march2024()
{
    // Order matters: business year, its first and last day, then the first and last day of the
    // posting period. The dates are dd.MM.yyyy text.
    return {u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s, u"01.03.2024"_s, u"31.03.2024"_s};
}

TEST(CheckDocumentDate, accepts_the_period_ends_and_refuses_the_days_beyond)
{
    const struct
    {
        QDate date;
        bool accepted;
    } cases[] = {
        {QDate(2024, 3, 1), true},   {QDate(2024, 3, 31), true}, {QDate(2024, 3, 15), true},
        {QDate(2024, 2, 29), false}, {QDate(2024, 4, 1), false}, {QDate(), false},
    };
    for (const auto &c : cases) {
        // New services for each case, so the message list starts empty and one refusal gives
        // exactly one entry.
        zorvu::test::TestServices services;
        EXPECT_EQ(CheckDocumentDate(c.date, false, march2024()), c.accepted)
            << c.date.toString().toStdString();
        if (c.accepted) {
            EXPECT_TRUE(services.messages().shown.empty());
        } else {
            ASSERT_EQ(services.messages().shown.size(), 1u);
            EXPECT_EQ(services.messages().shown[0].prompt, PeriodMessage);
            EXPECT_EQ(services.messages().shown[0].buttons, 48);
            EXPECT_EQ(services.messages().shown[0].title, programTitle());
        }
    }
}

TEST(CheckDocumentDate, a_time_on_the_last_day_of_the_period_still_passes)
{
    zorvu::test::TestServices services;
    // Compared as a moment, 17:45 would lie after the period end of 31.03.2024; only the day may
    // count. Midnight of the next day is already outside.
    EXPECT_TRUE(CheckDocumentDate(QDateTime(QDate(2024, 3, 31), QTime(17, 45)), true, march2024()));
    EXPECT_FALSE(CheckDocumentDate(QDateTime(QDate(2024, 4, 1), QTime(0, 0)), true, march2024()));
    EXPECT_EQ(services.messages().prompts(), QStringList{PeriodMessage});
}

TEST(CheckDocumentDate, tests_the_business_year_first_and_only_when_asked)
{
    CompanyPeriods p = march2024();
    // 15.01.2025 lies inside this period but after the business year ends on 31.12.2024. With the
    // year check on, only the year message appears; with it off, the date passes.
    p.CompanyROd = u"01.12.2024"_s;
    p.CompanyRDo = u"31.01.2025"_s; // the period reaches into the next year
    {
        zorvu::test::TestServices services;
        EXPECT_FALSE(CheckDocumentDate(QDate(2025, 1, 15), true, p));
        EXPECT_EQ(services.messages().prompts(), QStringList{YearMessage});
    }
    {
        zorvu::test::TestServices services;
        EXPECT_TRUE(CheckDocumentDate(QDate(2025, 1, 15), false, p));
        EXPECT_TRUE(services.messages().shown.empty());
    }
}

TEST(CheckDocumentDate, reads_the_open_companys_periods)
{
    zorvu::test::TestServices services;
    // Without a periods argument the check reads this shared company object, so the fields must be
    // set before the calls.
    SyLibClsCompany &company = *services.services().CurrentCompany;
    company.CompanyGod = u"2024"_s;
    company.CompanyGodROd = u"01.01.2024"_s;
    company.CompanyGodRDo = u"31.12.2024"_s;
    company.CompanyROd = u"01.03.2024"_s;
    company.CompanyRDo = u"31.03.2024"_s;
    EXPECT_TRUE(CheckDocumentDate(QDateTime(QDate(2024, 3, 31), QTime(23, 59)), true));
    EXPECT_FALSE(CheckDocumentDate(QDateTime(QDate(2024, 4, 1), QTime(0, 0)), true));
    EXPECT_FALSE(CheckDocumentDate(QDate(2024, 2, 29), false));
    // The 1 April date is within the business year, so even with the year check on it is the
    // period that refuses it. The accepted date adds no message.
    EXPECT_EQ(services.messages().prompts(), QStringList({PeriodMessage, PeriodMessage}));
}

TEST(CheckDocumentDate, an_unreadable_period_refuses_every_date)
{
    zorvu::test::TestServices services;
    CompanyPeriods p = march2024();
    // February has no 31st, so the period end cannot be read. 10.03.2024 would otherwise pass, but
    // is refused with one message.
    p.CompanyRDo = u"31.02.2024"_s;
    EXPECT_FALSE(CheckDocumentDate(QDate(2024, 3, 10), false, p));
    EXPECT_EQ(services.messages().shown.size(), 1u);
}

TEST(DateHelpers, default_document_date_stays_in_the_business_year)
{
    const QDate today(2025, 6, 10);
    // Today is kept when its year is the business year. An earlier year gives its last day, a
    // later one its first day.
    EXPECT_EQ(GetDefaultDocumentDate(u"2025"_s, today), today);
    EXPECT_EQ(GetDefaultDocumentDate(u"2023"_s, today), QDate(2023, 12, 31));
    EXPECT_EQ(GetDefaultDocumentDate(u"2026"_s, today), QDate(2026, 1, 1));
}

TEST(DateHelpers, leap_year_and_last_day_of_year)
{
    EXPECT_TRUE(IsLeapYear(QDate(2024, 7, 1)));
    // 2100 divides by 100 but not by 400, so it is no leap year, while 2000 divides by 400 and is
    // one.
    EXPECT_FALSE(IsLeapYear(QDate(2100, 7, 1)));
    EXPECT_TRUE(IsLeapYear(QDate(2000, 1, 1)));
    EXPECT_TRUE(IsLastDayOfYear(QDateTime(QDate(2024, 12, 31), QTime(0, 0))));
    // The time counts here, unlike in the document check: 31 December passes at midnight but not
    // at 08:00.
    EXPECT_FALSE(IsLastDayOfYear(QDateTime(QDate(2024, 12, 31), QTime(8, 0))));
    EXPECT_FALSE(IsLastDayOfYear(QDateTime(QDate(2024, 12, 30), QTime(0, 0))));
}

// The suffix is the separator plus the last two or four digits of the year. A number already
// ending in it is left alone, but "123/2023" with a 2024 date gets a second suffix, as the years
// differ. Without a date only the separator is added, and an empty number stays empty.
TEST(DateHelpers, year_suffix_is_added_once_and_removed)
{
    const QVariant march(QDate(2024, 3, 1));
    const struct
    {
        const char *number;
        QVariant date;
        const char *sep;
        int digits;
        const char *added;
        const char *removed;
    } cases[] = {
        {"123", march, "/", 2, "123/24", "123"},
        {"123/24", march, "/", 2, "123/24", "123"},
        {"123", march, "-", 4, "123-2024", "123"},
        {"123/2023", march, "/", 4, "123/2023/2024", "123/2023"},
        {"123", QVariant(), "/", 2, "123/", "123"},
        {"123", QVariant(u"05.07.2009"_s), "/", 2, "123/09", "123"},
        {"", march, "/", 2, "", ""},
    };
    for (const auto &c : cases) {
        const QString number = QString::fromLatin1(c.number);
        const QString sep = QString::fromLatin1(c.sep);
        EXPECT_EQ(AddYearSuffix(number, c.date, sep, c.digits), QString::fromLatin1(c.added))
            << c.number;
        EXPECT_EQ(
            RemoveYearSuffix(AddYearSuffix(number, c.date, sep, c.digits), c.date, sep, c.digits),
            QString::fromLatin1(c.removed))
            << c.number;
    }
}

TEST(SqlDateLiteral, gives_each_engine_its_iso_form)
{
    const QDate date(2024, 5, 3);
    EXPECT_EQ(FormatSqlDateFor(date, u"ACCESS"_s), u"'2024-05-03'"_s);
    EXPECT_EQ(FormatSqlDateFor(date, u"MSSQL"_s), u"DATE '2024-05-03'"_s);
    EXPECT_EQ(FormatSqlDateIso(date), u"'2024-05-03'"_s);
    // An invalid date becomes the bare keyword, without quotes, so it can be put straight into a
    // statement.
    EXPECT_EQ(FormatSqlDateFor(QDate(), u"MSSQL"_s), u"NULL"_s);

    zorvu::test::TestServices services;
    // FormatSqlDate takes no engine argument; it follows the provider of the company database.
    services.services().CompanyDatabase->DatabaseProvider = u"MSSQL"_s;
    EXPECT_EQ(FormatSqlDate(QDate(2024, 12, 31)), u"DATE '2024-12-31'"_s);
}

// A table with three dated rows; a bound range and a literal must both find 31.12.2024 only.
void expectDateQueriesFindTheLastDay(SyLibClsDataBase &db, const QString &dateType)
{
    QSqlQuery q(db.Connection());
    ASSERT_TRUE(q.exec(u"CREATE TABLE DATTEST (ID INTEGER, D "_s + dateType + u")"_s))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.prepare(u"INSERT INTO DATTEST (ID, D) VALUES (?, ?)"_s));
    // The neighbouring days on both sides expose a limit that is off by a day in either direction.
    const std::pair<int, QDate> rows[] = {
        {1, QDate(2024, 12, 30)}, {2, QDate(2024, 12, 31)}, {3, QDate(2025, 1, 1)}};
    for (const auto &[id, date] : rows) {
        q.bindValue(0, id);
        q.bindValue(1, date);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // Both limits are bound to the same day, so a row is found only if the two comparisons include
    // equality.
    ASSERT_TRUE(q.prepare(u"SELECT ID FROM DATTEST WHERE D >= ? AND D <= ? ORDER BY ID"_s));
    q.bindValue(0, QDate(2024, 12, 31));
    q.bindValue(1, QDate(2024, 12, 31));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.next());

    // The literal follows the provider of the connection under test, so each engine is checked
    // with its own form.
    const QString literal = FormatSqlDateFor(QDate(2024, 12, 31), db.DatabaseProvider);
    ASSERT_TRUE(q.exec(u"SELECT ID FROM DATTEST WHERE D = "_s + literal))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_FALSE(q.next());
    // Only 30.12. may count as earlier; a result of 2 would mean the stored 31.12. sorts below its
    // own literal.
    ASSERT_TRUE(q.exec(u"SELECT COUNT(*) FROM DATTEST WHERE D < "_s + literal));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
}

TEST(SqlDateLiteral, bound_and_literal_dates_find_the_row_on_the_file_engine)
{
    zorvu::test::TempHome home;
    SyLibClsDataBase db;
    db.DatabasePath = home.path();
    db.DatabaseName = u"DATES.MDB"_s;
    ASSERT_TRUE(db.Connection_Open());
    // A fatal assertion in the helper returns from the helper only, so the connection is still
    // closed afterwards.
    expectDateQueriesFindTheLastDay(db, u"DATETIME"_s);
    db.Connection_Close();
}

TEST(SqlDateLiteral, bound_and_literal_dates_find_the_row_on_the_server_engine)
{
    ZORVU_REQUIRE_PG(pg);
    const QString source = pg->host + u':' + QString::number(pg->port);
    // The process id in the name keeps test runs going on at the same time from sharing a
    // database.
    const QString catalog = u"zorvu_dates_%1"_s.arg(QCoreApplication::applicationPid());
    SyLibClsDataBase admin;
    admin.DatabaseProvider = u"MSSQL"_s;
    admin.DatabaseDataSource = source;
    // A database cannot be created or dropped from a connection to itself, so the admin connection
    // uses the standing postgres database.
    admin.DatabaseInitCatalog = u"postgres"_s;
    admin.DatabaseUser = pg->user;
    admin.DatabasePass = pg->password;
    ASSERT_TRUE(admin.Connection_Open());
    QSqlQuery adminQuery(admin.Connection());
    adminQuery.exec(u"DROP DATABASE IF EXISTS "_s + catalog);
    ASSERT_TRUE(adminQuery.exec(u"CREATE DATABASE "_s + catalog))
        << adminQuery.lastError().text().toStdString();
    {
        // The inner scope ends the test connection before the drop below, since PostgreSQL refuses
        // to drop a database that still has sessions.
        SyLibClsDataBase db;
        db.DatabaseProvider = u"MSSQL"_s;
        db.DatabaseDataSource = source;
        db.DatabaseInitCatalog = catalog;
        db.DatabaseUser = pg->user;
        db.DatabasePass = pg->password;
        ASSERT_TRUE(db.Connection_Open());
        expectDateQueriesFindTheLastDay(db, u"TIMESTAMP"_s);
        db.Connection_Close();
    }
    EXPECT_TRUE(adminQuery.exec(u"DROP DATABASE "_s + catalog));
}

} // namespace
