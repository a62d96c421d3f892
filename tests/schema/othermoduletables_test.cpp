/*
 * Checks the tables of several smaller modules by making them from their registered definitions
 * and comparing what the database then holds with expected names, column counts and index columns.
 * Most tests go through run2025, which hands a table code and year settings to TableByCode, and
 * then look at the result with the fixture's readers for columns, indexes, rows and shown
 * messages. One pinned list drives the golden-file, naming, key and check-off tests, so a table
 * added there is covered by them at once. Further tests cover seeding, failed creation, export of
 * a secret column and a table whose structure differs from its definition.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <common/engine/dataexport.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>

#include "tablefixture.h"

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// The tables of the family's medicine-verification, office, milling and daily-production,
// waste-register, e-document and Intrastat modules, made in working year 2025.
class OtherModuleTables : public zorvu::test::SchemaTableTest
{
protected:
    // With check at 1 a missing table is made; with structure at 1 an existing table is also
    // compared with its definition. An OTPADTKBO short of one column therefore passes with (1, 0)
    // and is refused with (1, 1).
    static TableRunSettings year2025(int check = 1, int structure = 0)
    {
        TableRunSettings s = settings(check, structure);
        // The year becomes part of the names of the yearly tables: TABLE771 is made as
        // OTPADONTO2025. The pinned list spells these names out, so both have to change together.
        s.CompanyGod = 2025;
        return s;
    }

    // Runs with the existence check on and the structure comparison off. An empty name leaves the
    // table its own name; whether a given name is followed or ignored depends on the definition.
    // The answer is also true when the table already stood there.
    bool run2025(const QString &code, const QString &name = QString())
    {
        return TableByCode(db(), code, name, year2025());
    }
};

using zorvu::test::PinnedTable;

// The first column count doubles as a check of the golden file; tables made in 2025.
constexpr PinnedTable kPinnedTables[] = {
    {"TABLE791", "TOLMIRAINDEV", 7, "TOLMIRAINDEV_SIF", true},
    {"TABLE792", "TOLMIRALOG", 21, "TOLMIRALOG_JOBID", false},
    {"TABLE701", "COMMZUG", 25, "COMMZUG_X+COMMZUG_SIF", true},
    {"TABLE702", "COMMPUG", 15, "COMMPUG_X+COMMPUG_SIF+COMMPUG_POZ", false},
    {"TABLE703", "COMMLOG", 31, "COMMLOG_X+COMMLOG_SIF", true},
    {"TABLE711", "COMMPTT", 24, "COMMPTT_X+COMMPTT_SIF", true},
    {"TABLE521", "MLJERCPT", 49, "MLJERCPT_SIF+MLJERCPT_ART", true},
    {"TABLE522", "MLJEPROM2025", 105, "MLJEPROM_JED+MLJEPROM_ISP+MLJEPROM_RBR", true},
    {"TABLE531", "DNPRRCPT", 25, "DNPRRCPT_SIF+DNPRRCPT_ART", true},
    {"TABLE532", "DNPRPROM2025", 108, "DNPRPROM_JED+DNPRPROM_ISP+DNPRPROM_RBR", true},
    {"TABLE740", "OTPADTZUP", 3, "OTPADTZUP_ONTO_ID", true},
    {"TABLE741", "OTPADTOIG", 4, "OTPADTOIG_ONTO_ID", true},
    {"TABLE742", "OTPADTNAS", 5, "OTPADTNAS_ONTO_ID", true},
    {"TABLE743", "OTPADTLOK", 14, "OTPADTLOK_ONTO_LOKACIJAID", false},
    {"TABLE761", "OTPADTKBO", 14, "OTPADTKBO_SIF", true},
    {"TABLE763", "OTPADTTOT", 4, "OTPADTTOT_ONTO_TIPOTPADAID", true},
    {"TABLE764", "OTPADTHOO", 5, "OTPADTHOO_ONTO_OZNAKAHID", true},
    {"TABLE765", "OTPADTFSO", 4, "OTPADTFSO_ONTO_FIZIKALNOSVOJSTVOOTPADAID", true},
    {"TABLE766", "OTPADTNPO", 4, "OTPADTNPO_ONTO_NACINPAKIRANJAOTPADAID", true},
    {"TABLE767", "OTPADTNPR", 4, "OTPADTNPR_ONTO_NACINPRIJEVOZAID", true},
    {"TABLE771", "OTPADONTO2025", 27, "OTPADONTO_JED+OTPADONTO_KBO", true},
    {"TABLE772", "OTPADPLO2025", 95, "OTPADPLO_JED+OTPADPLO_KBO+OTPADPLO_RBR", false},
    {"TABLE773", "OTPADOTKBL2025", 72, "OTPADOTKBL_JED+OTPADOTKBL_ISP+OTPADOTKBL_RBR", false},
    {"TABLE779", "OTPADONTOP2025", 13, "OTPADONTOP_JED+OTPADONTOP_KBO+OTPADONTOP_DAT", false},
    {"TABLE782", "OTPADOBRSTR", 18, "OTPADOBRSTR_OBR+OTPADOBRSTR_STR+OTPADOBRSTR_OPC", true},
    {"TABLE783", "OTPADOBRNZP", 42, "OTPADOBRNZP_OBR+OTPADOBRNZP_SIF", true},
    {"TABLE751", "EDOK", 40, "EDOK_PROFIL+EDOK_X+EDOK_ID", true},
    {"TABLE750", "EDOKADD", 19, "EDOKADD_PROFIL+EDOKADD_X+EDOKADD_ID+EDOKADD_TIP", false},
    {"TABLE752", "EFISZRAC2025", 14, "EFISZRAC_DATUM+EFISZRAC_ID", true},
    {"TABLE753", "EFISPRAC2025", 17, "EFISPRAC_ID+AUTOID", false},
    {"TABLE754", "EIZVZNAP2025", 14, "EIZVZNAP_DATUM+EIZVZNAP_ID", true},
    {"TABLE755", "EIZVPNAP2025", 15, "EIZVPNAP_ID+AUTOID", false},
    {"TABLE756", "EIZVZODB2025", 14, "EIZVZODB_DATUM+EIZVZODB_ID", true},
    {"TABLE757", "EIZVPODB2025", 14, "EIZVPODB_ID+AUTOID", false},
    {"TABLE758", "EIZVZIBR2025", 14, "EIZVZIBR_DATUM+EIZVZIBR_ID", true},
    {"TABLE759", "EIZVPIBR2025", 14, "EIZVPIBR_ID+AUTOID", false},
    {"TABLE801", "ISNOME", 4, "ISNOME_SIF", false},
    {"TABLE802", "ISJMJE", 4, "ISJMJE_SIF", true},
    {"TABLE811", "ISZOBR2025", 18, "ISZOBR_IDENT+ISZOBR_IDENTADD", true},
    {"TABLE812", "ISPOBR2025", 20, "ISPOBR_IDENT+ISPOBR_IDENTADD+ISPOBR_POZ", false},
    {"TABLE813", "ISZDOK2025", 23, "ISZDOK_JED+ISZDOK_ISP+ISZDOK_RBR", true},
    {"TABLE814", "ISPDOK2025", 34, "ISPDOK_JED+ISPDOK_ISP+ISPDOK_RBR", false},
    {"TABLE815", "ISCMR2025", 85, "ISCMR_RBR", true},
    {"TABLE816", "ISKN2025", 22, "ISKN_RBR", true},
};

// The pinned list is walked twice: first to make the tables and read them back, then with the
// comparison on, where a definition that does not match its own freshly made table would answer
// false.
TEST_P(OtherModuleTables, every_table_reads_back_as_its_golden_file_with_its_index)
{
    // Every index exists on both engines, the ones that are no key included.
    expectPinnedTables(kPinnedTables, 2025);
    // Compared with its definition, every table just made is unchanged on either engine (the
    // date columns take the engine's date type).
    for (const auto &c : kPinnedTables)
        EXPECT_TRUE(TableByCode(db(), QString::fromLatin1(c.code), QString(), year2025(1, 1)))
            << c.code;
    // The longest of the service's names is kept whole.
    EXPECT_EQ(columnsOf(u"OTPADTFSO"_s).at(1).name, u"OTPADTFSO_ONTO_FIZIKALNOSVOJSTVOOTPADAID"_s);
    // A false structure difference would also show up as a prompt, so the silence covers both
    // passes above.
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(OtherModuleTables, names_follow_each_naming_kind)
{
    // Every company-wide table but the two e-document registers ignores a passed name.
    for (const auto &c : kPinnedTables) {
        const QString table = QString::fromLatin1(c.table);
        // The prefix EDOK covers EDOK and EDOKADD, which do follow a passed name, and the ending
        // 2025 covers the yearly tables. What is left, such as COMMZUG or ISNOME, must come out
        // under its own name although FOO is passed.
        if (table.endsWith(u"2025"_s) || table.startsWith(u"EDOK"_s))
            continue;
        EXPECT_TRUE(run2025(QString::fromLatin1(c.code), u"FOO"_s)) << c.code;
        EXPECT_TRUE(exists(table)) << c.code;
    }
    // One look after the loop is enough: had a single table followed the name, FOO would exist by
    // now.
    EXPECT_FALSE(exists(u"FOO"_s));
    // ISJMJE was already made in the loop, so this run meets an existing table and a name it must
    // ignore at the same time.
    EXPECT_TRUE(run2025(u"TABLE802"_s, u"X"_s));
    EXPECT_TRUE(exists(u"ISJMJE"_s));
    EXPECT_FALSE(exists(u"X"_s));

    // An index is named after the table as actually made, with a 1 added: OTPADONTO2025 gives
    // OTPADONTO20251, and EDOKADD2 gives EDOKADD21.
    EXPECT_TRUE(run2025(u"TABLE771"_s));
    EXPECT_EQ(indexNames(u"OTPADONTO2025"_s), QStringList{u"OTPADONTO20251"_s});
    EXPECT_TRUE(run2025(u"TABLE755"_s, u"EIZVPNAPX"_s));
    EXPECT_EQ(indexNames(u"EIZVPNAPX"_s), QStringList{u"EIZVPNAPX1"_s});
    // A passed name replaces the yearly name altogether, so no second table appears beside
    // EIZVPNAPX.
    EXPECT_FALSE(exists(u"EIZVPNAP2025"_s));
    EXPECT_TRUE(run2025(u"TABLE751"_s));
    EXPECT_EQ(indexNames(u"EDOK"_s), QStringList{u"EDOK1"_s});
    EXPECT_TRUE(run2025(u"TABLE750"_s, u"EDOKADD2"_s));
    EXPECT_EQ(indexNames(u"EDOKADD2"_s), QStringList{u"EDOKADD21"_s});
    EXPECT_FALSE(exists(u"EDOKADD"_s));
    EXPECT_TRUE(services().messages().shown.empty());
}

// Sends plain SQL, so that it is the database itself which accepts or refuses each row. The rows
// build on one another: a duplicate is refused only because an earlier case stored the same key.
TEST_P(OtherModuleTables, keys_and_required_fields_accept_and_refuse_rows)
{
    // A fatal check, since each insert below needs its table to be there.
    for (const auto &c : kPinnedTables)
        ASSERT_TRUE(run2025(QString::fromLatin1(c.code))) << c.code;
    // Gives a day in March 2025 as the engine in use writes it, so date(5) is 5 March 2025. A date
    // spelled out in the SQL would tie the cases to one engine.
    const auto date = [&](int day) { return db().dialect().dateLiteral(QDate(2025, 3, day)); };
    // The placeholder takes a date literal or NULL. The key covers date and ID together, so 'B1'
    // is stored for 5 and for 6 March, while a second 5 March and a NULL date are refused.
    const QString batch = u"INSERT INTO EFISZRAC2025 (EFISZRAC_DATUM, EFISZRAC_ID) VALUES (%1, "
                          "'B1')"_s;
    const QString document = u"INSERT INTO EDOK (EDOK_PROFIL, EDOK_X, EDOK_ID) VALUES "
                             "('MER', '1', 'D1')"_s;
    const QString record = u"INSERT INTO EDOKADD (EDOKADD_PROFIL, EDOKADD_X, EDOKADD_ID, "
                           "EDOKADD_TIP) VALUES ('MER', '1', 'D1', 'F')"_s;
    const QString recipe = u"INSERT INTO MLJERCPT (MLJERCPT_SIF, MLJERCPT_ART) VALUES "
                           "('R1', 'A1')"_s;
    const QString location = u"INSERT INTO OTPADTLOK (OTPADTLOK_ONTO_LOKACIJAID) VALUES (7)"_s;
    const QString contract = u"INSERT INTO COMMZUG (COMMZUG_X, COMMZUG_SIF) VALUES (%1, 'U-1')"_s;
    // The first placeholder extends the column list and the second the values, both with a leading
    // comma. Empty strings leave the column out, so the two cases differ in EIZVPODB_VRSODB alone
    // and the refusal can only come from its absence.
    const QString rejection = u"INSERT INTO EIZVPODB2025 (EIZVPODB_ID, EIZVPODB_RAZODB%1) "
                              "VALUES ('B1', 'Kriva cijena'%2)"_s;
    const QString logistics = u"INSERT INTO COMMLOG (COMMLOG_X, COMMLOG_SIF, COMMLOG_UTONUGSIF, "
                              "COMMLOG_ISTPUGSIF%1) VALUES (1, 'L-1', 'U-1', 'U-2'%2)"_s;
    // Both date columns get the same day. The refused first case stores nothing, so the second can
    // use the key '0001', 'MLJ', 1 again and differs only by MLJEPROM_DJED.
    const QString milling = u"INSERT INTO MLJEPROM2025 (MLJEPROM_JED, MLJEPROM_ISP, MLJEPROM_RBR, "
                            "MLJEPROM_DAT, MLJEPROM_TIME, MLJEPROM_IJED, MLJEPROM_IISP, "
                            "MLJEPROM_UJED, MLJEPROM_UISP, MLJEPROM_DISP%1) VALUES ('0001', "
                            "'MLJ', 1, "_s +
                            date(5) + u", "_s + date(5) +
                            u", '0001', 'IZL', '0001', 'ULZ', 'DEP'%2)"_s;
    const QString register_ = u"INSERT INTO OTPADONTO2025 (OTPADONTO_JED, OTPADONTO_KBO) VALUES "
                              "('0001', '15 01 01')"_s;
    struct Case
    {
        QString sql;
        // False stands for a refusal of any kind, be it a repeated key or a required column left
        // empty.
        bool stored;
    };
    // The order matters. Tables with a primary key refuse the repeated row, as the second
    // register_ and recipe show, while the plain indexes of EDOKADD and OTPADTLOK let the same row
    // in twice. The inserts that name no key column, such as the one giving ISCMR2025 only a date,
    // must fail.
    const Case cases[] = {
        {register_, true},
        {register_, false},
        {batch.arg(date(5)), true},
        {batch.arg(date(6)), true},
        {batch.arg(date(5)), false},
        {batch.arg(u"NULL"_s), false},
        {document, true},
        {document, false},
        {record, true},
        {record, true},
        {recipe, true},
        {recipe, false},
        {location, true},
        {location, true},
        {u"INSERT INTO OTPADTKBO (OTPADTKBO_NAZ) VALUES ('Papir')"_s, false},
        {contract.arg(1), true},
        {contract.arg(2), true},
        {contract.arg(1), false},
        {u"INSERT INTO ISCMR2025 (ISCMR_DAT) VALUES ("_s + date(5) + u')', false},
        {u"INSERT INTO ISKN2025 (ISKN_NAP) VALUES ('bez broja')"_s, false},
        {u"INSERT INTO OTPADTZUP (OTPADTZUP_ONTO_NAZIV) VALUES ('Zagrebačka')"_s, false},
        {rejection.arg(QString(), QString()), false},
        {rejection.arg(u", EIZVPODB_VRSODB"_s, u", 'N'"_s), true},
        {logistics.arg(QString(), QString()), false},
        {logistics.arg(u", COMMLOG_PRIREG"_s, u", 'ZG-123-AB'"_s), true},
        {milling.arg(QString(), QString()), false},
        {milling.arg(u", MLJEPROM_DJED"_s, u", '0002'"_s), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // Counting shows that the repeats were really kept. COMMZUG had three inserts, of which the
    // one repeating key 1, 'U-1' was refused, so two remain.
    EXPECT_EQ(count(db(), u"EDOKADD"_s), 2);
    EXPECT_EQ(count(db(), u"OTPADTLOK"_s), 2);
    EXPECT_EQ(count(db(), u"COMMZUG"_s), 2);
}

TEST_P(OtherModuleTables, a_sales_invoice_number_of_five_digits_and_more_is_stored_whole)
{
    ASSERT_TRUE(run2025(u"TABLE759"_s));
    // Positions count from zero, so this is the fifth column. Its type, width of 10 and
    // nullability are compared in one go.
    EXPECT_EQ(columnsOf(u"EIZVPIBR2025"_s).at(4),
              (TableFieldDef{u"EIZVPIBR_ZPRO_RBR"_s, TypeCode::Text, 10, FieldAttr::Nullable}));
    // Six digits go beyond the five in question and still fit the width; reading the value back
    // shows that nothing was cut off.
    ASSERT_TRUE(tryExec(u"INSERT INTO EIZVPIBR2025 (EIZVPIBR_ID, EIZVPIBR_ZPRO_RBR) VALUES "
                        "('B1', '123456')"_s));
    EXPECT_EQ(column(u"SELECT EIZVPIBR_ZPRO_RBR FROM EIZVPIBR2025"_s), QStringList{u"123456"_s});
}

TEST_P(OtherModuleTables, a_table_that_cannot_be_made_gives_false_without_a_word)
{
    // Each name is held by an index of another table, so no creation can succeed: the
    // re-checking, seeding and plain endings all answer false, and no list is seeded.
    const std::pair<QString, QString> cases[] = {
        {u"TABLE740"_s, u"OTPADTZUP"_s},  {u"TABLE701"_s, u"COMMZUG"_s},
        {u"TABLE811"_s, u"ISZOBR2025"_s}, {u"TABLE779"_s, u"OTPADONTOP2025"_s},
        {u"TABLE801"_s, u"ISNOME"_s},     {u"TABLE802"_s, u"ISJMJE"_s},
        {u"TABLE751"_s, u"EDOK"_s},       {u"TABLE816"_s, u"ISKN2025"_s},
        {u"TABLE521"_s, u"MLJERCPT"_s},   {u"TABLE772"_s, u"OTPADPLO2025"_s},
    };
    // BLOK exists only to carry the indexes that occupy the names; its single column can bear all
    // of them because only the index names have to differ.
    ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
    for (const auto &[code, table] : cases)
        ASSERT_TRUE(tryExec(u"CREATE INDEX "_s + table + u" ON BLOK (A)"_s));
    // The creation must both answer false and leave no table behind. For ISNOME and ISJMJE a
    // missing table also means that no seed rows were written.
    for (const auto &[code, table] : cases) {
        EXPECT_FALSE(run2025(code)) << code.toStdString();
        EXPECT_FALSE(exists(table)) << table.toStdString();
    }
    EXPECT_TRUE(services().messages().shown.empty());
}

TEST_P(OtherModuleTables, intrastat_lists_are_seeded_only_when_made)
{
    for (const auto &code : {u"TABLE801"_s, u"TABLE802"_s})
        ASSERT_TRUE(run2025(code)) << code.toStdString();
    // Columns of a row come back joined by a bar, so this one string checks code, name and unit of
    // the only seeded row.
    EXPECT_EQ(statementRows(db(), u"SELECT ISNOME_SIF, ISNOME_NAZ, ISNOME_JM FROM ISNOME"_s),
              QStringList{u"01012100|Čistokrvni rasplodni konji|11"_s});
    // Ordering by AUTOID gives the rows in the order they were numbered, which pins the first and
    // last unit as well as the count of 29.
    const QStringList units = column(u"SELECT ISJMJE_SIF FROM ISJMJE ORDER BY AUTOID"_s);
    ASSERT_EQ(units.size(), 29);
    EXPECT_EQ(units.first(), u"11"_s);
    EXPECT_EQ(units.last(), u"64"_s);
    // The name begins with a blank, which has to come back as it was seeded.
    EXPECT_EQ(column(u"SELECT ISJMJE_NAZ FROM ISJMJE WHERE ISJMJE_SIF = '37'"_s),
              QStringList{u" l alk. 100%"_s});

    // An existing list, even an emptied one, is left as it is.
    ASSERT_TRUE(tryExec(u"DELETE FROM ISNOME"_s));
    ASSERT_TRUE(tryExec(u"DELETE FROM ISJMJE WHERE ISJMJE_SIF <> '11'"_s));
    // The comparison is switched on here to show that it concerns the structure only: missing rows
    // neither make it fail nor bring the seed back.
    for (const auto &code : {u"TABLE801"_s, u"TABLE802"_s})
        EXPECT_TRUE(TableByCode(db(), code, QString(), year2025(1, 1))) << code.toStdString();
    EXPECT_EQ(count(db(), u"ISNOME"_s), 0);
    EXPECT_EQ(count(db(), u"ISJMJE"_s), 1);
}

TEST_P(OtherModuleTables, the_client_secret_of_an_input_unit_is_left_out_of_exports)
{
    ASSERT_TRUE(run2025(u"TABLE791"_s));
    const TableDefinition *units = TableRegistry::instance().byCode(u"TABLE791"_s);
    ASSERT_TRUE(units);
    EXPECT_EQ(units->secretFields, QStringList{u"TOLMIRAINDEV_CLIENTSECRET"_s});
    Recordset rs;
    // The export list is worked out from an opened recordset, so it is tested on the field names
    // as the database returns them.
    ASSERT_TRUE(rs.open(db(), u"SELECT * FROM TOLMIRAINDEV"_s));
    const QStringList exported = zorvu::common::sy_util::ExportableFields(rs);
    // Upper and lower case are ignored, so a name returned in another case cannot slip past the
    // check.
    EXPECT_FALSE(exported.contains(u"TOLMIRAINDEV_CLIENTSECRET"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(exported.contains(u"TOLMIRAINDEV_CLIENTID"_s, Qt::CaseInsensitive));
    // The table is pinned with 7 columns; less the one secret field, 6 remain. This also catches
    // an ordinary column being dropped.
    EXPECT_EQ(exported.size(), 6);
}

TEST_P(OtherModuleTables, a_table_without_a_defined_column_is_refused_under_its_name)
{
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE761"_s);
    ASSERT_TRUE(def);
    TableStruct fields = definitionFields(*def, db().DatabaseProvider);
    // Only this local list of columns loses the field; the registered definition keeps its 14
    // columns, and that difference is what the comparison has to find.
    std::erase_if(fields, [](const auto &f) { return f.name == u"OTPADTKBO_ONTO_AKTIVAN"_s; });
    ASSERT_TRUE(db().DatabaseTable_Create(u"OTPADTKBO"_s, fields, {}));
    EXPECT_TRUE(run2025(u"TABLE761"_s)); // used as it stands while the comparison is off
    EXPECT_FALSE(TableByCode(db(), u"TABLE761"_s, QString(), year2025(1, 1)));
    // Two runs have taken place but exactly one prompt is expected, so the run without the
    // comparison must have stayed silent.
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv "
                          "tabele: OTPADTKBO"_s});
    EXPECT_EQ(columnsOf(u"OTPADTKBO"_s).size(), 13u); // nothing is altered
}

TEST_P(OtherModuleTables, with_the_existence_check_off_nothing_is_touched)
{
    expectUntouchedWithCheckOff(kPinnedTables, 2025);
}

// Bodies written with TEST_P run only for the parameters their suite is instantiated with, so the
// suite has to be handed over here, after its class is declared.
ZORVU_ENGINE_TESTS(OtherModuleTables);

} // namespace
