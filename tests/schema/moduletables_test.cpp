/*
 * Runs the table makers behind TableByCode and checks the tables, indexes and rows they leave in
 * the database. A test picks a table code, a name and a TableRunSettings, makes the table through
 * the fixture, then reads the result back from the database instead of trusting the return value
 * alone. The settings steer the outcome: the working year goes into some table names, the
 * existence check decides whether certain codes do any work, and the image setting changes how
 * DIMG is handled. Within a test the steps share one database, so later expectations often rest on
 * tables or rows made earlier.
 */
#include <schema/engine/articletables.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include "tablefixture.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <map>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

class ModuleTables : public zorvu::test::SchemaTableTest
{
protected:
    // Starts from the fixture's settings and moves the working year to 2025, so a name built from
    // the year cannot be confused with the 2024 names pinned in the first test. A check of 0 turns
    // the existence check off, 1 turns it on.
    static TableRunSettings year2025(int check, int images = 0)
    {
        TableRunSettings s = settings(check);
        s.CompanyGod = 2025;
        s.ScfgVorakdimg = images;
        return s;
    }

    // Takes the database explicitly, unlike the fixture's run(), so a test can aim the same code
    // at a second database or pass its own table name.
    bool runOn(SyLibClsDataBase &target, const QString &code, const QString &name,
               const TableRunSettings &s)
    {
        return TableByCode(target, code, name, s);
    }
};

