/*
 * Creates the master-data and system tables, then tests what is built on them: keys, seeds, failed
 * creations, the bank upsert, unit placeholders, JSON output and the marking of secret columns.
 * Tables are made by code through the fixture's run(), and results are read back with SQL. Some
 * code under test works on state shared by the whole program: the seed clock, the open company
 * database and the table links. A test that changes one of these must put it back, and TearDown
 * does so for the clock.
 */
#include <schema/engine/masterdataseeds.h>
#include <schema/engine/sy_table_init.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <common/engine/documenttext.h>
#include <common/engine/sy_json.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tablelinks.h>

#include <support/goldencolumns.h>
#include <support/testsupport.h>
#include "tablefixture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds helpers for reading rows and provoking failures to the fixture shared with the other table
// tests.
class MasterDataTables : public zorvu::test::SchemaTableTest
{
protected:
    // Clears the clock here and not in the test that sets it, because a failed ASSERT leaves that
    // test early and a fixed time would carry over into later ones.
    void TearDown() override
    {
        setSeedClock({});
        SchemaTableTest::TearDown();
    }

    // Gives one text per row with the fields joined by a bar. An empty text shows as nothing
    // between two bars, so tests that must tell it from null count rows with = '' as well.
    QStringList rows(const QString &sql) { return statementRows(db(), sql); }

    // A column of one table's rows in AUTOID order.
    QStringList values(const QString &table, const QString &field)
    {
        // AUTOID order is the order of insertion, so a seed's list can be compared in its own
        // sequence.
        return column(u"SELECT "_s + field + u" FROM "_s + table + u" ORDER BY AUTOID"_s);
    }

    // Makes an index named `name` on another table: a table of that name cannot be created
    // beside it on either engine.
    void blockTableName(const QString &name)
    {
        // The name is part of the helper table's name too, so one test can block several names.
        ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK_"_s + name + u" (A INTEGER)"_s));
        ASSERT_TRUE(tryExec(u"CREATE INDEX "_s + name + u" ON BLOK_"_s + name + u" (A)"_s));
    }

    // Counts messages whose whole text matches, from the start of the test. A test that does not
    // clear the list in between is checking a running total.
    int messagesWith(const QString &text)
    {
        const auto &shown = services().messages().shown;
        return int(std::count_if(shown.cbegin(), shown.cend(),
                                 [&](const auto &m) { return m.prompt == text; }));
    }
};

