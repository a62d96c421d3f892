/*
 * Makes the payroll form, fixed-asset and small-inventory tables by their codes and checks what
 * the database then holds: columns, indexes, refused rows, seeded rows and names. The fixture sets
 * the working year to 2024, from which names such as ODOBID2024 follow when no name is passed.
 * Most tests first run a table code, then query or insert through the base class helpers. Seeds
 * belong to the creation of a table, so the order of runs and inserts matters in the seed tests.
 */
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/goldencolumns.h>
#include <support/testsupport.h>
#include "tablefixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// The payroll report forms and the fixed-asset and small-inventory tables, with the table
// each makes in working year 2024.
const std::pair<QString, QString> kTables[] = {
    {u"TABLE396"_s, u"ODOBID2024"_s},    {u"TABLE331"_s, u"ODOBIDIR2024"_s},
    {u"TABLE332"_s, u"ODOBIDPP2024"_s},  {u"TABLE333"_s, u"ODOBIDVR2024"_s},
    {u"TABLE397"_s, u"ODOBIDD2024"_s},   {u"TABLE398"_s, u"ODOBIPP2024"_s},
    {u"TABLE399"_s, u"ODOBIPP12024"_s},  {u"TABLE395"_s, u"ODOSPL2024"_s},
    {u"TABLE391"_s, u"ODZORS2024"_s},    {u"TABLE392"_s, u"ODPORS2024"_s},
    {u"TABLE891"_s, u"INODOHZ2024"_s},   {u"TABLE892"_s, u"INODOHP2024"_s},
    {u"TABLE893"_s, u"INODOHMOZ2024"_s}, {u"TABLE894"_s, u"INODOHMOP2024"_s},
    {u"TABLE932"_s, u"ODTOBRR1"_s},      {u"TABLE933"_s, u"ODTOBRRAD1G"_s},
    {u"TABLE934"_s, u"ODTOBRMPP1"_s},    {u"TABLE421"_s, u"TOSOZPOA2024"_s},
    {u"TABLE423"_s, u"TOSOZKOA2024"_s},  {u"TABLE422"_s, u"TOSOPPOA2024"_s},
    {u"TABLE424"_s, u"TOSOPKOA2024"_s},  {u"TABLE432"_s, u"TOSOREV22024"_s},
    {u"TABLE400"_s, u"TOSJ"_s},          {u"TABLE401"_s, u"TOSA"_s},
    {u"TABLE402"_s, u"TOSI"_s},          {u"TABLE403"_s, u"TOSK"_s},
    {u"TABLE404"_s, u"TOSE"_s},          {u"TABLE411"_s, u"TOSD"_s},
    {u"TABLE491"_s, u"TODI2024"_s},      {u"TABLE451"_s, u"TSIK"_s},
    {u"TABLE461"_s, u"TSIP"_s},
};

class AssetTables : public zorvu::test::SchemaTableTest
{
protected:
    // The base set-up goes first, because the company is reached through the application. The year
    // ends up in table names, and the two dates in the INO-DOH title "01.01.2024-31.12.2024".
    void SetUp() override
    {
        SchemaTableTest::SetUp();
        company().CompanyGod = u"2024"_s;
        company().CompanyGodROd = u"01.01.2024"_s;
        company().CompanyGodRDo = u"31.12.2024"_s;
    }

    SyLibClsCompany &company() { return *app().CurrentCompany; }

    // COUNT(*) gives one row even for an empty table, so no row at all means the query failed; -1
    // keeps that apart from a true count of 0.
    int rowCount(const QString &table)
    {
        const QStringList n = column(u"SELECT COUNT(*) FROM "_s + table);
        return n.isEmpty() ? -1 : n.front().toInt();
    }
};

