/*
 * Checks the rows that the form-period seeds write into period tables: running numbers, period
 * days and titles. Each test first puts a business year into the current company, because the
 * seeds read it there, then makes a table with run() or calls a seed directly, and reads the
 * result back with rows() or column(). The year normally comes from the table's name; for PDV-S/ZP
 * and INO-DOH the business year is moved by the difference between that year and the working year.
 * A direct seed call needs an existing table, so a run() for the same table comes earlier in the
 * test.
 */
#include <schema/engine/formperiodseeds.h>
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class FormPeriodSeeds : public zorvu::test::SchemaTableTest
{
protected:
    // Gives a reference into the running services, so a change made through it is what the next
    // seed sees.
    SyLibClsCompany &company() { return *services().services().CurrentCompany; }

    // Call this before run() or a seed: periods are worked out at that moment and stored as rows,
    // so a later change of the company leaves them as they are. The three texts belong together,
    // for example 2023 with 01.07.2023 and 30.06.2024, because the days are moved by the table's
    // year less workingYear.
    void setBusinessYear(const QString &workingYear, const QString &from, const QString &to)
    {
        company().CompanyGod = workingYear;
        company().CompanyGodROd = from;
        company().CompanyGodRDo = to;
    }

    // The rows of a statement, each row's values joined by "|"; with `dates`, the columns
    // named there are read as dates and written dd.MM.yyyy.
    QStringList rows(const QString &sql, const QList<int> &dates = {})
    {
        QStringList result;
        QSqlQuery q(db().Connection());
        // A failing statement is recorded but does not stop the helper; the loop then finds
        // nothing and the caller gets an empty list.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList values;
            // The numbers in `dates` count from 0, so {1, 2} means the second and third column of
            // the SELECT. Going through toDate gives one spelling whether the driver returns a
            // date or ISO text.
            for (int i = 0; i < q.record().count(); ++i)
                values << (dates.contains(i) ? q.value(i).toDate().toString(u"dd.MM.yyyy"_s)
                                             : q.value(i).toString());
            result << values.join(u'|');
        }
        return result;
    }

    // The PDV-S/ZP periods as "RBR|from|to|PDV-S name|ZP name|OBR".
    QStringList pdvsZpPeriods(const QString &table)
    {
        // The running numbers have two digits, 01 to 12, so this order is calendar order within
        // the business year even when they compare as text.
        return rows(u"SELECT ZPZO_RBR, ZPZO_OD, ZPZO_DO, ZPZO_1NAZ, ZPZO_2NAZ, ZPZO_OBR FROM "_s +
                        table + u" ORDER BY ZPZO_RBR"_s,
                    {1, 2});
    }
};