// Creates each table, compares its columns with the golden list and checks its first index. Fixed
// tables are handed a wrong name on purpose, to show that they keep their own.
TEST_P(MasterDataTables, tables_read_back_as_pinned)
{
    struct Case
    {
        QString code;
        QString table;
        QString indexColumns;
        bool key; // primary and unique, else a plain index
    };
    const Case cases[] = {
        {u"TABLE103"_s, u"PART"_s, u"PART_SIF"_s, true},
        {u"TABLE131"_s, u"DAOT"_s, u"DAOT_PAR+DAOT_SIF"_s, false},
        {u"TABLE167"_s, u"DZRN"_s, u"DZRN_PAR"_s, false},
        {u"TABLE138"_s, u"DBIL"_s, u"DBIL_SIF"_s, false},
        {u"TABLE176"_s, u"DKOS"_s, u"DKOS_SIF"_s, true},
        {u"TABLE177"_s, u"DBRK"_s, u"DBRK_SIF"_s, true},
        {u"TABLE137"_s, u"DLIN"_s, u"DLIN_SIF"_s, true},
        {u"TABLE158"_s, u"DRTG"_s, u"DRTG_SIF"_s, true},
        {u"TABLE104"_s, u"PJED"_s, u"PJED_SIF"_s, true},
        {u"TABLE179"_s, u"OJED"_s, u"OJED_SIF"_s, true},
        {u"TABLE105"_s, u"KOME"_s, u"KOME_SIF"_s, true},
        {u"TABLE106"_s, u"MJTR"_s, u"MJTR_SIF"_s, true},
        {u"TABLE128"_s, u"DPOS"_s, u"DPOS_JED+DPOS_SIF"_s, true},
        {u"TABLE115"_s, u"DBAN"_s, u"DBAN_SIF"_s, true},
        {u"TABLE116"_s, u"DPNP"_s, u"DPNP_SIF"_s, true},
        {u"TABLE117"_s, u"DVPL"_s, u"DVPL_SIF"_s, true},
        {u"TABLE140"_s, u"DJMJ"_s, u"DJMJ_SIF"_s, true},
        {u"TABLE166"_s, u"DSIF"_s, u"DSIF_VRS+DSIF_SIF"_s, true},
        {u"TABLE188"_s, u"DXLS"_s, u"DXLS_TABLENAME+DXLS_XLSCOLUMN"_s, false},
        {u"TABLE127"_s, u"DOBR"_s, u"DOBR_SIF"_s, true},
        {u"TABLE010"_s, u"SSER2024"_s, u"SSER_JED+SSER_ISP+SSER_RBR"_s, false},
        {u"TABLE011"_s, u"SROK"_s, u"SROK_DAT+SROK_SAT"_s, false},
        {u"TABLE013"_s, u"SJAVREG"_s, u"SJAVREG_NAZ"_s, false},
        {u"TABLE017"_s, u"SINTAKT"_s, u"SINTAKT_TIP+SINTAKT_PP+SINTAKT_NU+SINTAKT_OP"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        // These two codes do not have a fixed name, so they get an empty one and fall back to
        // SSER2024 and SROK; the rest are given DRUGO.
        const bool named = c.code == u"TABLE010"_s || c.code == u"TABLE011"_s;
        ASSERT_TRUE(run(c.code, named ? QString() : u"DRUGO"_s));
        TableStruct columns;
        ASSERT_TRUE(db().DatabaseTable_Columns(c.table, &columns));
        // The golden list carries no year, as the columns are the same for any year.
        const QString golden = c.table == u"SSER2024"_s ? u"SSER"_s : c.table;
        EXPECT_TRUE(zorvu::test::matchesGoldenColumns(golden, columns));
        // The index is named after the table with 1 added: SSER2024 gives SSER20241.
        const auto found = indexNamed(c.table, c.table + u'1');
        // Stops before the result is dereferenced when there is no such index.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->columns, c.indexColumns);
        EXPECT_EQ(found->unique, c.key);
        // The primary flag is compared on the server engine alone; elsewhere the unique flag has
        // to do.
        if (server()) {
            EXPECT_EQ(found->primary, c.key);
        }
    }
    // Every name given to a fixed table was ignored.
    EXPECT_FALSE(exists(u"DRUGO"_s));
    // Ignoring the given name must be silent as well, with nothing shown to the user.
    EXPECT_TRUE(services().messages().shown.empty());
}

// Tries the keys with real rows: what a unique key refuses, what a plain index lets through twice
// and which fields may not be left out.
TEST_P(MasterDataTables, keys_refuse_what_they_must_and_keep_the_rest)
{
    for (const auto &code :
         {u"TABLE128"_s, u"TABLE131"_s, u"TABLE166"_s, u"TABLE188"_s, u"TABLE158"_s})
        ASSERT_TRUE(run(code));

    // A register code is unique within its business unit only.
    EXPECT_TRUE(tryExec(u"INSERT INTO DPOS (DPOS_JED, DPOS_SIF) VALUES ('0001', '001')"_s));
    EXPECT_TRUE(tryExec(u"INSERT INTO DPOS (DPOS_JED, DPOS_SIF) VALUES ('0002', '001')"_s));
    // Refused as the pair of unit and code repeats; the code '001' alone did not stop the row for
    // unit '0002'.
    EXPECT_FALSE(tryExec(u"INSERT INTO DPOS (DPOS_JED, DPOS_SIF) VALUES ('0001', '001')"_s));

    // Stored twice on purpose: the DAOT index is not unique, so the same pair may repeat.
    const QString recipient = u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF) VALUES ('P1', 'A')"_s;
    EXPECT_TRUE(tryExec(recipient));
    EXPECT_TRUE(tryExec(recipient));

    // The key is kind and code together: 'A' is refused a second time under PART_GRU but accepted
    // under PNAL.
    const QString group = u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF) VALUES ('PART_GRU', 'A')"_s;
    EXPECT_TRUE(tryExec(group));
    EXPECT_FALSE(tryExec(group));
    EXPECT_TRUE(tryExec(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF) VALUES ('PNAL', 'A')"_s));
    // The kind and the code are required on both engines.
    EXPECT_FALSE(tryExec(u"INSERT INTO DSIF (DSIF_SIF, DSIF_NAZ) VALUES ('B', 'Bez vrste')"_s));
    EXPECT_FALSE(tryExec(u"INSERT INTO DSIF (DSIF_VRS, DSIF_SIF) VALUES (NULL, 'C')"_s));
    EXPECT_FALSE(tryExec(u"INSERT INTO DSIF (DSIF_VRS, DSIF_NAZ) VALUES ('PNAL', 'Bez šifre')"_s));
    // Two rows were accepted, PART_GRU with A and PNAL with A; the four refused ones must have
    // left nothing.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM DSIF"_s), QStringList{u"2"_s});

    // Both rows have the same table name and column number and differ in the field name, which the
    // plain index allows.
    const QString mapping = u"INSERT INTO DXLS (DXLS_TABLENAME, DXLS_XLSCOLUMN, DXLS_FIELDNAME) "
                            "VALUES ('PART', 2.5, ?)"_s;
    for (const auto &field : {u"PART_NAZ"_s, u"PART_SN"_s}) {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.prepare(mapping));
        q.addBindValue(field);
        EXPECT_TRUE(q.exec());
    }
    // The sheet column is a single-precision number, not an integer.
    EXPECT_EQ(column(u"SELECT DISTINCT DXLS_XLSCOLUMN FROM DXLS"_s), QStringList{u"2.5"_s});

    // The seeded bound of the last rating band is held exactly.
    QSqlQuery q(db().Connection());
    // The row comes from the seed that ran with TABLE158. Single precision holds whole numbers
    // exactly up to 16777216, so 999999 must come back unchanged.
    ASSERT_TRUE(q.exec(u"SELECT DRTG_DDO FROM DRTG WHERE DRTG_SIF = 6"_s) && q.next());
    EXPECT_EQ(q.value(0).toFloat(), 999999.0f);
    EXPECT_EQ(qRound(q.value(0).toDouble()), 999999);
}