TEST_P(AssetTables, every_table_reads_back_as_its_golden_file_with_its_index)
{
    struct Case
    {
        QString code;
        QString table;
        // Not always the table's own name: the four ID variants share the golden file ODOBID,
        // since they differ only in table and index name.
        QString golden;
        int columns;
        // The table's full name followed by 1, so ODOBID2024 gives ODOBID20241 and ODTOBRR1 gives
        // ODTOBRR11.
        QString index;
        // Column names in key order, joined by plus signs.
        QString indexColumns;
        bool unique; // a primary key as well
    };
    // Header tables such as ODZORS2024 have a unique index, while their line tables such as
    // ODPORS2024 have one that lets equal rows in. TOSD and TSIP are indexed on AUTOID, and even
    // that index is not unique.
    const Case cases[] = {
        {u"TABLE396"_s, u"ODOBID2024"_s, u"ODOBID"_s, 38, u"ODOBID20241"_s, u"ODOBID_RBR"_s, true},
        {u"TABLE331"_s, u"ODOBIDIR2024"_s, u"ODOBID"_s, 38, u"ODOBIDIR20241"_s, u"ODOBID_RBR"_s,
         true},
        {u"TABLE332"_s, u"ODOBIDPP2024"_s, u"ODOBID"_s, 38, u"ODOBIDPP20241"_s, u"ODOBID_RBR"_s,
         true},
        {u"TABLE333"_s, u"ODOBIDVR2024"_s, u"ODOBID"_s, 38, u"ODOBIDVR20241"_s, u"ODOBID_RBR"_s,
         true},
        {u"TABLE397"_s, u"ODOBIDD2024"_s, u"ODOBIDD"_s, 79, u"ODOBIDD20241"_s, u"ODOBIDD_RBR"_s,
         true},
        {u"TABLE398"_s, u"ODOBIPP2024"_s, u"ODOBIPP"_s, 18, u"ODOBIPP20241"_s, u"ODOBIPP_RBR"_s,
         true},
        {u"TABLE399"_s, u"ODOBIPP12024"_s, u"ODOBIPP1"_s, 21, u"ODOBIPP120241"_s, u"ODOBIPP1_RBR"_s,
         true},
        {u"TABLE395"_s, u"ODOSPL2024"_s, u"ODOSPL"_s, 21, u"ODOSPL20241"_s, u"ODOSPL_RBR"_s, true},
        {u"TABLE391"_s, u"ODZORS2024"_s, u"ODZORS"_s, 25, u"ODZORS20241"_s,
         u"ODZORS_IDENT+ODZORS_IDENTADD"_s, true},
        {u"TABLE392"_s, u"ODPORS2024"_s, u"ODPORS"_s, 20, u"ODPORS20241"_s,
         u"ODPORS_IDENT+ODPORS_IDENTADD+ODPORS_POZ+ODPORS_POZ1"_s, false},
        {u"TABLE891"_s, u"INODOHZ2024"_s, u"INODOHZ"_s, 7, u"INODOHZ20241"_s, u"INODOHZ_RBR"_s,
         true},
        {u"TABLE892"_s, u"INODOHP2024"_s, u"INODOHP"_s, 36, u"INODOHP20241"_s,
         u"INODOHP_RBR+INODOHP_REDBR"_s, false},
        {u"TABLE893"_s, u"INODOHMOZ2024"_s, u"INODOHMOZ"_s, 5, u"INODOHMOZ20241"_s,
         u"INODOHMOZ_RBR"_s, true},
        {u"TABLE894"_s, u"INODOHMOP2024"_s, u"INODOHMOP"_s, 36, u"INODOHMOP20241"_s,
         u"INODOHMOP_RBR"_s, false},
        {u"TABLE932"_s, u"ODTOBRR1"_s, u"ODTOBRR1"_s, 79, u"ODTOBRR11"_s, u"ODTOBRR1_DAT"_s, false},
        {u"TABLE933"_s, u"ODTOBRRAD1G"_s, u"ODTOBRRAD1G"_s, 43, u"ODTOBRRAD1G1"_s,
         u"ODTOBRRAD1G_GOD+ODTOBRRAD1G_DAT"_s, false},
        {u"TABLE934"_s, u"ODTOBRMPP1"_s, u"ODTOBRMPP1"_s, 28, u"ODTOBRMPP11"_s,
         u"ODTOBRMPP1_GOD+ODTOBRMPP1_DAT"_s, false},
        {u"TABLE421"_s, u"TOSOZPOA2024"_s, u"TOSOZPOA"_s, 9, u"TOSOZPOA20241"_s,
         u"TOSOZPOA_ISP+TOSOZPOA_RBR"_s, true},
        {u"TABLE423"_s, u"TOSOZKOA2024"_s, u"TOSOZKOA"_s, 9, u"TOSOZKOA20241"_s,
         u"TOSOZKOA_ISP+TOSOZKOA_RBR"_s, true},
        {u"TABLE422"_s, u"TOSOPPOA2024"_s, u"TOSOPPOA"_s, 42, u"TOSOPPOA20241"_s,
         u"TOSOPPOA_ISP+TOSOPPOA_RBR+TOSOPPOA_POZ"_s, false},
        {u"TABLE424"_s, u"TOSOPKOA2024"_s, u"TOSOPKOA"_s, 42, u"TOSOPKOA20241"_s,
         u"TOSOPKOA_ISP+TOSOPKOA_RBR+TOSOPKOA_POZ"_s, false},
        {u"TABLE432"_s, u"TOSOREV22024"_s, u"TOSOREV2"_s, 21, u"TOSOREV220241"_s,
         u"TOSOREV2_ISP+TOSOREV2_RBR"_s, true},
        {u"TABLE400"_s, u"TOSJ"_s, u"TOSJ"_s, 9, u"TOSJ1"_s, u"TOSJ_SIF"_s, true},
        {u"TABLE401"_s, u"TOSA"_s, u"TOSA"_s, 6, u"TOSA1"_s, u"TOSA_SIF"_s, true},
        {u"TABLE402"_s, u"TOSI"_s, u"TOSI"_s, 7, u"TOSI1"_s, u"TOSI_SIF"_s, true},
        {u"TABLE403"_s, u"TOSK"_s, u"TOSK"_s, 46, u"TOSK1"_s, u"TOSK_SIF"_s, true},
        {u"TABLE404"_s, u"TOSE"_s, u"TOSE"_s, 5, u"TOSE1"_s, u"TOSE_SIF"_s, false},
        {u"TABLE411"_s, u"TOSD"_s, u"TOSD"_s, 11, u"TOSD1"_s, u"AUTOID"_s, false},
        {u"TABLE491"_s, u"TODI2024"_s, u"TODI"_s, 19, u"TODI20241"_s, u"TODI_SIF"_s, true},
        {u"TABLE451"_s, u"TSIK"_s, u"TSIK"_s, 46, u"TSIK1"_s, u"TSIK_SIF"_s, true},
        {u"TABLE461"_s, u"TSIP"_s, u"TSIP"_s, 12, u"TSIP1"_s, u"AUTOID"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " " + c.table.toStdString());
        ASSERT_TRUE(run(c.code));
        const TableStruct columns = columnsOf(c.table);
        // Counted apart from the golden comparison: a golden file changed together with the
        // definition would still match, but this number would not.
        EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.columns));
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(c.golden, columns));
        const auto index = indexNamed(c.table, c.index);
        // The index is read through the optional below, so a missing one has to end the test here;
        // the message lists the indexes the table does have.
        ASSERT_TRUE(index.has_value()) << indexNames(c.table).join(u' ').toStdString();
        // Upper-cased so that the letter case in which a database reports its columns does not
        // matter.
        EXPECT_EQ(index->columns.toUpper(), c.indexColumns);
        EXPECT_EQ(index->unique, c.unique);
        if (server()) { // SQLite holds a key as a unique index
            EXPECT_EQ(index->primary, c.unique);
        }
    }
    // The ID variants are all named ODOBID_ and the register's one single column is its rate.
    EXPECT_EQ(columnsOf(u"ODOBIDVR2024"_s).at(1).name, u"ODOBID_RBR"_s);
    // Positions count from 0: ODOBID_RBR at 1 is the second column, and the rate at 24 is the 25th
    // of the 42 columns in TOSOPPOA2024.
    EXPECT_EQ(columnsOf(u"ODOBIDVR2024"_s).back().name, u"ODOBID_STA"_s);
    EXPECT_EQ(columnsOf(u"TOSOPPOA2024"_s).at(24).type, TypeCode::Single);
    EXPECT_EQ(columnsOf(u"TOSE"_s).front().name, u"TOSE_SIF"_s);
    EXPECT_EQ(columnsOf(u"TOSE"_s).at(2).type, TypeCode::Binary);
}

