/*
 * Checks VAT and related form tables against a real database: their columns, their single index,
 * which rows their keys accept and the first rows written on creation. A test sets the current
 * company where its VAT period or business year matters, creates tables through run() or
 * TableByCode, then reads the result back through the index and column lists, a query or a
 * Recordset. The company is shared state that table creation reads, so it has to be set before the
 * call. First rows come only with a new table, so checking them under different settings takes a
 * new database or a table that does not exist yet.
 */
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include "tablefixture.h"

#include <QDate>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <map>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class VatTables : public zorvu::test::SchemaTableTest
{
protected:
    // Returns a reference to the one current company, so a change made here is what the next table
    // creation sees.
    SyLibClsCompany &company() { return *services().services().CurrentCompany; }

    // Sets the VAT period code and the business year, dates written as dd.mm.yyyy. The codes used
    // here are "1", "0" and empty for monthly returns, "2" for quarterly ones and "3" for none.
    void setCompany(const QString &pdv, const QString &from, const QString &to)
    {
        // The year stays 2024 whatever business year is passed. Cases that give no table name rely
        // on it: TABLE211 then makes PDVO2024.
        company().CompanyGod = u"2024"_s;
        company().CompanyPdv = pdv;
        company().CompanyGodROd = from;
        company().CompanyGodRDo = to;
    }

    // The period rows of a return, "RBR OD-DO" with dates as dd.mm.yyyy, in written order.
    static QStringList periods(SyLibClsDataBase &db, const QString &table)
    {
        QStringList rows;
        QSqlQuery q(db.Connection());
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can only stand in a
        // function returning void. After a failed query next() yields nothing, so the caller gets
        // an empty list besides the recorded failure.
        EXPECT_TRUE(q.exec(u"SELECT PDVO_RBR, PDVO_OD, PDVO_DO, PDVO_OBR FROM "_s + table +
                           u" ORDER BY AUTOID"_s));
        while (q.next()) {
            EXPECT_EQ(q.value(3).toInt(), 0);
            rows << q.value(0).toString() + u' ' + q.value(1).toDate().toString(u"dd.MM.yyyy"_s) +
                        u'-' + q.value(2).toDate().toString(u"dd.MM.yyyy"_s);
        }
        return rows;
    }
};

// Runs the table codes one after another in the same database and compares what the engine reports
// with a golden column list and the expected index.
TEST_P(VatTables, every_table_reads_back_as_defined)
{
    setCompany(u"1"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    // The first rows of TABLE212 and, below, TABLE229 are replaced by functions that insert
    // nothing and report success, so this test depends on the structure of these two tables alone.
    ScopedSeedReplacement zpzo(u"SeedPdvsZpFormMonths"_s,
                               [](SyLibClsDataBase &, const QString &) { return true; });
    ScopedSeedReplacement ppoz(u"SeedPpoFormPeriods"_s,
                               [](SyLibClsDataBase &, const QString &) { return true; });
    struct Case
    {
        QString code;
        // Empty asks for the default name, which ends in the company's year.
        QString name;
        QString table;
        // The golden list is named without a year, so PDVK2024 and PDVK2023 are both held against
        // PDVK.
        QString golden;
        QString index;
        QString indexColumns;
        // False means that the index only orders rows and lets duplicates in.
        bool unique;
    };
    // An index is named after its table with a 1 appended, so PDVK2024 has PDVK20241. TABLE841 is
    // the exception to yearly names: asked for RMOBROPD2024, it makes RMOBROPD.
    const Case cases[] = {
        {u"TABLE210"_s,
         {},
         u"PDVK2024"_s,
         u"PDVK"_s,
         u"PDVK20241"_s,
         u"PDVK_X+PDVK_TISP+PDVK_TRBR+PDVK_TPOZ"_s,
         true},
        {u"TABLE210"_s, u"PDVK2023"_s, u"PDVK2023"_s, u"PDVK"_s, u"PDVK20231"_s,
         u"PDVK_X+PDVK_TISP+PDVK_TRBR+PDVK_TPOZ"_s, true},
        {u"TABLE211"_s, {}, u"PDVO2024"_s, u"PDVO"_s, u"PDVO20241"_s, u"PDVO_RBR"_s, true},
        {u"TABLE212"_s, {}, u"ZPZO2024"_s, u"ZPZO"_s, u"ZPZO20241"_s, u"ZPZO_RBR"_s, true},
        {u"TABLE213"_s,
         {},
         u"ZPPO2024"_s,
         u"ZPPO"_s,
         u"ZPPO20241"_s,
         u"ZPPO_X+ZPPO_RBR+ZPPO_POZ"_s,
         false},
        {u"TABLE229"_s, {}, u"PPOZ2024"_s, u"PPOZ"_s, u"PPOZ20241"_s, u"PPOZ_RBR"_s, true},
        {u"TABLE230"_s,
         {},
         u"PPOP2024"_s,
         u"PPOP"_s,
         u"PPOP20241"_s,
         u"PPOP_RBR+PPOP_MJE+PPOP_POZ"_s,
         false},
        {u"TABLE841"_s, u"RMOBROPD2024"_s, u"RMOBROPD"_s, u"RMOBROPD"_s, u"RMOBROPD1"_s,
         u"RMOBROPD_DAT+AUTOID"_s, false},
        {u"TABLE921"_s, {}, u"EOSR2024"_s, u"EOSR"_s, u"EOSR20241"_s, u"EOSR_RBR"_s, true},
        {u"TABLE931"_s, {}, u"PPPI2024"_s, u"PPPI"_s, u"PPPI20241"_s, u"PPPI_RBR"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.table.toStdString());
        ASSERT_TRUE(run(c.code, c.name));
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(c.golden, columnsOf(c.table)));
        IndexStruct indexes;
        ASSERT_TRUE(db().DatabaseTable_Indexes(c.table, &indexes));
        // Exactly one index is required, and the checks below read indexes[0], so a different
        // count has to end the test here.
        ASSERT_EQ(indexes.size(), 1u);
        // Compared in upper case because engines report names differently; PostgreSQL folds
        // unquoted names to lower case.
        EXPECT_EQ(indexes[0].name.toUpper(), c.index);
        EXPECT_EQ(indexes[0].columns.toUpper(), c.indexColumns);
        // A unique key may be reported as a unique index or as the primary key, and either one
        // counts.
        EXPECT_EQ(indexes[0].unique || indexes[0].primary, c.unique);
    }
    // The year given for TABLE841 must not have produced a second table under the requested name.
    EXPECT_FALSE(exists(u"RMOBROPD2024"_s));
    EXPECT_TRUE(services().messages().shown.empty());
}