// The system tables must be made even with the gate at 0, while the gated ones at the end give
// true and make nothing. Names are checked on the way: from the working year, as given, or the
// shared default.
TEST_P(MasterDataTables, system_tables_are_made_on_every_call_under_their_names)
{
    // A year other than the fixture's 2024 shows that the names come from these settings.
    TableRunSettings year2025 = settings(0);
    year2025.CompanyGod = 2025;
    ASSERT_TRUE(TableByCode(db(), u"TABLE009"_s, QString(), year2025));
    EXPECT_TRUE(exists(u"SYSL2025"_s));
    EXPECT_TRUE(indexNamed(u"SYSL2025"_s, u"SYSL20251"_s));
    ASSERT_TRUE(TableByCode(db(), u"TABLE010"_s, QString(), year2025));
    EXPECT_TRUE(indexNamed(u"SSER2025"_s, u"SSER20251"_s));

    // The planner: a user's own table with its own index, or the shared one.
    ASSERT_TRUE(run(u"TABLE011"_s, u"SROKADMIN"_s, 0));
    EXPECT_TRUE(indexNamed(u"SROKADMIN"_s, u"SROKADMIN1"_s));
    // Making a user's planner must not bring the shared one along.
    EXPECT_FALSE(exists(u"SROK"_s));
    ASSERT_TRUE(run(u"TABLE011"_s, QString(), 0));
    EXPECT_TRUE(indexNamed(u"SROK"_s, u"SROK1"_s));

    // A login that is no table name makes nothing and says so in the error log, under the
    // planner table's procedure; a name in another case is taken as the catalogue holds it.
    QStringList before;
    // The list of tables is taken before and after and compared whole, which would also catch a
    // table made under a shortened or altered name.
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &before, nullptr));
    EXPECT_FALSE(run(u"TABLE011"_s, u"SROKO'NEIL"_s, 0));
    QStringList after;
    ASSERT_TRUE(db().dialect().tableNames(db().Connection(), &after, nullptr));
    EXPECT_EQ(after, before);
    // The texts looked for are plain ASCII, so reading the bytes as Latin-1 cannot spoil the
    // search.
    const QString log = QString::fromLatin1(zorvu::test::readFileBytes(app().ErrorLog->LogFile()));
    // Exactly one entry: the refused call is logged once, and the successful planner calls before
    // it logged nothing under this procedure.
    EXPECT_EQ(log.count(u"The executing procedure was Table011 in sy_table."_s), 1)
        << log.toStdString();
    EXPECT_TRUE(log.contains(u"Neispravan naziv tabele: SROKO'NEIL"_s));
    // SROKADMIN already exists, so the call must find it in spite of the different case and report
    // success.
    EXPECT_TRUE(run(u"TABLE011"_s, u"SROKadmin"_s, 0));
    EXPECT_TRUE(exists(u"SROKADMIN"_s));

    ASSERT_TRUE(run(u"TABLE013"_s, QString(), 0));
    ASSERT_TRUE(run(u"TABLE017"_s, QString(), 0));
    EXPECT_TRUE(exists(u"SJAVREG"_s));
    EXPECT_TRUE(exists(u"SINTAKT"_s));

    // The gated tables wait for the existence check.
    for (const auto &code : {u"TABLE103"_s, u"TABLE104"_s, u"TABLE115"_s, u"TABLE127"_s})
        EXPECT_TRUE(run(code, QString(), 0));
    for (const auto &table : {u"PART"_s, u"PJED"_s, u"DBAN"_s, u"DOBR"_s})
        EXPECT_FALSE(exists(table)) << table.toStdString();
}