TEST_P(ModuleTables, every_table_reads_back_as_pinned)
{
    struct Case
    {
        // Passed on exactly as spelled; Table953 to Table956 are mixed case on purpose, because
        // the capital spelling makes nothing.
        QString code;
        QString table; // as made in working year 2024 with an empty name
        // Index columns in index order, joined by '+'. They carry the table's prefix without the
        // year: SFRN2024 is indexed on SFRN_PPOS_JED and so on.
        QString indexColumns;
        // False means the index serves lookup only and equal keys may repeat;
        // keys_accept_and_refuse_rows tries this out with real inserts.
        bool unique;
    };
    const Case cases[] = {
        {u"TABLE006"_s, u"SFPP"_s, u"SFPP_PJED_SIF"_s, false},
        {u"TABLE007"_s, u"SFRN2024"_s, u"SFRN_PPOS_JED+SFRN_PPOS_ISP+SFRN_PPOS_RBR+SFRN_PPOS_BLR"_s,
         false},
        {u"TABLE008"_s, u"SIKR2024"_s, u"SIKR_PPOS_JED+SIKR_PPOS_ISP+SIKR_PPOS_RBR+SIKR_PPOS_BLR"_s,
         false},
        {u"TABLE014"_s, u"SFNP2024"_s, u"SFNP_PPOS_JED+SFNP_PPOS_ISP+SFNP_PPOS_RBR+SFNP_PPOS_BLR"_s,
         false},
        {u"TABLE015"_s, u"SFPNP2024"_s,
         u"SFPNP_PPOS_JED+SFPNP_PPOS_ISP+SFPNP_PPOS_RBR+SFPNP_PPOS_BLR"_s, false},
        {u"TABLE016"_s, u"SFERN2024"_s, u"SFERN_DATUMSLANJA+SFERN_VRIJEMESLANJA"_s, false},
        {u"TABLE124"_s, u"DART"_s, u"DART_SIF"_s, true},
        {u"TABLE148"_s, u"DKAT"_s, u"DKAT_ART+DKAT_KAT"_s, false},
        {u"TABLE178"_s, u"DIMG"_s, u"DIMG_ART"_s, false},
        {u"TABLE241"_s, u"ZDOK2024"_s, u"ZDOK_JED+ZDOK_ISP+ZDOK_RBR"_s, true},
        {u"TABLE951"_s, u"GDPRVOP"_s, u"GDPRVOP_NAZ"_s, false},
        {u"TABLE952"_s, u"GDPRDPO"_s, u"GDPRDPO_NAZ"_s, false},
        {u"Table953"_s, u"GDPRIZV"_s, u"GDPRIZV_SIF"_s, true},
        {u"Table954"_s, u"GDPRISP"_s, u"GDPRISP_SIF"_s, true},
        {u"Table955"_s, u"GDPRAOOP"_s, u"GDPRAOOP_NAZOBR"_s, false},
        {u"Table956"_s, u"GDPRKOOP"_s, u"GDPRKOOP_NAZ"_s, false},
        {u"TABLE762"_s, u"OTPADTNKD"_s, u"OTPADTNKD_SIF"_s, true},
        {u"TABLE768"_s, u"OTPADTVDJ"_s, u"OTPADTVDJ_ONTO_VRSTADJELATNOSTIID"_s, true},
        {u"TABLE781"_s, u"OTPADOBRPAR"_s, u"OTPADOBRPAR_RBR"_s, true},
        {u"TABLE763"_s, u"OTPADTTOT"_s, u"OTPADTTOT_ONTO_TIPOTPADAID"_s, true},
        {u"TABLE764"_s, u"OTPADTHOO"_s, u"OTPADTHOO_ONTO_OZNAKAHID"_s, true},
        {u"TABLE765"_s, u"OTPADTFSO"_s, u"OTPADTFSO_ONTO_FIZIKALNOSVOJSTVOOTPADAID"_s, true},
        {u"TABLE766"_s, u"OTPADTNPO"_s, u"OTPADTNPO_ONTO_NACINPAKIRANJAOTPADAID"_s, true},
        {u"TABLE771"_s, u"OTPADONTO2024"_s, u"OTPADONTO_JED+OTPADONTO_KBO"_s, true},
        {u"TABLE123"_s, u"DPOR"_s, u"DPOR_SIF"_s, true},
        {u"TABLE121"_s, u"RISP"_s, u"RISP_SIF"_s, true},
        {u"TABLE122"_s, u"DGRU"_s, u"DGRU_SIF"_s, true},
        {u"TABLE145"_s, u"DKEY"_s, u"DKEY_SIF"_s, false},
        {u"TABLE155"_s, u"DLOK"_s, u"DLOK_SIF"_s, true},
        {u"TABLE159"_s, u"DPRS"_s, u"DPRS_SIF"_s, true},
        {u"TABLE274"_s, u"TIPL"_s, u"TIPL_SIF"_s, true},
        {u"TABLE402"_s, u"TOSI"_s, u"TOSI_SIF"_s, true},
        {u"TABLE801"_s, u"ISNOME"_s, u"ISNOME_SIF"_s, false},
        {u"TABLE802"_s, u"ISJMJE"_s, u"ISJMJE_SIF"_s, true},
        {u"TABLE837"_s, u"VAGADART"_s, u"VAGADART_SIF"_s, true},
    };
    for (const auto &c : cases) {
        // Adds the code to failures raised inside the shared helper, which would otherwise not
        // tell which row of the list was being checked.
        SCOPED_TRACE(c.code.toStdString());
        expectPinnedTable(c.code, c.table, c.indexColumns, c.unique);
    }
    // Checked after the whole list, so a table that came out right but showed a message on the way
    // still fails the test.
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(ModuleTables, numbered_field_groups_stand_where_the_layouts_put_them)
{
    ASSERT_TRUE(run(u"TABLE124"_s));
    ASSERT_TRUE(run(u"TABLE122"_s));
    // Keys are a table and a one-based column position. Pinning both ends of a numbered group
    // fixes its length and place: DART_V01 at 38 and DART_V10 at 47 leave room for exactly ten
    // columns. The EDL and EDT groups run from 1 and close with 0, so DART_EDL0 at 69 is the tenth
    // of its group, not the first.
    const std::map<std::pair<QString, int>, QString> pinned = {
        {{u"DART"_s, 38}, u"DART_V01"_s},       {{u"DART"_s, 47}, u"DART_V10"_s},
        {{u"DART"_s, 60}, u"DART_EDL1"_s},      {{u"DART"_s, 69}, u"DART_EDL0"_s},
        {{u"DART"_s, 70}, u"DART_EDT1"_s},      {{u"DART"_s, 79}, u"DART_EDT0"_s},
        {{u"DART"_s, 123}, u"DART_DZSKPDID"_s}, {{u"DART"_s, 126}, u"DART_TIMESTAMP"_s},
        {{u"DGRU"_s, 4}, u"DGRU_R01"_s},        {{u"DGRU"_s, 23}, u"DGRU_R20"_s},
        {{u"DGRU"_s, 24}, u"DGRU_KLA"_s},
    };
    std::map<QString, TableStruct> columns;
    for (const auto &table : {u"DART"_s, u"DGRU"_s})
        ASSERT_TRUE(db().DatabaseTable_Columns(table, &columns[table]));
    // Together with the pin at position 126 this makes DART_TIMESTAMP the last column; a column
    // appended after it would change the size but none of the pins.
    EXPECT_EQ(columns[u"DART"_s].size(), 126u);
    EXPECT_EQ(columns[u"DGRU"_s].size(), 31u);
    // The pinned positions count from one and the column list from zero, hence the minus one.
    for (const auto &[where, name] : pinned)
        EXPECT_EQ(columns[where.first].at(where.second - 1).name, name)
            << where.first.toStdString() << ' ' << where.second;
}

TEST_P(ModuleTables, with_the_existence_check_off)
{
    const TableRunSettings off = year2025(0);
    // The fiscalization logs and the personal-data tables are made on every call.
    EXPECT_TRUE(runOn(db(), u"TABLE007"_s, QString(), off));
    // An empty name makes the table name from the prefix and the working year, SFRN plus 2025. The
    // index name is the table name with a 1 appended, giving SFRN20251.
    EXPECT_TRUE(exists(u"SFRN2025"_s));
    EXPECT_EQ(indexNames(u"SFRN2025"_s), QStringList{u"SFRN20251"_s});
    // A name that is passed wins over the working year: the settings still say 2025, yet SFRN2024
    // is made.
    EXPECT_TRUE(runOn(db(), u"TABLE007"_s, u"SFRN2024"_s, off));
    EXPECT_EQ(indexNames(u"SFRN2024"_s), QStringList{u"SFRN20241"_s});
    // This code ignores the name passed, so X must not appear and SFPP must.
    EXPECT_TRUE(runOn(db(), u"TABLE006"_s, u"X"_s, off));
    EXPECT_TRUE(exists(u"SFPP"_s));
    EXPECT_FALSE(exists(u"X"_s));
    for (const auto &code : {u"TABLE008"_s, u"TABLE014"_s, u"TABLE015"_s, u"TABLE016"_s})
        EXPECT_TRUE(runOn(db(), code, QString(), off)) << code.toStdString();
    for (const auto &table : {u"SIKR2025"_s, u"SFNP2025"_s, u"SFPNP2025"_s, u"SFERN2025"_s})
        EXPECT_TRUE(exists(table)) << table.toStdString();

    // The four mixed-case codes are codes only as written.
    EXPECT_TRUE(runOn(db(), u"TABLE953"_s, QString(), off));
    // The call above returned true although nothing was made, so a true result does not prove that
    // a table exists. This has to be checked before the loop below, which makes GDPRIZV under its
    // mixed-case code.
    EXPECT_FALSE(exists(u"GDPRIZV"_s));
    for (const auto &code :
         {u"TABLE951"_s, u"TABLE952"_s, u"Table953"_s, u"Table954"_s, u"Table955"_s, u"Table956"_s})
        EXPECT_TRUE(runOn(db(), code, QString(), off)) << code.toStdString();
    for (const auto &table :
         {u"GDPRVOP"_s, u"GDPRDPO"_s, u"GDPRIZV"_s, u"GDPRISP"_s, u"GDPRAOOP"_s, u"GDPRKOOP"_s})
        EXPECT_TRUE(exists(table)) << table.toStdString();
    // Ordering by AUTOID pins the order in which the six starting rows were inserted as well as
    // their values.
    EXPECT_EQ(column(u"SELECT GDPRKOOP_TIP FROM GDPRKOOP ORDER BY AUTOID"_s),
              (QStringList{u"KSO"_s, u"KSO"_s, u"KI"_s, u"KOP"_s, u"KP"_s, u"KP"_s}));
    // An existing category list is not filled again, even when it has lost rows.
    ASSERT_TRUE(tryExec(u"DELETE FROM GDPRKOOP WHERE GDPRKOOP_TIP = 'KI'"_s));
    EXPECT_TRUE(runOn(db(), u"Table956"_s, QString(), year2025(1)));
    // Six starting rows less the one KI row deleted above leave five; a refill would push the
    // count higher.
    EXPECT_EQ(count(db(), u"GDPRKOOP"_s), 5);

    // The articles, stock documents, tax groups and waste-register tables wait for the check.
    const QStringList before = tableNames();
    for (const auto &code :
         {u"TABLE124"_s, u"TABLE148"_s, u"TABLE241"_s, u"TABLE762"_s, u"TABLE768"_s, u"TABLE781"_s,
          u"TABLE178"_s, u"TABLE123"_s, u"TABLE763"_s, u"TABLE771"_s})
        EXPECT_TRUE(runOn(db(), code, QString(), off)) << code.toStdString();
    EXPECT_EQ(tableNames(), before);
}

TEST_P(ModuleTables, images_go_to_the_database_passed)
{
    SyLibClsDataBase &images = otherDatabase();
    // A company that keeps its images apart gets DIMG in the image database even with the
    // existence check off; the company database is not touched.
    EXPECT_TRUE(runOn(images, u"TABLE178"_s, QString(), year2025(0, 1)));
    EXPECT_TRUE(images.DatabaseTable_Exist2(images.Connection(), u"DIMG"_s));
    EXPECT_FALSE(exists(u"DIMG"_s));
    // With the image setting at 0 the same code falls back to waiting for the existence check: it
    // succeeds and makes nothing.
    EXPECT_TRUE(runOn(db(), u"TABLE178"_s, QString(), year2025(0, 0)));
    EXPECT_FALSE(exists(u"DIMG"_s));

    // Written the program's way, a picture's bytes come back as written; a row whose file
    // was not loaded keeps the new row's length 0 and no bytes.
    QByteArray picture(1024 * 1024, Qt::Uninitialized);
    // The fixed seed yields the same bytes on each run, so a failure can be repeated. The values
    // span 0 to 255, zero bytes included, which would expose a path that treats the picture as
    // text.
    QRandomGenerator generator(26);
    for (auto &byte : picture)
        byte = char(generator.bounded(256));
    {
        // The inner block ends the writing recordset's life before the rows are read back through
        // a separate one.
        Recordset rs;
        ASSERT_TRUE(rs.open(images, u"SELECT * FROM DIMG"_s, {}, LockType::Optimistic));
        ASSERT_TRUE(rs.addNew());
        ASSERT_TRUE(rs.setValue(u"DIMG_ART"_s, u"DOBR:R1"_s));
        ASSERT_TRUE(rs.setValue(u"DIMG_POZ"_s, 1));
        ASSERT_TRUE(rs.setValue(u"DIMG_LEN"_s, int(picture.size())));
        ASSERT_TRUE(rs.setValue(u"DIMG_IMG"_s, picture));
        ASSERT_TRUE(rs.update());
        // This row sets neither DIMG_LEN nor DIMG_IMG; the 0 and the null expected further down
        // come from what a new row starts with.
        ASSERT_TRUE(rs.addNew());
        ASSERT_TRUE(rs.setValue(u"DIMG_ART"_s, u"DOBR:R2"_s));
        ASSERT_TRUE(rs.setValue(u"DIMG_PUT"_s, u"/nema/slike.png"_s));
        ASSERT_TRUE(rs.update());
    }
    Recordset read;
    ASSERT_TRUE(
        read.open(images, u"SELECT DIMG_ART, DIMG_LEN, DIMG_IMG FROM DIMG ORDER BY AUTOID"_s));
    ASSERT_EQ(read.recordCount(), 2);
    EXPECT_EQ(read.value(u"DIMG_LEN"_s).toInt(), picture.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two values of a megabyte each.
    EXPECT_TRUE(read.value(u"DIMG_IMG"_s).toByteArray() == picture);
    ASSERT_TRUE(read.moveNext());
    EXPECT_EQ(read.value(u"DIMG_LEN"_s).toInt(), 0);
    // Asks for null, since an empty byte array would also convert to no bytes.
    EXPECT_TRUE(read.isNull(u"DIMG_IMG"_s));
}

TEST_P(ModuleTables, image_database_follows_the_company_setting)
{
    AppServices &app = services().services();
    app.settings.ScfgVorakdimg = 0;
    EXPECT_EQ(imageTableDatabase(), app.CompanyDatabase.get());
    // Changed between two calls on the same services, so the choice must be made from the setting
    // at call time and not remembered from the first call.
    app.settings.ScfgVorakdimg = 1;
    EXPECT_EQ(imageTableDatabase(), app.ImageDatabase.get());
    // Without this the two checks above would also pass if both pointers led to the same database,
    // or to none.
    EXPECT_NE(app.ImageDatabase.get(), app.CompanyDatabase.get());
}

TEST_P(ModuleTables, image_table_that_cannot_be_made_is_reported)
{
    // A relation already holds the name DIMG (an index of another table).
    ASSERT_TRUE(tryExec(u"CREATE TABLE PROBA (PROBA_SIF INTEGER)"_s));
    ASSERT_TRUE(tryExec(u"CREATE INDEX DIMG ON PROBA (PROBA_SIF)"_s));
    EXPECT_FALSE(run(u"TABLE178"_s));
    // Has to stop the test on failure, because the next lines index the first message.
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_EQ(services().messages().shown[0].prompt, u"Nije uspjelo kreiranje tabele!"_s);
    EXPECT_EQ(services().messages().shown[0].buttons, 48);
}

TEST_P(ModuleTables, keys_accept_and_refuse_rows)
{
    const TableRunSettings s = year2025(1);
    // These must exist before the inserts below: an insert into a missing table fails just like a
    // refused row, and the cases expecting a refusal would pass for the wrong reason.
    for (const auto &code :
         {u"TABLE241"_s, u"TABLE008"_s, u"Table953"_s, u"Table954"_s, u"Table955"_s, u"TABLE768"_s,
          u"TABLE762"_s, u"TABLE148"_s, u"TABLE178"_s, u"TABLE145"_s, u"TABLE155"_s, u"TABLE801"_s,
          u"TABLE951"_s, u"TABLE123"_s})
        ASSERT_TRUE(runOn(db(), code, QString(), s)) << code.toStdString();
    // The waste lists keep their names whatever is passed; a register takes the name passed.
    ASSERT_TRUE(runOn(db(), u"TABLE764"_s, u"X"_s, s));
    EXPECT_TRUE(exists(u"OTPADTHOO"_s));
    EXPECT_FALSE(exists(u"X"_s));
    ASSERT_TRUE(runOn(db(), u"TABLE771"_s, u"OTPADONTO2023"_s, s));
    // The index name follows the name passed, not the working year of 2025.
    EXPECT_EQ(indexNames(u"OTPADONTO2023"_s), QStringList{u"OTPADONTO20231"_s});
    EXPECT_FALSE(exists(u"OTPADONTO2025"_s));
    const QString wasteRegister =
        u"INSERT INTO OTPADONTO2023 (OTPADONTO_JED, OTPADONTO_KBO) VALUES "_s;
    // The date literal comes from the dialect of the database under test, so the header insert is
    // not tied to one way of writing dates.
    const QString date = db().dialect().dateLiteral(QDate(2025, 3, 5));
    // The one placeholder takes two values, kind and number: "'PL', 1" completes the row as
    // '0001', 'PL', 1 and the date.
    const QString header =
        u"INSERT INTO ZDOK2025 (ZDOK_JED, ZDOK_ISP, ZDOK_RBR, ZDOK_DAT) VALUES ('0001', %1, "_s +
        date + u')';
    const QString copy = u"INSERT INTO SIKR2025 (SIKR_PPOS_JED, SIKR_PPOS_ISP, SIKR_PPOS_RBR, "
                         "SIKR_PPOS_BLR, SIKR_USR) VALUES ('0001', 'BL', 7, 1, 'ADMIN')"_s;
    struct Case
    {
        QString sql;
        // False covers a repeated key as well as a required column left out; tryExec reports both
        // as a failed statement.
        bool stored;
    };
    // Order matters, since a refusal usually depends on a row stored just before it. For ZDOK, PL
    // 1, PL 2 and RN 1 are different keys, and the second PL 1 is refused. PL 9 is a new key but
    // has no date, so it is refused too. 'i1' clashes with 'I1', which shows that this key ignores
    // case. No case here stores DLOK 'K' first, so its refusal relies on a row present since the
    // table was made.
    const Case cases[] = {
        {header.arg(u"'PL', 1"_s), true},
        {header.arg(u"'PL', 2"_s), true},
        {header.arg(u"'RN', 1"_s), true},
        {header.arg(u"'PL', 1"_s), false},
        {u"INSERT INTO ZDOK2025 (ZDOK_JED, ZDOK_ISP, ZDOK_RBR) VALUES ('0001', 'PL', 9)"_s, false},
        {copy, true},
        {copy, true}, // a receipt printed twice
        {u"INSERT INTO GDPRIZV (GDPRIZV_SIF, GDPRIZV_NAZ) VALUES ('I1', 'Knjigovodstvo')"_s, true},
        {u"INSERT INTO GDPRIZV (GDPRIZV_SIF, GDPRIZV_NAZ) VALUES ('i1', 'Drugi')"_s, false},
        {u"INSERT INTO GDPRISP (GDPRISP_SIF) VALUES ('S1')"_s, true},
        {u"INSERT INTO GDPRISP (GDPRISP_SIF) VALUES ('S1')"_s, false},
        {u"INSERT INTO GDPRAOOP (GDPRAOOP_NAZOBR) VALUES ('Obračun plaća')"_s, true},
        {u"INSERT INTO GDPRAOOP (GDPRAOOP_NAZOBR) VALUES ('Obračun plaća')"_s, true},
        {u"INSERT INTO GDPRVOP (GDPRVOP_NAZ) VALUES ('Tvrtka d.o.o.')"_s, true},
        {u"INSERT INTO GDPRVOP (GDPRVOP_NAZ) VALUES ('Tvrtka d.o.o.')"_s, true},
        {u"INSERT INTO OTPADTVDJ (OTPADTVDJ_ONTO_VRSTADJELATNOSTIID) VALUES (12)"_s, true},
        {u"INSERT INTO OTPADTVDJ (OTPADTVDJ_ONTO_VRSTADJELATNOSTIID) VALUES (12)"_s, false},
        {u"INSERT INTO OTPADTNKD (OTPADTNKD_SIF) VALUES ('38.11')"_s, true},
        {u"INSERT INTO OTPADTNKD (OTPADTNKD_SIF) VALUES ('38.11')"_s, false},
        {u"INSERT INTO DKAT (DKAT_ART, DKAT_KAT) VALUES ('A1', 'K-1')"_s, true},
        {u"INSERT INTO DKAT (DKAT_ART, DKAT_KAT) VALUES ('A1', 'K-1')"_s, true},
        {u"INSERT INTO DIMG (DIMG_ART, DIMG_POZ) VALUES ('A1', 1)"_s, true},
        {u"INSERT INTO DIMG (DIMG_ART, DIMG_POZ) VALUES ('A1', 2)"_s, true},
        {u"INSERT INTO DKEY (DKEY_SIF) VALUES ('G01')"_s, true}, // a second G01
        {u"INSERT INTO DLOK (DLOK_SIF) VALUES ('K')"_s, false},
        {u"INSERT INTO ISNOME (ISNOME_SIF) VALUES ('01012100')"_s, true},
        {u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1) VALUES ('13', 13)"_s, true},
        {u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1) VALUES ('13', 25)"_s, false},
        {u"INSERT INTO OTPADTHOO (OTPADTHOO_ONTO_OZNAKAHID) VALUES (4)"_s, true},
        {u"INSERT INTO OTPADTHOO (OTPADTHOO_ONTO_OZNAKAHID) VALUES (4)"_s, false},
        {wasteRegister + u"('0001', '15 01 01')"_s, true},
        {wasteRegister + u"('0001', '15 01 02')"_s, true},
        {wasteRegister + u"('0002', '15 01 01')"_s, true},
        {wasteRegister + u"('0001', '15 01 01')"_s, false},
        {u"INSERT INTO OTPADONTO2023 (OTPADONTO_JED) VALUES ('0003')"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // Both copies of the receipt must really be in the table, not merely accepted by the insert.
    EXPECT_EQ(count(db(), u"SIKR2025"_s), 2);
}

TEST_P(ModuleTables, document_kinds_are_used_whatever_their_structure)
{
    // Both tables lack every column but the first two.
    for (const auto &base : {u"RISP"_s, u"DPRS"_s})
        ASSERT_TRUE(db().DatabaseTable_Create(
            base,
            {{u"AUTOID"_s, TypeCode::Integer, 0, 0}, {base + u"_SIF"_s, TypeCode::Text, 3, 0}},
            {}));
    TableRunSettings compare = settings(1);
    // Turns on the comparison of an existing table with its expected layout, which the short
    // tables made above are bound to fail.
    compare.OptTableStructure = 1;
    // Same settings and equally short tables, yet opposite results: RISP counts as usable in spite
    // of the difference, while DPRS is turned down. The rule belongs to the table code, not to the
    // settings.
    EXPECT_TRUE(TableByCode(db(), u"TABLE121"_s, QString(), compare));
    EXPECT_FALSE(TableByCode(db(), u"TABLE159"_s, QString(), compare));
    // Both differences were shown.
    EXPECT_EQ(services().messages().shown.size(), 2u);
    EXPECT_EQ(count(db(), u"DPRS"_s), 0); // an existing table is not seeded
}

// A TEST_P body runs only once its suite is instantiated, so the tests above depend on this line.
ZORVU_ENGINE_TESTS(ModuleTables);

} // namespace