TEST_P(FormPeriodSeeds, payroll_form_tables_read_back_as_listed_and_hold_twelve_months)
{
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    struct Case
    {
        QString code;
        QString table;
        QString golden;
        QString columns; // the column prefix the month and title are read from
        QString prefix;  // the title's start
    };
    // Table name, golden name and column prefix are kept apart because several tables share one
    // column set: ODOBIDIR2024, ODOBIDPP2024 and ODOBIDVR2024 all carry ODOBID_ columns.
    const Case cases[] = {
        {u"TABLE331"_s, u"ODOBIDIR2024"_s, u"ODOBID"_s, u"ODOBID"_s, u"OBRAZAC ID ZA "_s},
        {u"TABLE332"_s, u"ODOBIDPP2024"_s, u"ODOBID"_s, u"ODOBID"_s, u"OBRAZAC ID ZA "_s},
        {u"TABLE333"_s, u"ODOBIDVR2024"_s, u"ODOBID"_s, u"ODOBID"_s, u"OBRAZAC ID ZA "_s},
        {u"TABLE395"_s, u"ODOSPL2024"_s, u"ODOSPL"_s, u"ODOSPL"_s, u"OBRAZAC SPL ZA "_s},
        {u"TABLE396"_s, u"ODOBID2024"_s, u"ODOBID"_s, u"ODOBID"_s, u"OBRAZAC ID ZA "_s},
        {u"TABLE397"_s, u"ODOBIDD2024"_s, u"ODOBIDD"_s, u"ODOBIDD"_s, u"OBRAZAC IDD ZA "_s},
        {u"TABLE398"_s, u"ODOBIPP2024"_s, u"ODOBIPP"_s, u"ODOBIPP"_s, u"OBRAZAC IPP ZA "_s},
        {u"TABLE399"_s, u"ODOBIPP12024"_s, u"ODOBIPP1"_s, u"ODOBIPP1"_s, u"OBRAZAC IPP-1 ZA "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        ASSERT_TRUE(run(c.code));
        ASSERT_TRUE(exists(c.table));
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(c.golden, columnsOf(c.table)));
        QStringList expected;
        // The month is padded to two places with a blank, not a zero: month 1 gives "1|OBRAZAC ID
        // ZA  1/2024", month 12 gives "12|OBRAZAC ID ZA 12/2024".
        for (int month = 1; month <= 12; ++month)
            expected << QString::number(month) + u'|' + c.prefix +
                            QString::number(month).rightJustified(2, u' ') + u"/2024"_s;
        EXPECT_EQ(rows(u"SELECT "_s + c.columns + u"_RBR, "_s + c.columns + u"_NAZ FROM "_s +
                       c.table + u" ORDER BY "_s + c.columns + u"_RBR"_s),
                  expected);
        // Every other column starts at its type's empty value.
        EXPECT_EQ(rows(u"SELECT DISTINCT "_s + c.columns + u"_OBR, "_s + c.columns +
                       u"_NAP FROM "_s + c.table),
                  QStringList{u"0|"_s});
    }
    // Spelled out in full, so the padding is also checked without the rightJustified call that
    // built the lists above.
    EXPECT_EQ(column(u"SELECT ODOBID_NAZ FROM ODOBID2024 WHERE ODOBID_RBR IN (1, 12) "
                     "ORDER BY ODOBID_RBR"_s),
              (QStringList{u"OBRAZAC ID ZA  1/2024"_s, u"OBRAZAC ID ZA 12/2024"_s}));
}

TEST_P(FormPeriodSeeds, a_passed_name_gives_its_own_year_in_the_titles)
{
    // The working year stays 2024 while the passed name ends in 2025; a title with 2024 would mean
    // that the seed took the year from the company.
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    ASSERT_TRUE(run(u"TABLE398"_s, u"ODOBIPP2025"_s));
    const QStringList names = column(u"SELECT ODOBIPP_NAZ FROM ODOBIPP2025 ORDER BY ODOBIPP_RBR"_s);
    // Stops on a wrong count, because names[month - 1] and names[9] below need all twelve entries.
    ASSERT_EQ(names.size(), 12);
    for (int month = 1; month <= 9; ++month)
        EXPECT_EQ(names[month - 1], u"OBRAZAC IPP ZA  "_s + QString::number(month) + u"/2025"_s);
    EXPECT_EQ(names[9], u"OBRAZAC IPP ZA 10/2025"_s);

    // The prefix ODOBIPP1 ends in a digit itself, so ODOBIPP12025 must be read as ODOBIPP1 and
    // 2025: only the last four characters are the year.
    ASSERT_TRUE(run(u"TABLE399"_s, u"ODOBIPP12025"_s));
    QStringList ipp1;
    for (int month = 1; month <= 12; ++month)
        ipp1 << u"OBRAZAC IPP-1 ZA "_s + QString::number(month).rightJustified(2, u' ') +
                    u"/2025"_s;
    EXPECT_EQ(column(u"SELECT ODOBIPP1_NAZ FROM ODOBIPP12025 ORDER BY ODOBIPP1_RBR"_s), ipp1);
}