// A failed creation always gives false here, but whether the user sees a message depends on the
// definition. Messages are not cleared during the test, so the counts are totals.
TEST_P(MasterDataTables, failed_creations_finish_by_their_variant)
{
    const QString message = u"Nije uspjelo kreiranje tabele!"_s;
    blockTableName(u"DAOT"_s);
    EXPECT_FALSE(run(u"TABLE131"_s));
    EXPECT_FALSE(exists(u"DAOT"_s));
    // TABLE131 is the one in this test that speaks; the count must stay at 1 from here on.
    EXPECT_EQ(messagesWith(message), 1);

    // These go by the second existence check and show nothing.
    for (const auto &[code, table] :
         {std::pair{u"TABLE103"_s, u"PART"_s}, std::pair{u"TABLE137"_s, u"DLIN"_s},
          std::pair{u"TABLE166"_s, u"DSIF"_s}}) {
        // An ASSERT inside the helper does not stop this loop; if the blocking failed, the
        // creation would succeed and the next check would report it.
        blockTableName(table);
        EXPECT_FALSE(run(code)) << code.toStdString();
        EXPECT_FALSE(exists(table));
    }
    // A plain creation gives its own result.
    blockTableName(u"DPNP"_s);
    EXPECT_FALSE(run(u"TABLE116"_s));
    // Still the single message from TABLE131: neither the three codes above nor TABLE116 added
    // one.
    EXPECT_EQ(messagesWith(message), 1);

    // A seeded table that could not be made is not seeded.
    blockTableName(u"DBAN"_s);
    EXPECT_FALSE(run(u"TABLE115"_s));
    // A seed run in spite of the failure would have no table to write to.
    EXPECT_FALSE(exists(u"DBAN"_s));
}

// A seed belongs to the creation and not to the call. Rows the user deleted must not return when
// the program checks its tables again.
TEST_P(MasterDataTables, seeded_tables_are_filled_only_when_made)
{
    ASSERT_TRUE(run(u"TABLE115"_s));
    // Leaves one bank of the seeded list, to see that a partly emptied table is not topped up.
    ASSERT_TRUE(tryExec(u"DELETE FROM DBAN WHERE DBAN_SIF <> 'ZABA'"_s));
    ASSERT_TRUE(run(u"TABLE115"_s));
    EXPECT_EQ(count(db(), u"DBAN"_s), 1);
    // Emptied altogether: having no rows must not be taken for being new.
    ASSERT_TRUE(tryExec(u"DELETE FROM DBAN"_s));
    ASSERT_TRUE(run(u"TABLE115"_s));
    EXPECT_EQ(count(db(), u"DBAN"_s), 0);

    // The same for the other three seeded tables, emptied right after creation.
    for (const auto &[code, table] :
         {std::pair{u"TABLE117"_s, u"DVPL"_s}, std::pair{u"TABLE140"_s, u"DJMJ"_s},
          std::pair{u"TABLE158"_s, u"DRTG"_s}}) {
        ASSERT_TRUE(run(code));
        ASSERT_TRUE(tryExec(u"DELETE FROM "_s + table));
        ASSERT_TRUE(run(code));
        EXPECT_EQ(count(db(), table), 0) << table.toStdString();
    }
}