// The labels have no AUTOID: a row changed through the record layer is found by the values it
// was read with, so its twin under the same code stays as it was.
TEST_P(AssetTables, a_label_without_row_key_is_written_back_by_its_read_values)
{
    ASSERT_TRUE(run(u"TABLE404"_s));
    // Both rows carry the code E1, which works only because the index on TOSE_SIF is not unique.
    ASSERT_TRUE(tryExec(u"INSERT INTO TOSE (TOSE_SIF, TOSE_NAZ) VALUES ('E1', 'A')"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO TOSE (TOSE_SIF, TOSE_NAZ) VALUES ('E1', 'B')"_s));
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM TOSE ORDER BY TOSE_NAZ"_s, {}, LockType::Optimistic));
    // Ordering by name puts A first, so the cursor stands on A when the value is changed.
    ASSERT_TRUE(rs.moveFirst());
    ASSERT_EQ(rs.value(u"TOSE_NAZ"_s).toString(), u"A"_s);
    ASSERT_TRUE(rs.setValue(u"TOSE_NAZ"_s, u"C"_s));
    ASSERT_TRUE(rs.update());
    // A write that looked only at the code would have turned both rows into C.
    EXPECT_EQ(column(u"SELECT TOSE_NAZ FROM TOSE ORDER BY TOSE_NAZ"_s),
              (QStringList{u"B"_s, u"C"_s}));
}

TEST_P(AssetTables, keys_refuse_what_they_key_and_nothing_else)
{
    // All tables are made up front, and rows stay from case to case. A new case must therefore not
    // collide with keys stored by an earlier one.
    for (const auto &[code, table] : kTables)
        ASSERT_TRUE(run(code)) << code.toStdString();
    struct Case
    {
        QString what;
        // Where no earlier row is needed this is "SELECT 1", which succeeds and stores nothing.
        QString first;  // run first, must succeed
        QString second; // its outcome is the case
        bool stored;
    };
    // Refusals come in two kinds. A repeated key is refused even if other values differ, as with
    // code 7 stored as A and then as B. A row can also be refused for a column left out: the run
    // line without a date fails, while the same line with a date is stored twice in the next case.
    // The run header, in contrast, is stored without its date.
    const Case cases[] = {
        {u"labels with one code"_s, u"INSERT INTO TOSE (TOSE_SIF, TOSE_NAZ) VALUES ('E1', 'A')"_s,
         u"INSERT INTO TOSE (TOSE_SIF, TOSE_NAZ) VALUES ('E1', 'A')"_s, true},
        {u"equal turnover rows"_s,
         u"INSERT INTO TOSD (TOSD_ISP, TOSD_RBR, TOSD_DAT, TOSD_SOS) "
         "VALUES ('UFA', 1, '2024-03-01', 'S1')"_s,
         u"INSERT INTO TOSD (TOSD_ISP, TOSD_RBR, TOSD_DAT, TOSD_SOS) "
         "VALUES ('UFA', 1, '2024-03-01', 'S1')"_s,
         true},
        {u"equal small-inventory movements"_s,
         u"INSERT INTO TSIP (TSIP_ISP, TSIP_RBR, TSIP_DAT, TSIP_SSI) "
         "VALUES ('UFA', 1.5, '2024-03-01', 'S1')"_s,
         u"INSERT INTO TSIP (TSIP_ISP, TSIP_RBR, TSIP_DAT, TSIP_SSI) "
         "VALUES ('UFA', 1.5, '2024-03-01', 'S1')"_s,
         true},
        {u"a movement without its item"_s, u"SELECT 1"_s,
         u"INSERT INTO TSIP (TSIP_ISP, TSIP_RBR, TSIP_DAT) VALUES ('UFA', 2, '2024-03-01')"_s,
         false},
        {u"a second book entry under one code"_s,
         u"INSERT INTO TODI2024 (TODI_SIF, TODI_NAZ) VALUES (7, 'A')"_s,
         u"INSERT INTO TODI2024 (TODI_SIF, TODI_NAZ) VALUES (7, 'B')"_s, false},
        {u"a run header without a date"_s, u"SELECT 1"_s,
         u"INSERT INTO TOSOZPOA2024 (TOSOZPOA_ISP, TOSOZPOA_RBR) VALUES ('POA', 1)"_s, true},
        {u"a run line without a date"_s, u"SELECT 1"_s,
         u"INSERT INTO TOSOPPOA2024 (TOSOPPOA_ISP, TOSOPPOA_RBR, TOSOPPOA_POZ, TOSOPPOA_SOS) "
         "VALUES ('POA', 1, 1, 'S1')"_s,
         false},
        {u"equal run lines"_s,
         u"INSERT INTO TOSOPPOA2024 (TOSOPPOA_ISP, TOSOPPOA_RBR, TOSOPPOA_DAT, TOSOPPOA_POZ, "
         "TOSOPPOA_SOS) VALUES ('POA', 1, '2024-12-31', 1, 'S1')"_s,
         u"INSERT INTO TOSOPPOA2024 (TOSOPPOA_ISP, TOSOPPOA_RBR, TOSOPPOA_DAT, TOSOPPOA_POZ, "
         "TOSOPPOA_SOS) VALUES ('POA', 1, '2024-12-31', 1, 'S1')"_s,
         true},
        {u"R-S page A twice"_s,
         u"INSERT INTO ODZORS2024 (ODZORS_IDENT, ODZORS_IDENTADD) VALUES ('0000001', 'A')"_s,
         u"INSERT INTO ODZORS2024 (ODZORS_IDENT, ODZORS_IDENTADD) VALUES ('0000001', 'A')"_s,
         false},
        {u"R-S page B repeated"_s,
         u"INSERT INTO ODPORS2024 (ODPORS_IDENT, ODPORS_IDENTADD, ODPORS_POZ) "
         "VALUES ('0000001', 'A', 1)"_s,
         u"INSERT INTO ODPORS2024 (ODPORS_IDENT, ODPORS_IDENTADD, ODPORS_POZ) "
         "VALUES ('0000001', 'A', 1)"_s,
         true},
        {u"INO-DOH calculation header twice"_s,
         u"INSERT INTO INODOHMOZ2024 (INODOHMOZ_RBR) VALUES (1)"_s,
         u"INSERT INTO INODOHMOZ2024 (INODOHMOZ_RBR) VALUES (1)"_s, false},
        {u"equal INO-DOH lines"_s,
         u"INSERT INTO INODOHP2024 (INODOHP_RBR, INODOHP_REDBR) VALUES ('1', 1)"_s,
         u"INSERT INTO INODOHP2024 (INODOHP_RBR, INODOHP_REDBR) VALUES ('1', 1)"_s, true},
        {u"a second asset under one code"_s,
         u"INSERT INTO TOSK (TOSK_SIF, TOSK_NAZ) VALUES ('OS1', 'A')"_s,
         u"INSERT INTO TOSK (TOSK_SIF, TOSK_NAZ) VALUES ('OS1', 'B')"_s, false},
        {u"a small-inventory item without its code"_s, u"SELECT 1"_s,
         u"INSERT INTO TSIK (TSIK_NAZ) VALUES ('A')"_s, false},
        {u"two R-1 certificates of one day"_s,
         u"INSERT INTO ODTOBRR1 (ODTOBRR1_DAT) VALUES ('2024-01-31')"_s,
         u"INSERT INTO ODTOBRR1 (ODTOBRR1_DAT) VALUES ('2024-01-31')"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        // Stops the test on failure, because the outcome of the second statement would mean
        // nothing if the first had not been stored.
        ASSERT_TRUE(tryExec(c.first));
        EXPECT_EQ(tryExec(c.second), c.stored);
    }
    // Shows two things at once: 1.5 keeps its fraction, and the refused movement numbered 2 left
    // no row behind.
    EXPECT_EQ(column(u"SELECT TSIP_RBR FROM TSIP"_s), (QStringList{u"1.5"_s, u"1.5"_s}));
}

TEST_P(AssetTables, a_passed_name_names_the_table_and_its_index)
{
    struct Case
    {
        QString code;
        QString name;
        QString index;
    };
    // Most names use 2023 while the working year is 2024, so a table made under the year's default
    // name would be noticed.
    const Case cases[] = {
        {u"TABLE491"_s, u"TODI2023"_s, u"TODI20231"_s},
        {u"TABLE932"_s, u"ODTOBRR1X"_s, u"ODTOBRR1X1"_s},
        {u"TABLE421"_s, u"TOSOZPOA2023"_s, u"TOSOZPOA20231"_s},
        {u"TABLE894"_s, u"INODOHMOP2023"_s, u"INODOHMOP20231"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(run(c.code, c.name));
        // Compares the whole list, so a second index, or one still named after the default table,
        // fails as well.
        EXPECT_EQ(indexNames(c.name), QStringList{c.index});
    }
    // A fixed-name table ignores the name passed.
    ASSERT_TRUE(run(u"TABLE403"_s, u"TOSK2023"_s));
    // The run has to succeed and make TOSK; the passed name must leave no table of its own.
    EXPECT_TRUE(exists(u"TOSK"_s));
    EXPECT_FALSE(exists(u"TOSK2023"_s));
}

TEST_P(AssetTables, two_years_of_a_monthly_form_stand_side_by_side)
{
    // The first run takes its name from the working year, the second is given 2023. The company
    // stays at 2024 throughout, so the titles ending in 2023 show that the year comes from the
    // table name.
    ASSERT_TRUE(run(u"TABLE396"_s));
    ASSERT_TRUE(run(u"TABLE396"_s, u"ODOBID2023"_s));
    for (const QString &year : {u"2024"_s, u"2023"_s}) {
        const QString table = u"ODOBID"_s + year;
        SCOPED_TRACE(table.toStdString());
        // Months below 10 are padded with a space to two places, so March reads " 3/2024" and
        // December "12/2024".
        EXPECT_EQ(column(u"SELECT ODOBID_NAZ FROM "_s + table + u" ORDER BY ODOBID_RBR"_s),
                  (QStringList{u"OBRAZAC ID ZA  1/"_s + year, u"OBRAZAC ID ZA  2/"_s + year,
                               u"OBRAZAC ID ZA  3/"_s + year, u"OBRAZAC ID ZA  4/"_s + year,
                               u"OBRAZAC ID ZA  5/"_s + year, u"OBRAZAC ID ZA  6/"_s + year,
                               u"OBRAZAC ID ZA  7/"_s + year, u"OBRAZAC ID ZA  8/"_s + year,
                               u"OBRAZAC ID ZA  9/"_s + year, u"OBRAZAC ID ZA 10/"_s + year,
                               u"OBRAZAC ID ZA 11/"_s + year, u"OBRAZAC ID ZA 12/"_s + year}));
        EXPECT_EQ(indexNames(table), QStringList{table + u'1'});
        // Month 5 is already there from the twelve seeded rows, so the unique index must refuse
        // another one.
        EXPECT_FALSE(tryExec(u"INSERT INTO "_s + table + u" (ODOBID_RBR) VALUES (5)"_s));
    }
    ASSERT_TRUE(run(u"TABLE399"_s));
    // The name is ODOBIPP1 followed by 2024, not ODOBIPP with a year of 12024.
    EXPECT_EQ(column(u"SELECT ODOBIPP1_NAZ FROM ODOBIPP12024 WHERE ODOBIPP1_RBR = 3"_s),
              QStringList{u"OBRAZAC IPP-1 ZA  3/2024"_s});
    ASSERT_TRUE(run(u"TABLE333"_s));
    EXPECT_EQ(column(u"SELECT ODOBID_NAZ FROM ODOBIDVR2024 WHERE ODOBID_RBR = 12"_s),
              QStringList{u"OBRAZAC ID ZA 12/2024"_s});
    ASSERT_TRUE(run(u"TABLE891"_s));
    // Making the 2023 table must not add to the 2024 one, which is why the query below still
    // expects a single row.
    ASSERT_TRUE(run(u"TABLE891"_s, u"INODOHZ2023"_s));
    // Number and title are joined in SQL so that one text column carries both.
    EXPECT_EQ(column(u"SELECT INODOHZ_RBR || '|' || INODOHZ_NAZ FROM INODOHZ2024"_s),
              QStringList{u"1|OBRAZAC INO-DOH 01.01.2024-31.12.2024"_s});
    // The seeded row already holds number 1.
    EXPECT_FALSE(tryExec(u"INSERT INTO INODOHZ2024 (INODOHZ_RBR) VALUES ('1')"_s));
}

TEST_P(AssetTables, unit_and_document_kind_seeds_run_only_on_creation)
{
    ASSERT_TRUE(run(u"TABLE402"_s));
    // The last two digits are TOSI_SYS and TOSI_AKT written without a gap. Ordering by AUTOID also
    // fixes the order in which the eleven kinds were put in.
    EXPECT_EQ(column(u"SELECT TOSI_SIF || ' ' || TOSI_VRS || ' ' || TOSI_SYS || TOSI_AKT "
                     "FROM TOSI ORDER BY AUTOID"_s),
              (QStringList{u"PS 110 10"_s, u"UFA 111 10"_s, u"IV 112 10"_s, u"IFA 121 10"_s,
                           u"IM 122 10"_s, u"ZAP 123 10"_s, u"POA 191 10"_s, u"GOA 191 10"_s,
                           u"KOA 191 10"_s, u"POR 192 10"_s, u"GOR 192 10"_s}));
    ASSERT_TRUE(run(u"TABLE300"_s)); // makes the business units with the payroll's copy
    // The units must be stored before TABLE400 first runs, as its seed copies them from PJED into
    // TOSJ.
    ASSERT_TRUE(tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ) VALUES ('0001', 'Uprava')"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ) VALUES ('0002', 'Skladište')"_s));
    ASSERT_TRUE(run(u"TABLE400"_s));
    EXPECT_EQ(column(u"SELECT TOSJ_SIF FROM TOSJ ORDER BY AUTOID"_s),
              (QStringList{u"0001"_s, u"0002"_s}));
    // Added after TOSJ was made, so the next run must not pick it up and the count stays at 2.
    ASSERT_TRUE(tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ) VALUES ('0003', 'Put')"_s));
    ASSERT_TRUE(run(u"TABLE400"_s));
    EXPECT_EQ(rowCount(u"TOSJ"_s), 2);
    // Emptied, they stay empty.
    ASSERT_TRUE(tryExec(u"DELETE FROM TOSJ"_s));
    // Tells "seed when created" from "seed when empty": a seed that looked at the row count would
    // fill both tables again, bringing back rows a user had deleted.
    ASSERT_TRUE(tryExec(u"DELETE FROM TOSI"_s));
    ASSERT_TRUE(run(u"TABLE400"_s));
    ASSERT_TRUE(run(u"TABLE402"_s));
    EXPECT_EQ(rowCount(u"TOSJ"_s), 0);
    EXPECT_EQ(rowCount(u"TOSI"_s), 0);
}

TEST_P(AssetTables, a_failed_unit_copy_leaves_no_table_and_the_next_run_makes_it)
{
    ASSERT_TRUE(run(u"TABLE300"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ) VALUES ('0001', 'Uprava')"_s));
    {
        // Swaps the unit seed for one that copies nothing and returns an error. The swap ends with
        // this block, so the later run uses the real seed again.
        ScopedSeedReplacement failing(
            u"SeedAssetUnits"_s, ReportingSeedProcedure([](SyLibClsDataBase &, const QString &) {
                return std::optional(TableError{3, u"no row"_s, u"SeedAssetUnits"_s});
            }));
        EXPECT_FALSE(run(u"TABLE400"_s));
    }
    // The log must name the table procedure, although the error itself carries the seed's name,
    // and must do so exactly once.
    const QString log = QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    EXPECT_EQ(log.count(u"The executing procedure was Table400 in sy_table."_s), 1)
        << log.toStdString();
    // Essential for recovery: seeds run only on creation, so a table left behind here would be
    // found by the next run and stay without its units.
    EXPECT_FALSE(exists(u"TOSJ"_s));
    ASSERT_TRUE(run(u"TABLE400"_s));
    EXPECT_EQ(column(u"SELECT TOSJ_SIF FROM TOSJ"_s), QStringList{u"0001"_s});
}

TEST_P(AssetTables, a_register_without_its_account_line_column_is_refused_under_its_name)
{
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE403"_s);
    ASSERT_TRUE(def);
    // Takes the columns from the definition for the database in use, so the table made below
    // differs from the expected one only by the column removed next.
    TableStruct fields = definitionFields(*def, db().DatabaseProvider);
    // remove_if moves the kept columns forward and erase cuts off the rest. If no column had this
    // name, nothing would be cut and the run expected to fail would succeed.
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const auto &f) { return f.name == u"TOSK_AOP"_s; }),
                 fields.end());
    ASSERT_TRUE(db().DatabaseTable_Create(u"TOSK"_s, fields, {}));
    // A separate settings object, so switching the structure check affects only the two calls in
    // this test.
    TableRunSettings check = settings();
    check.OptTableStructure = 1;
    EXPECT_FALSE(TableByCode(db(), u"TABLE403"_s, QString(), check));
    // The message shown to the user must carry the table's name, not only its code.
    EXPECT_TRUE(shown(u"Naziv tabele: TOSK"_s));
    // The same incomplete table is accepted once the structure check is off, which proves that
    // this check alone caused the refusal.
    check.OptTableStructure = 0;
    EXPECT_TRUE(TableByCode(db(), u"TABLE403"_s, QString(), check));
}

TEST_P(AssetTables, with_the_existence_check_off_nothing_is_made_or_seeded)
{
    // The 0 switches the existence check off. Each run still reports success, so a caller cannot
    // tell from the result whether a table was made.
    for (const auto &[code, table] : kTables)
        EXPECT_TRUE(run(code, QString(), 0)) << code.toStdString();
    // Looks at the whole database rather than the listed names, so a helper table made along the
    // way would show up too.
    EXPECT_TRUE(tableNames().isEmpty()) << tableNames().join(u' ').toStdString();
}

} // namespace

// GoogleTest runs TEST_P bodies only for a suite that has been instantiated. The fixture sits in
// an unnamed namespace, so this has to stay in the same source file, after the class.
ZORVU_ENGINE_TESTS(AssetTables);