// Guards the order of the long column lists through a few fixed points. A column missing or added
// in between shifts all later ones and shows up at the next point.
TEST_P(VatTables, patterned_lists_hold_their_positions)
{
    // With VAT period "3" TABLE211 gets no period rows, which leaves just the columns to look at.
    setCompany(u"3"_s, QString(), QString());
    ASSERT_TRUE(run(u"TABLE210"_s));
    ASSERT_TRUE(run(u"TABLE211"_s));
    struct Case
    {
        QString table;
        std::size_t count;
        // Positions count from 1, as in a written column list, while the vector is indexed from 0.
        std::map<int, QString> positions;
    };
    // The points mark where repeating groups begin and end. PDVO_I_1 at 6 and PDVO_I_2 at 38 give
    // a group of 32 columns, whose last one is PDVO_P_111 at 37. The last point equals the count,
    // so the final column is fixed too.
    const Case cases[] = {
        {u"PDVK2024"_s,
         213,
         {{24, u"PDVK_1OSNPS"_s},
          {35, u"PDVK_1P05MO"_s},
          {46, u"PDVK_1P25NO"_s},
          {48, u"PDVK_2PDVOBR"_s},
          {56, u"PDVK_2OSNNPO01"_s},
          {78, u"PDVK_2POR25"_s},
          {79, u"PDVK_801KON"_s},
          {128, u"PDVK_810IZD"_s},
          {131, u"PDVK_901D"_s},
          {182, u"PDVK_913V"_s},
          {183, u"PDVK_9UKI"_s},
          {197, u"PDVK_UNO13"_s},
          {213, u"PDVK_USR"_s}}},
        {u"PDVO2024"_s,
         171,
         {{6, u"PDVO_I_1"_s},
          {37, u"PDVO_P_111"_s},
          {38, u"PDVO_I_2"_s},
          {69, u"PDVO_P_215"_s},
          {101, u"PDVO_P_315"_s},
          {109, u"PDVO_P_7"_s},
          {121, u"PDVO_I_75"_s},
          {122, u"PDVO_I_76"_s},
          {142, u"PDVO_I_87"_s},
          {158, u"PDVO_B44"_s},
          {168, u"PDVO_USTPOV_I"_s},
          {171, u"PDVO_USR"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const TableStruct columns = columnsOf(c.table);
        ASSERT_EQ(columns.size(), c.count);
        for (const auto &[position, name] : c.positions)
            EXPECT_EQ(columns[std::size_t(position - 1)].name, name) << position;
    }
    const TableStruct pdvo2024 = columnsOf(u"PDVO2024"_s);
    ASSERT_GT(pdvo2024.size(), 121u);
    // Index 121 is position 122, which the table above names as PDVO_I_76.
    const TableFieldDef &box76 = pdvo2024[121];
    EXPECT_EQ(box76.type, TypeCode::Text);
    EXPECT_EQ(box76.size, 20);
    EXPECT_EQ(box76.attributes, FieldAttr::Required);
}

// Checks the periods written into a new TABLE211 table: twelve months or four quarters, followed
// by a KO row for the whole year.
TEST_P(VatTables, return_periods_follow_the_vat_period_and_business_year)
{
    struct Case
    {
        QString pdv;
        QString from;
        QString to;
        QString name;
        QString table;
        // The total is 13 for twelve months and KO, 5 for four quarters and KO, or 0 when there
        // are no returns.
        qsizetype count;
        // Holds just the telling rows; the count covers the rest.
        std::map<QString, QString> rows; // RBR -> "from-to"
    };
    // Months follow the business year but stay whole calendar months. A year from 15.03.2024 to
    // 14.03.2025 has 01 as 01.03.2024-31.03.2024 and 12 as 01.02.2025-28.02.2025, while KO keeps
    // the exact days. February tests the length of the month: 29 days in 2024, 28 in 2023.
    const Case cases[] = {
        {u"1"_s,
         u"01.01.2024"_s,
         u"31.12.2024"_s,
         {},
         u"PDVO2024"_s,
         13,
         {{u"01"_s, u"01.01.2024-31.01.2024"_s},
          {u"02"_s, u"01.02.2024-29.02.2024"_s},
          {u"12"_s, u"01.12.2024-31.12.2024"_s},
          {u"KO"_s, u"01.01.2024-31.12.2024"_s}}},
        {u"0"_s,
         u"01.01.2024"_s,
         u"31.12.2024"_s,
         {},
         u"PDVO2024"_s,
         13,
         {{u"09"_s, u"01.09.2024-30.09.2024"_s}}},
        {QString(),
         QString(),
         QString(),
         {},
         u"PDVO2024"_s,
         13,
         {{u"10"_s, u"01.10.2024-31.10.2024"_s}}},
        {u"2"_s,
         u"01.01.2024"_s,
         u"31.12.2024"_s,
         {},
         u"PDVO2024"_s,
         5,
         {{u"01"_s, u"01.01.2024-31.03.2024"_s},
          {u"02"_s, u"01.04.2024-30.06.2024"_s},
          {u"04"_s, u"01.10.2024-31.12.2024"_s},
          {u"KO"_s, u"01.01.2024-31.12.2024"_s}}},
        // Quarters never follow a business year of another start.
        {u"2"_s,
         u"01.07.2024"_s,
         u"30.06.2025"_s,
         {},
         u"PDVO2024"_s,
         5,
         {{u"01"_s, u"01.01.2024-31.03.2024"_s}, {u"KO"_s, u"01.01.2024-31.12.2024"_s}}},
        {u"3"_s, u"01.01.2024"_s, u"31.12.2024"_s, {}, u"PDVO2024"_s, 0, {}},
        {u"1"_s,
         u"01.07.2024"_s,
         u"30.06.2025"_s,
         {},
         u"PDVO2024"_s,
         13,
         {{u"01"_s, u"01.07.2024-31.07.2024"_s},
          {u"06"_s, u"01.12.2024-31.12.2024"_s},
          {u"07"_s, u"01.01.2025-31.01.2025"_s},
          {u"12"_s, u"01.06.2025-30.06.2025"_s},
          {u"KO"_s, u"01.07.2024-30.06.2025"_s}}},
        // Another year's table moves the business year with it.
        {u"1"_s,
         u"01.07.2024"_s,
         u"30.06.2025"_s,
         u"PDVO2023"_s,
         u"PDVO2023"_s,
         13,
         {{u"01"_s, u"01.07.2023-31.07.2023"_s},
          {u"07"_s, u"01.01.2024-31.01.2024"_s},
          {u"KO"_s, u"01.07.2023-30.06.2024"_s}}},
        {u"1"_s,
         u"15.03.2024"_s,
         u"14.03.2025"_s,
         {},
         u"PDVO2024"_s,
         13,
         {{u"01"_s, u"01.03.2024-31.03.2024"_s},
          {u"12"_s, u"01.02.2025-28.02.2025"_s},
          {u"KO"_s, u"15.03.2024-14.03.2025"_s}}},
        {u"1"_s,
         u"01.01.2024"_s,
         u"31.12.2024"_s,
         u"PDVO2023"_s,
         u"PDVO2023"_s,
         13,
         {{u"02"_s, u"01.02.2023-28.02.2023"_s}, {u"KO"_s, u"01.01.2023-31.12.2023"_s}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        // Many cases share the table PDVO2024, so the index is what tells them apart in a failure
        // message.
        SCOPED_TRACE(i);
        setCompany(c.pdv, c.from, c.to);
        // Each case needs a new database, since a PDVO2024 left by an earlier case would get no
        // rows again. All of them stay open until the test is torn down.
        SyLibClsDataBase &fresh = otherDatabase();
        ASSERT_TRUE(TableByCode(fresh, u"TABLE211"_s, c.name, settings()));
        const QStringList rows = periods(fresh, c.table);
        ASSERT_EQ(rows.size(), c.count) << rows.join(u", "_s).toStdString();
        for (const auto &[number, span] : c.rows)
            EXPECT_TRUE(rows.contains(number + u' ' + span))
                << number.toStdString() << " " << rows.join(u", "_s).toStdString();
        // Where there are monthly rows, KO must also have been written last, which the search
        // above does not show.
        if (c.count == 13) {
            EXPECT_TRUE(rows.last().startsWith(u"KO "_s));
        }
    }
}

// When the first rows cannot be worked out, creation must fail as a whole: no table stays behind
// and one message is shown. An empty table left here would count as existing and never get its
// rows.
TEST_P(VatTables, first_rows_and_their_table_stand_or_fall_together)
{
    struct Case
    {
        QString code;
        QString name;
        QString from; // the company's business year
    };
    // The first three names end in ABCD, where the year would be read. The last has a valid name,
    // but 31 February is no date.
    const Case cases[] = {
        {u"TABLE211"_s, u"PDVOABCD"_s, u"01.01.2024"_s}, // no year in the name
        {u"TABLE921"_s, u"EOSRABCD"_s, u"01.01.2024"_s},
        {u"TABLE931"_s, u"PPPIABCD"_s, u"01.01.2024"_s},
        {u"TABLE211"_s, u"PDVO2024"_s, u"31.02.2024"_s}, // a business year that does not read
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        setCompany(u"1"_s, c.from, u"31.12.2024"_s);
        // Messages add up over the cases, so they are cleared for the count of one below.
        services().messages().shown.clear();
        EXPECT_FALSE(run(c.code, c.name));
        EXPECT_FALSE(exists(c.name));
        EXPECT_EQ(services().messages().shown.size(), 1u);
    }
    // Once the company reads again the table is made with its rows.
    setCompany(u"1"_s, u"01.01.2024"_s, u"31.12.2024"_s);
    // PDVO2024 was refused in the last case above, so this call creates it anew and writes twelve
    // months and KO.
    ASSERT_TRUE(run(u"TABLE211"_s));
    EXPECT_EQ(count(db(), u"PDVO2024"_s), 13);
    // An existing table, even emptied, gets no rows again.
    ASSERT_TRUE(tryExec(db().dialect().deleteAll(u"PDVO2024"_s)));
    // The call still succeeds on an existing table; it just leaves the rows alone.
    ASSERT_TRUE(run(u"TABLE211"_s));
    EXPECT_EQ(count(db(), u"PDVO2024"_s), 0);
}

// Both tables are named for 2025, and their dates must follow that name.
TEST_P(VatTables, sr_and_ppi_forms_get_their_first_row_for_the_named_year)
{
    ASSERT_TRUE(run(u"TABLE921"_s, u"EOSR2025"_s));
    ASSERT_TRUE(run(u"TABLE931"_s, u"PPPI2025"_s));

    Recordset sr;
    ASSERT_TRUE(sr.open(db(), u"SELECT * FROM EOSR2025"_s));
    ASSERT_EQ(sr.recordCount(), 1);
    EXPECT_EQ(sr.value(u"EOSR_RBR"_s).toInt(), 1);
    EXPECT_EQ(sr.value(u"EOSR_OBR_RAZ_OD"_s).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(sr.value(u"EOSR_OBR_RAZ_DO"_s).toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(sr.money(u"EOSR_OBR_AOP_02"_s), *Money::parse(u"0.05"_s));
    // Null and zero are checked separately, so that these boxes are known to hold a stored zero.
    for (const auto &box : {u"EOSR_OBR_AOP_01"_s, u"EOSR_OBR_AOP_03"_s, u"EOSR_OBR_AOP_07"_s}) {
        EXPECT_FALSE(sr.isNull(box)) << box.toStdString();
        EXPECT_EQ(sr.money(box), Money()) << box.toStdString();
    }
    EXPECT_EQ(sr.value(u"EOSR_OBR_BRMJE"_s).toDouble(), 12.0);
    EXPECT_EQ(sr.text(u"EOSR_OBV_NAZIV"_s), QString());
    // Together with the line above this tells an empty text from a null.
    EXPECT_FALSE(sr.isNull(u"EOSR_OBV_NAZIV"_s));
    // The required date left empty holds the zero date, which reads as no date.
    EXPECT_TRUE(sr.isNull(u"EOSR_OBR_DATUM"_s));
    // Reads the stored value past the Recordset, which reports it as null. The first ten
    // characters are the date, without any time part.
    EXPECT_EQ(column(u"SELECT EOSR_OBR_DATUM FROM EOSR2025"_s).value(0).left(10), u"1899-12-30"_s);

    Recordset ppi;
    ASSERT_TRUE(ppi.open(db(), u"SELECT * FROM PPPI2025"_s));
    ASSERT_EQ(ppi.recordCount(), 1);
    EXPECT_EQ(ppi.value(u"PPPI_RBR"_s).toInt(), 1);
    EXPECT_EQ(ppi.text(u"PPPI_OBR_GOD"_s), u"2025"_s);
    EXPECT_EQ(ppi.value(u"PPPI_OBR_RAZ_OD"_s).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(ppi.value(u"PPPI_OBR_RAZ_DO"_s).toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(ppi.money(u"PPPI_PRI_UK"_s), Money());
}

// Tries the keys with real inserts. PDVK refuses a repeated key, while ZPPO and PPOP take the same
// row twice.
TEST_P(VatTables, keys_accept_and_refuse_rows)
{
    for (const auto &code : {u"TABLE210"_s, u"TABLE213"_s, u"TABLE230"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // Date literals come from the dialect because their spelling depends on the engine.
    const QString date = db().dialect().dateLiteral(QDate(2024, 3, 5));
    // The one placeholder is PDVK_X, the first key column, so arg(1) and arg(2) differ in nothing
    // but their key.
    const QString bookRow =
        u"INSERT INTO PDVK2024 (PDVK_X, PDVK_TISP, PDVK_TRBR, PDVK_TPOZ, PDVK_Y, PDVK_DAT, "
        "PDVK_PAR, PDVK_NPAR, PDVK_BPAR, PDVK_ORAC, PDVK_RAC, PDVK_DRAC, PDVK_VRAC, "
        "PDVK_2PDVOBR) VALUES (%1, 'URA', 7, 1, 0, "_s +
        date + u", 'P1', 'Partner', '', 0, 'R-1', "_s + date + u", "_s + date + u", 0)"_s;
    struct Case
    {
        QString sql;
        bool stored;
    };
    // The order matters, as each insert meets the rows stored before it. The second statement
    // fails because the first has taken its key. The fourth uses PDVK_TRBR 8, a free key, so its
    // refusal can only come from the required columns it leaves out.
    const Case cases[] = {
        {bookRow.arg(1), true},
        {bookRow.arg(1), false},
        {bookRow.arg(2), true},
        {u"INSERT INTO PDVK2024 (PDVK_X, PDVK_TISP, PDVK_TRBR, PDVK_TPOZ) VALUES (1, 'URA', 8, 1)"_s,
         false}, // the header's required columns
        {u"INSERT INTO ZPPO2024 (ZPPO_X, ZPPO_RBR, ZPPO_POZ) VALUES (1, '01', 1)"_s, true},
        {u"INSERT INTO ZPPO2024 (ZPPO_X, ZPPO_RBR, ZPPO_POZ) VALUES (1, '01', 1)"_s, true},
        {u"INSERT INTO PPOP2024 (PPOP_RBR, PPOP_MJE, PPOP_POZ) VALUES ('1', 1, 1)"_s, true},
        {u"INSERT INTO PPOP2024 (PPOP_RBR, PPOP_MJE, PPOP_POZ) VALUES ('1', 1, 1)"_s, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
}

// Runs each test above once on SQLite and once on PostgreSQL. Without this instantiation
// GoogleTest would run none of them.
ZORVU_ENGINE_TESTS(VatTables);

} // namespace