// Pins the rows a new company starts with: banks, payment methods, units of measure and rating
// bands.
TEST_P(MasterDataTables, new_company_gets_its_banks_methods_units_and_bands)
{
    // Has to be set before the tables are made, as the seeds run during creation. This moment must
    // turn up in DJMJ_TIMESTAMP as 20250304050607.
    setSeedClock([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)); });
    for (const auto &code : {u"TABLE115"_s, u"TABLE117"_s, u"TABLE140"_s, u"TABLE158"_s})
        ASSERT_TRUE(run(code));

    const QStringList banks = values(u"DBAN"_s, u"DBAN_SIF"_s);
    // An ASSERT, because reading the first, sixth and last entry needs the list to be filled.
    ASSERT_EQ(banks.size(), 21);
    EXPECT_EQ(banks.first(), u"ADDIKO"_s);
    EXPECT_EQ(banks.at(5), u"ERSTEBANK"_s);
    EXPECT_EQ(banks.last(), u"ZABA"_s);
    // DISTINCT folding 21 banks into one row proves that they share these values. The two bars at
    // the end are the two empty fields.
    EXPECT_EQ(rows(u"SELECT DISTINCT DBAN_DRZ, DBAN_AKT, DBAN_USR, DBAN_NOBOM, DBAN_NBRN, "
                   "DBAN_SEPANXD FROM DBAN"_s),
              QStringList{u"HR|0|admin|0||"_s});
    // Empty texts, not nulls.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM DBAN WHERE DBAN_NBRN = '' AND DBAN_SEPANXD = ''"_s),
              QStringList{u"21"_s});
    // The limit of 30 is checked against the text read back, along with the common beginning.
    for (const QString &web : values(u"DBAN"_s, u"DBAN_WWW"_s)) {
        EXPECT_TRUE(web.startsWith(u"www."_s)) << web.toStdString();
        EXPECT_LE(web.size(), 30);
    }
    // removeDuplicates returns how many entries it took out, so 0 means that no two banks share an
    // address.
    EXPECT_EQ(values(u"DBAN"_s, u"DBAN_WWW"_s).removeDuplicates(), 0);
    // One full row stands for the rest; its Croatian letters also show that such text survives
    // storing and reading.
    EXPECT_EQ(rows(u"SELECT DBAN_NAZ, DBAN_BIC, DBAN_VBDI, DBAN_ULI, DBAN_PTT, DBAN_MJE, "
                   "DBAN_OIB FROM DBAN WHERE DBAN_SIF = 'KOVANICA'"_s),
              QStringList{u"BANKA KOVANICA d.d. Varaždin|SKOVHR22|4133006|Petra Preradovića "
                          "29|42000|Varaždin|33039197637"_s});

    // The order numbers rise in the order of insertion, so sorting by either gives the same list.
    EXPECT_EQ(values(u"DVPL"_s, u"DVPL_ORD"_s),
              (QStringList{u"101"_s, u"102"_s, u"201"_s, u"211"_s, u"212"_s, u"213"_s, u"301"_s,
                           u"401"_s, u"501"_s}));
    // Methods carry ADMIN in capitals while the banks carry admin; both are compared exactly.
    EXPECT_EQ(rows(u"SELECT DISTINCT DVPL_USR, DVPL_AKT FROM DVPL"_s), QStringList{u"ADMIN|0"_s});
    EXPECT_EQ(column(u"SELECT DVPL_NAZ FROM DVPL WHERE DVPL_SIF = 'CEK'"_s),
              QStringList{u"Čekovi"_s});

    // Nineteen units, of which the five listed below have an empty DJMJ_ERACUNTIP.
    ASSERT_EQ(count(db(), u"DJMJ"_s), 19);
    EXPECT_EQ(column(u"SELECT DJMJ_SIF FROM DJMJ WHERE DJMJ_ERACUNTIP = '' ORDER BY AUTOID"_s),
              (QStringList{u"PAR"_s, u"SET"_s, u"POR"_s, u"PAK"_s, u"IZN"_s}));
    EXPECT_EQ(column(u"SELECT DJMJ_ERACUNTIP FROM DJMJ WHERE DJMJ_SIF = 'SAT'"_s),
              QStringList{u"HUR"_s});
    // One distinct row again: all units have the fixed time, no user and 0.
    EXPECT_EQ(rows(u"SELECT DISTINCT DJMJ_TIMESTAMP, DJMJ_USR, DJMJ_INT FROM DJMJ"_s),
              QStringList{u"20250304050607||0"_s});
    // A null user would not satisfy = '', so 19 matches mean empty texts throughout.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM DJMJ WHERE DJMJ_USR = ''"_s), QStringList{u"19"_s});

    EXPECT_EQ(values(u"DRTG"_s, u"DRTG_SIF"_s),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}));
    QSqlQuery q(db().Connection());
    // The last band is read through a query and not as text, since a large floating-point number
    // may be written differently from one engine to the next.
    ASSERT_TRUE(q.exec(u"SELECT DRTG_DOD, DRTG_DDO, DRTG_USR FROM DRTG WHERE DRTG_SIF = 6"_s));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 181);
    EXPECT_EQ(q.value(1).toInt(), 999999);
    EXPECT_EQ(q.value(2).toString(), u"ADMIN"_s);
}