TEST_P(FormPeriodSeeds, each_years_form_table_keeps_its_key_under_its_own_index_name)
{
    // Index names are unique in the whole database: every year's table names its index
    // after itself, so the second year's table gets its key too.
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    ASSERT_TRUE(run(u"TABLE396"_s));
    ASSERT_TRUE(run(u"TABLE396"_s, u"ODOBID2025"_s));
    ASSERT_TRUE(run(u"TABLE333"_s));
    struct Case
    {
        QString code;
        QString table;
        QString index;
    };
    // The index name is the table name with 1 appended, so ODOBID2024 gives ODOBID20241.
    // ODOBIDVR2024 has the same key column as the ODOBID tables, so a name built from the column
    // would collide.
    const Case cases[] = {
        {u"TABLE396"_s, u"ODOBID2024"_s, u"ODOBID20241"_s},
        {u"TABLE396"_s, u"ODOBID2025"_s, u"ODOBID20251"_s},
        {u"TABLE333"_s, u"ODOBIDVR2024"_s, u"ODOBIDVR20241"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        EXPECT_EQ(count(db(), c.table), 12);
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes.front().name, c.index);
        EXPECT_EQ(indexes.front().columns, u"ODOBID_RBR"_s);
        EXPECT_TRUE(indexes.front().unique);
        // Month 1 is already there, so the unique key has to refuse this row; the count after it
        // confirms that nothing was added.
        EXPECT_FALSE(tryExec(u"INSERT INTO "_s + c.table +
                             u" (ODOBID_RBR, ODOBID_NAZ) VALUES (1, 'DRUGI')"_s));
        EXPECT_EQ(count(db(), c.table), 12);
    }
}