// Follows the bank ZABA through accepted and refused upserts. Each step starts from the row the
// step before left, so their order must be kept.
TEST_P(MasterDataTables, upsert_bank_changes_the_address_and_keeps_the_rest)
{
    ASSERT_TRUE(run(u"TABLE115"_s));
    const QString zaba =
        u"SELECT DBAN_ULI, DBAN_OIB, DBAN_WWW, DBAN_USR FROM DBAN WHERE DBAN_SIF = 'ZABA'"_s;
    // The seeded address is remembered and not spelled out, so the later comparisons show it
    // unchanged whatever the seed holds. With no row, value(0) is empty and the next check stops
    // the test.
    const QString web = column(u"SELECT DBAN_WWW FROM DBAN WHERE DBAN_SIF = 'ZABA'"_s).value(0);
    ASSERT_FALSE(web.isEmpty());

    ASSERT_TRUE(UpsertBank(db(), u"ZABA"_s, u"Zagrebačka banka d.d."_s, u"ZABAHR2X"_s, u"2360000"_s,
                           u"Trg bana Jelačića 10"_s, u"HR"_s, u"10000"_s, u"Zagreb"_s)
                    .ok());
    // The street is new, while the tax number, web address and user stay: the call has no
    // arguments for them and must not blank them.
    EXPECT_EQ(rows(zaba), QStringList{u"Trg bana Jelačića 10|92963223473|"_s + web + u"|admin"_s});

    // On the open company's database, with a code that is bound, never spliced.
    app().CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    // The overload without a database argument writes through this second connection; the row is
    // then read through db(), so both lead to the same data.
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    ASSERT_TRUE(UpsertBank(u"X'Y"_s, u"NOVA BANKA"_s, u"NOVAHR2X"_s, u"2999999"_s, u"Ilica 1"_s,
                           u"HR"_s, u"10000"_s, u"Zagreb"_s)
                    .ok());
    // Closed again at once. The reads below go through db(), and the last call of the test counts
    // on no company database being open.
    app().CompanyDatabase.reset();
    EXPECT_EQ(rows(u"SELECT DBAN_NAZ, DBAN_OIB, DBAN_WWW, DBAN_USR, DBAN_AKT FROM DBAN WHERE "
                   "DBAN_SIF = 'X''Y'"_s),
              QStringList{u"NOVA BANKA|||admin|0"_s});
    // For a new bank the fields without an argument are stored as empty texts, since nulls would
    // not be counted here.
    EXPECT_EQ(column(u"SELECT COUNT(*) FROM DBAN WHERE DBAN_SIF = 'X''Y' AND DBAN_OIB = '' "
                     "AND DBAN_WWW = ''"_s),
              QStringList{u"1"_s});
    // 21 seeded banks and the new one.
    EXPECT_EQ(count(db(), u"DBAN"_s), 22);

    // A code longer than its field is refused, not cut to the code of another bank; trailing
    // blanks are no part of it.
    const auto longCode = UpsertBank(db(), u"ZABA"_s + QString(16, u' ') + u'X', u"Z"_s, u"B"_s,
                                     u"1"_s, u"U"_s, u"HR"_s, u"10000"_s, u"Zagreb"_s);
    // The code is 4 + 16 + 1 = 21 characters with the X last. Cut short before the X, it would be
    // ZABA with blanks and would overwrite that bank.
    ASSERT_FALSE(longCode.ok());
    EXPECT_EQ(longCode.failure().userText, u"Spremanje banke nije uspjelo!"_s);
    EXPECT_EQ(rows(zaba), QStringList{u"Trg bana Jelačića 10|92963223473|"_s + web + u"|admin"_s});
    // 4 + 20 = 24 characters, more than in the refused code, yet accepted: the blanks at the end
    // are dropped before the length counts.
    ASSERT_TRUE(UpsertBank(db(), u"ZABA"_s + QString(20, u' '), u"Zagrebačka banka d.d."_s,
                           u"ZABAHR2X"_s, u"2360000"_s, u"Trg bana Jelačića 12"_s, u"HR"_s,
                           u"10000"_s, u"Zagreb"_s)
                    .ok());
    // The first field of the joined row is the street, the one value this call changed.
    EXPECT_EQ(rows(zaba).value(0).section(u'|', 0, 0), u"Trg bana Jelačića 12"_s);
    // Still 22, so the padded code updated ZABA and did not add a second bank.
    EXPECT_EQ(count(db(), u"DBAN"_s), 22);

    // A place wider than its field is refused, not cut, and the bank stays as it was.
    const auto tooLong = UpsertBank(db(), u"ZABA"_s, u"Z"_s, u"B"_s, u"1"_s, u"U"_s, u"HR"_s,
                                    u"10000"_s, QString(21, u'M'));
    // The place is 21 characters long; the street read next must be the one from the last accepted
    // call, and not U.
    EXPECT_FALSE(tooLong.ok());
    EXPECT_EQ(rows(zaba).value(0).section(u'|', 0, 0), u"Trg bana Jelačića 12"_s);
    // With the company database closed, this overload has nowhere to write and must return a
    // failure.
    EXPECT_FALSE(UpsertBank(u"ZABA"_s, {}, {}, {}, {}, {}, {}, {}).ok());
}