TEST_P(FormPeriodSeeds, opz_and_ppo_periods_follow_the_forms_of_their_year)
{
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    struct Case
    {
        QString code;
        QString table;
        QString sql;
        QStringList expected;
    };
    const QString opz = u"SELECT OPZZ_RBR, OPZZ_NAZ, OPZZ_OBR FROM %1 ORDER BY OPZZ_RBR"_s;
    const QString ppo = u"SELECT PPOZ_RBR, PPOZ_NAZ, PPOZ_OBR FROM %1 ORDER BY PPOZ_RBR"_s;
    // The year in the table name decides both the dates and how many periods there are. OPZZ2019
    // has four, from 31.12.2018 to 30.09.2019, while OPZZ2020 has only the one for 31.12.2019;
    // PPOZ2014 is split into halves and PPOZ2015 into quarters.
    const Case cases[] = {
        {u"TABLE881"_s, u"OPZZ2020"_s, opz, {u"1|OBRAZAC OPZ - STANJE NA DAN 31.12.2019|0"_s}},
        {u"TABLE881"_s,
         u"OPZZ2019"_s,
         opz,
         {u"1|OBRAZAC OPZ - STANJE NA DAN 31.12.2018|0"_s,
          u"2|OBRAZAC OPZ - STANJE NA DAN 31.03.2019|0"_s,
          u"3|OBRAZAC OPZ - STANJE NA DAN 30.06.2019|0"_s,
          u"4|OBRAZAC OPZ - STANJE NA DAN 30.09.2019|0"_s}},
        {u"TABLE229"_s,
         u"PPOZ2014"_s,
         ppo,
         {u"1|OBRAZAC PPO OD 01.01.2014 DO 30.06.2014|0"_s,
          u"2|OBRAZAC PPO OD 01.07.2014 DO 31.12.2014|0"_s}},
        {u"TABLE229"_s,
         u"PPOZ2015"_s,
         ppo,
         {u"1|OBRAZAC PPO OD 01.01.2015 DO 31.03.2015|0"_s,
          u"2|OBRAZAC PPO OD 01.04.2015 DO 30.06.2015|0"_s,
          u"3|OBRAZAC PPO OD 01.07.2015 DO 30.09.2015|0"_s,
          u"4|OBRAZAC PPO OD 01.10.2015 DO 31.12.2015|0"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        ASSERT_TRUE(run(c.code, c.table));
        EXPECT_EQ(rows(c.sql.arg(c.table)), c.expected);
    }
}

TEST_P(FormPeriodSeeds, pdvs_zp_months_follow_the_business_year)
{
    // A calendar business year.
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    ASSERT_TRUE(run(u"TABLE212"_s));
    QStringList periods = pdvsZpPeriods(u"ZPZO2024"_s);
    ASSERT_EQ(periods.size(), 12);
    EXPECT_EQ(periods[0],
              u"01|01.01.2024|31.01.2024|OBRAZAC PDV-S ZA 01/2024|OBRAZAC ZP ZA 01/2024|0"_s);
    // 2024 is a leap year, so a fixed length of 28 days for February would fail here.
    EXPECT_EQ(periods[1],
              u"02|01.02.2024|29.02.2024|OBRAZAC PDV-S ZA 02/2024|OBRAZAC ZP ZA 02/2024|0"_s);
    EXPECT_EQ(periods[11],
              u"12|01.12.2024|31.12.2024|OBRAZAC PDV-S ZA 12/2024|OBRAZAC ZP ZA 12/2024|0"_s);

    // A business year from July: each month named by its own month and year.
    setBusinessYear(u"2023"_s, u"01.07.2023"_s, u"30.06.2024"_s);
    ASSERT_TRUE(run(u"TABLE212"_s, u"ZPZO2023"_s));
    periods = pdvsZpPeriods(u"ZPZO2023"_s);
    ASSERT_EQ(periods.size(), 12);
    EXPECT_EQ(periods[0],
              u"01|01.07.2023|31.07.2023|OBRAZAC PDV-S ZA 07/2023|OBRAZAC ZP ZA 07/2023|0"_s);
    EXPECT_EQ(periods[5],
              u"06|01.12.2023|31.12.2023|OBRAZAC PDV-S ZA 12/2023|OBRAZAC ZP ZA 12/2023|0"_s);
    // The running number counts months of the business year, not of the calendar: with a start in
    // July 2023, January 2024 is number 07.
    EXPECT_EQ(periods[6],
              u"07|01.01.2024|31.01.2024|OBRAZAC PDV-S ZA 01/2024|OBRAZAC ZP ZA 01/2024|0"_s);
    EXPECT_EQ(periods[11],
              u"12|01.06.2024|30.06.2024|OBRAZAC PDV-S ZA 06/2024|OBRAZAC ZP ZA 06/2024|0"_s);

    // The next year's table, made in working year 2023, runs from July 2024.
    EXPECT_TRUE(SeedPdvsZpFormMonths(db(), u"ZPZO2024"_s));
    periods = pdvsZpPeriods(u"ZPZO2024"_s);
    ASSERT_EQ(periods.size(), 12);
    EXPECT_EQ(periods[0],
              u"01|01.07.2024|31.07.2024|OBRAZAC PDV-S ZA 07/2024|OBRAZAC ZP ZA 07/2024|0"_s);
    EXPECT_EQ(periods[11],
              u"12|01.06.2025|30.06.2025|OBRAZAC PDV-S ZA 06/2025|OBRAZAC ZP ZA 06/2025|0"_s);
}

TEST_P(FormPeriodSeeds, a_table_of_another_year_gets_that_years_business_year)
{
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    ASSERT_TRUE(run(u"TABLE212"_s, u"ZPZO2023"_s));
    const QStringList periods = pdvsZpPeriods(u"ZPZO2023"_s);
    ASSERT_EQ(periods.size(), 12);
    // February 2024 moved back a year ends on the 28th, so month ends have to be worked out after
    // the move and not carried over.
    EXPECT_EQ(periods[1],
              u"02|01.02.2023|28.02.2023|OBRAZAC PDV-S ZA 02/2023|OBRAZAC ZP ZA 02/2023|0"_s);

    ASSERT_TRUE(run(u"TABLE891"_s));
    EXPECT_TRUE(zorvu::test::matchesGoldenColumns(u"INODOHZ"_s, columnsOf(u"INODOHZ2024"_s)));
    EXPECT_EQ(rows(u"SELECT INODOHZ_RBR, INODOHZ_NAZ, INODOHZ_OBR FROM INODOHZ2024"_s),
              QStringList{u"1|OBRAZAC INO-DOH 01.01.2024-31.12.2024|0"_s});
    ASSERT_TRUE(run(u"TABLE891"_s, u"INODOHZ2023"_s));
    EXPECT_EQ(column(u"SELECT INODOHZ_NAZ FROM INODOHZ2023"_s),
              QStringList{u"OBRAZAC INO-DOH 01.01.2023-31.12.2023"_s});

    // A business year from July moves as a whole.
    setBusinessYear(u"2024"_s, u"01.07.2024"_s, u"30.06.2025"_s);
    // 2023 less 2024 is -1, applied to both ends. Putting the table's year into both dates instead
    // would give 01.07.2023-30.06.2023, a period that ends before it starts.
    EXPECT_TRUE(SeedInoDohFormPeriod(db(), u"INODOHZ2023"_s));
    EXPECT_EQ(column(u"SELECT INODOHZ_NAZ FROM INODOHZ2023"_s),
              QStringList{u"OBRAZAC INO-DOH 01.07.2023-30.06.2024"_s});
}

TEST_P(FormPeriodSeeds, an_unreadable_business_year_makes_up_no_period)
{
    // No readable first day: INO-DOH keeps its one row with an empty name, PDV-S/ZP gets no
    // months.
    setBusinessYear(u"2024"_s, u"31.02.2024"_s, u"31.12.2024"_s);
    ASSERT_TRUE(run(u"TABLE891"_s));
    EXPECT_EQ(rows(u"SELECT INODOHZ_RBR, INODOHZ_NAZ FROM INODOHZ2024"_s), QStringList{u"1|"_s});
    ASSERT_TRUE(run(u"TABLE212"_s));
    EXPECT_EQ(count(db(), u"ZPZO2024"_s), 0);

    // Only the working year unreadable: the business year's own days, not moved.
    setBusinessYear(u"20X4"_s, u"01.07.2023"_s, u"30.06.2024"_s);
    EXPECT_TRUE(SeedInoDohFormPeriod(db(), u"INODOHZ2024"_s));
    EXPECT_EQ(column(u"SELECT INODOHZ_NAZ FROM INODOHZ2024"_s),
              QStringList{u"OBRAZAC INO-DOH 01.07.2023-30.06.2024"_s});
    EXPECT_TRUE(SeedPdvsZpFormMonths(db(), u"ZPZO2024"_s));
    const QStringList periods = pdvsZpPeriods(u"ZPZO2024"_s);
    ASSERT_EQ(periods.size(), 12);
    EXPECT_EQ(periods[0],
              u"01|01.07.2023|31.07.2023|OBRAZAC PDV-S ZA 07/2023|OBRAZAC ZP ZA 07/2023|0"_s);
    EXPECT_EQ(periods[11],
              u"12|01.06.2024|30.06.2024|OBRAZAC PDV-S ZA 06/2024|OBRAZAC ZP ZA 06/2024|0"_s);
}

TEST_P(FormPeriodSeeds, a_seed_run_again_leaves_exactly_its_own_rows)
{
    setBusinessYear(u"2024"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    ASSERT_TRUE(run(u"TABLE881"_s, u"OPZZ2019"_s));
    ASSERT_TRUE(run(u"TABLE396"_s));
    // Two kinds of leftovers are planted: a row 9 that the OPZ seed does not write, and changed
    // titles in all twelve ODOBID rows. A seed that only filled gaps would leave both behind.
    ASSERT_TRUE(tryExec(u"INSERT INTO OPZZ2019 (OPZZ_RBR, OPZZ_NAZ, OPZZ_OBR) "
                        "VALUES ('9', 'STARI', 1)"_s));
    ASSERT_TRUE(tryExec(u"UPDATE ODOBID2024 SET ODOBID_NAZ = 'PROMIJENJENO'"_s));

    EXPECT_TRUE(SeedOpzFormPeriods(db(), u"OPZZ2019"_s));
    // This seed is looked up by its registered name, so the pointer has to be checked before it is
    // dereferenced.
    const SeedProcedure *idMonths = findSeed(u"SeedIdFormMonths"_s);
    ASSERT_NE(idMonths, nullptr);
    EXPECT_TRUE((*idMonths)(db(), u"ODOBID2024"_s));
    EXPECT_EQ(column(u"SELECT OPZZ_RBR FROM OPZZ2019 ORDER BY OPZZ_RBR"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(count(db(), u"ODOBID2024"_s), 12);
    EXPECT_TRUE(
        column(u"SELECT ODOBID_NAZ FROM ODOBID2024 WHERE ODOBID_NAZ = 'PROMIJENJENO'"_s).isEmpty());
}

ZORVU_ENGINE_TESTS(FormPeriodSeeds);

} // namespace