// Both seeds replace what a table holds. Called again on changed rows, they must leave just their
// own row.
TEST_P(MasterDataTables, analytics_kinds_and_company_configuration_start_afresh)
{
    // The ledger's analytics kinds come with their first kind, and the seed starts afresh.
    ASSERT_TRUE(run(u"TABLE163"_s));
    const QString kinds = u"SELECT FANA_SIF, FANA_NAZ, FANA_USR, FANA_AKT FROM FANA"_s;
    EXPECT_EQ(rows(kinds), QStringList{u"1|partneri|ADMIN|0"_s});
    // Changes the seeded row and adds another, so that both an overwritten and an extra row have
    // to go.
    ASSERT_TRUE(tryExec(u"UPDATE FANA SET FANA_NAZ = 'stari'"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO FANA (FANA_SIF, FANA_NAZ) VALUES (7, 'drugi')"_s));
    EXPECT_TRUE(SeedAnalyticsKinds(db()));
    EXPECT_EQ(rows(kinds), QStringList{u"1|partneri|ADMIN|0"_s});

    ASSERT_TRUE(run(u"TABLE132"_s));
    // Fills text and number fields in two rows, so the blank row expected below cannot be one of
    // them left over.
    ASSERT_TRUE(
        tryExec(u"INSERT INTO DCFG (DCFG_SIF, DCFG_KOR, DCFG_VAL) VALUES ('A', 5, 'EUR')"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO DCFG (DCFG_SIF, DCFG_DRZ) VALUES ('B', 1)"_s));
    EXPECT_TRUE(SeedCompanyConfiguration(db()));
    QSqlQuery q(db().Connection());
    // SELECT * lets the loop check whatever columns the table has, including ones added later.
    ASSERT_TRUE(q.exec(u"SELECT * FROM DCFG"_s));
    ASSERT_TRUE(q.next());
    for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        bool number = false;
        const double d = v.toString().toDouble(&number);
        EXPECT_TRUE(v.isNull() || v.toString().isEmpty() || (number && d == 0.0))
            << q.record().fieldName(i).toStdString() << "=" << v.toString().toStdString();
    }
    // No second row: the ones for A and B are gone.
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(ReturnTrue(db()));
}

// The placeholders are filled from PJED in the open company database. The outcomes differ: empty
// when there is no database, the unit's data when it is found, and the code itself when it is not.
TEST_P(MasterDataTables, business_unit_placeholders_read_the_company_pjed)
{
    ASSERT_TRUE(run(u"TABLE104"_s));
    ASSERT_TRUE(tryExec(u"INSERT INTO PJED (PJED_SIF, PJED_NAZ, PJED_ULI, PJED_KBR, PJED_KBRADD, "
                        "PJED_PTT, PJED_MJE, PJED_POTPISNIK) VALUES ('0001', 'Poslovnica 1', "
                        "'Ilica', '5', 'a', '10000', 'Zagreb', 'Ana Horvat')"_s));
    using namespace zorvu::common::sy_util;
    // Without a company database the look-up cannot run: the placeholder goes empty.
    EXPECT_EQ(ReplaceUnitAddressPlaceholder(u"[&PJED_NAZ&]"_s, u"0001"_s), u"[]"_s);

    app().CompanyDatabase = std::make_unique<SyLibClsDataBase>();
    // The unit was inserted through db() and must be visible through this connection for the
    // look-up to find it.
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    // Name, street with house number and its addition, then post code with place: 'Ilica', '5' and
    // 'a' become Ilica 5a.
    EXPECT_EQ(ReplaceUnitAddressPlaceholder(u"Izdao: &PJED_NAZ&"_s, u"0001"_s),
              u"Izdao: Poslovnica 1,Ilica 5a,10000 Zagreb"_s);
    EXPECT_EQ(ReplaceUnitSignatoryPlaceholder(u"&PJED_POTPISNIK&"_s, u"0001"_s), u"Ana Horvat"_s);
    // There is no unit 0009, so its code takes the place of the address.
    EXPECT_EQ(ReplaceUnitAddressPlaceholder(u"&PJED_NAZ&"_s, u"0009"_s), u"0009"_s);
    // A quote in the code must not break the look-up; the code comes back whole, as for any
    // unknown unit.
    EXPECT_EQ(ReplaceUnitSignatoryPlaceholder(u"&PJED_POTPISNIK&"_s, u"0'1"_s), u"0'1"_s);
    // Puts the shared pointer back to empty, as the test found it.
    app().CompanyDatabase.reset();
}

// The output starts at the current row and runs to the end, so its content depends on where the
// caller left the recordset.
TEST_P(MasterDataTables, recordset_to_json_writes_the_rows_from_the_current_one)
{
    ASSERT_TRUE(run(u"TABLE117"_s));
    Recordset rs;
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM DVPL ORDER BY AUTOID"_s));
    // Positions count from 1, so of the nine payment methods the eighth and ninth are left to
    // write.
    ASSERT_TRUE(rs.setAbsolutePosition(8));
    const QString json = zorvu::common::sy_json::RecordsetToJson(rs);
    EXPECT_TRUE(json.startsWith(u"( {\"Records\": [\r\n{\"AUTOID\":\"8\",\"DVPL_SIF\":\"CEK\","
                                "\"DVPL_NAZ\":\"\\u00C8ekovi\","_s))
        << json.toStdString();
    // Records are parted by a comma and a line break, and the ninth follows the eighth directly.
    EXPECT_TRUE(
        json.contains(u"\"DVPL_ORD\":\"401\"},\r\n{\"AUTOID\":\"9\",\"DVPL_SIF\":\"OSTALO\""_s))
        << json.toStdString();
    // RecordCount gives the 2 rows written and not the 9 in the table.
    EXPECT_TRUE(json.endsWith(u"}\r\n], \"RecordCount\":\"2\" } )"_s)) << json.toStdString();
    // Writing moves the recordset to its end. A second call therefore finds no current row and
    // gives null, and a caller who wants the rows again has to move back first.
    EXPECT_TRUE(rs.isEOF());
    EXPECT_EQ(zorvu::common::sy_json::RecordsetToJson(rs), u"null"_s);

    Recordset none;
    // A query without rows gives null, not an empty list of records; a closed recordset does the
    // same.
    ASSERT_TRUE(none.open(db(), u"SELECT * FROM DVPL WHERE DVPL_ORD > 999"_s));
    EXPECT_EQ(zorvu::common::sy_json::RecordsetToJson(none), u"null"_s);
    none.close();
    EXPECT_EQ(zorvu::common::sy_json::RecordsetToJson(none), u"null"_s);
}

// Works on the definitions alone, without a database. Where a column is defined, the mark in its
// definition decides whether it is secret; the rule by name is left for columns no table defines.
TEST(MasterDataDefinitions, a_defined_column_is_secret_exactly_when_a_definition_marks_it)
{
    // What the name rule alone would hide: each such column is marked, or known to hold no
    // secret (key flags, posting-scheme keys, a shop item's key).
    const TableLinks previous = setTableLinks({});
    // Gathered while the table links are empty, so IsSecretColumn has nothing but the name to go
    // by.
    QStringList caughtByName;
    for (const auto &def : TableRegistry::instance().definitions())
        for (const auto &f : def.fields)
            if (zorvu::common::sy_util::IsSecretColumn(QLatin1String(f.name)))
                caughtByName << QLatin1String(f.name);
    // Put back before the ASSERT below, which could otherwise leave the test with the links still
    // empty and disturb others.
    setTableLinks(previous);
    ASSERT_FALSE(caughtByName.isEmpty());

    zorvu::test::TestServices services;
    // Marks are pooled by column name over the definitions, so a name marked in one table is
    // expected to be secret wherever it occurs.
    QSet<QString> marked;
    for (const auto &def : TableRegistry::instance().definitions())
        for (const QString &name : def.secretFields) {
            marked << name;
            // A marked name must be a field of the same definition; a misspelt mark would protect
            // nothing.
            EXPECT_TRUE(std::any_of(def.fields.cbegin(), def.fields.cend(), [&](const auto &f) {
                return QLatin1String(f.name) == name;
            })) << name.toStdString();
        }
    for (const auto &def : TableRegistry::instance().definitions())
        for (const auto &f : def.fields) {
            const QString name = QLatin1String(f.name);
            // Checked in both directions: a marked column must be secret, and an unmarked one must
            // not be, even if its name would suggest it.
            EXPECT_EQ(zorvu::common::sy_util::IsSecretColumn(name), marked.contains(name))
                << name.toStdString();
            // The answer must not depend on the case in which a caller writes the column name.
            EXPECT_EQ(zorvu::common::sy_util::IsSecretColumn(name.toLower()), marked.contains(name))
                << name.toStdString();
        }
    // The known exceptions, matched over the whole name: DSKFP_KEY, DSKFP_KEY_POR and
    // DSKFP_KEY_KON pass, but a longer name starting the same way does not.
    static const QRegularExpression noSecret(
        u"^(CERT_[A-Z0-9]+_HASPRIVATEKEY|DSKFP_KEY(_POR|_KON)?|DWAS_WEB_KEY)$"_s);
    // A new column that the name rule catches fails here until someone marks it in its definition
    // or adds it to the exceptions.
    for (const QString &name : std::as_const(caughtByName))
        EXPECT_TRUE(marked.contains(name) || noSecret.match(name).hasMatch()) << name.toStdString();
    for (const auto &name :
         {u"SUSR_PAS"_s, u"PART_WEBPAS"_s, u"PJED_FTP_UL_PASSWORD"_s, u"PJED_FTP_DL_PASSWORD"_s,
          u"CERT_FINA_FILEKEY"_s, u"CERT_FPC20_FILEKEY"_s, u"WEBZNAR_WEB_ORDER_KEY"_s,
          u"CERT_APL_PRIVATEKEY_CONTAINERNAME"_s, u"CERT_FPC20_PRIVATEKEY_UNIQUECONTAINERNAME"_s})
        EXPECT_TRUE(marked.contains(name)) << name.toStdString();
    // The flag telling that a key exists is not marked, while the file key of the same certificate
    // is.
    EXPECT_FALSE(marked.contains(u"CERT_FINA_HASPRIVATEKEY"_s));
    // A column no table defines is still judged by its name.
    EXPECT_TRUE(zorvu::common::sy_util::IsSecretColumn(u"X_ACCESSTOKEN"_s));
    EXPECT_FALSE(zorvu::common::sy_util::IsSecretColumn(u"X_NAZ"_s));
}

// Instantiates the TEST_P cases of this suite. The test on secret columns is a plain TEST and runs
// once without it.
ZORVU_ENGINE_TESTS(MasterDataTables);

} // namespace
