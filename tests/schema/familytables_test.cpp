/*
 * Creates tables from their registered definitions and checks what the database then holds: names,
 * columns, indexes, starting rows, key rules and the messages shown on failure. A test usually
 * passes a table code, and sometimes a table name, to run, then looks at the catalogue or at rows
 * through plain SQL. Where an existing table's structure must be compared, TableByCode is called
 * directly with the settings from comparing(). Shown messages pile up during a test, so a test
 * that checks them more than once clears them in between. One pinned list serves both the creation
 * test and the test with the existence check off.
 */
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sqldialect.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>

#include "tablefixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::schema;
using namespace Qt::Literals::StringLiterals;

namespace {

// The tables of the family's service, craft-book, scale, deposit, production and
// construction-site modules.
class FamilyTables : public zorvu::test::SchemaTableTest
{
protected:
    // A log that cannot be opened, for example because nothing was written yet, reads as empty, so
    // a before and after comparison still works.
    QByteArray errorLog()
    {
        QFile file(app().ErrorLog->LogFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Makes the creation of `table` fail on both engines: an index already holds its name.
    void blockName(const QString &table)
    {
        // Called once for each table to block, so BLOK is made the first time only and then
        // collects one index for each blocked name.
        if (!exists(u"BLOK"_s)) {
            ASSERT_TRUE(tryExec(u"CREATE TABLE BLOK (A INTEGER)"_s));
        }
        ASSERT_TRUE(tryExec(u"CREATE INDEX "_s + table + u" ON BLOK (A)"_s));
    }

    // The fixture's settings with the structure comparison switched on; run works without it and
    // takes an existing table as it is.
    static TableRunSettings comparing()
    {
        TableRunSettings s = settings();
        s.OptTableStructure = 1;
        return s;
    }
};

using zorvu::test::PinnedTable;

// The definitions by code; the first column count doubles as a check of the golden file.
constexpr PinnedTable kPinnedTables[] = {
    {"TABLE207", "KPRO2024", 9, "KPRO_DAT", false},
    {"TABLE208", "KPII2024", 80, "KPII_ISP+KPII_RBR", false},
    {"TABLE209", "KPID2024", 80, "KPII_ISP+KPII_RBR", false},
    {"TABLE218", "KPIIP2024", 9, "KPIIP_ISP+KPIIP_RBR", false},
    {"TABLE151", "GSTS", 11, "GSTS_SIF", true},
    {"TABLE152", "GSTG", 7, "GSTG_SIF", true},
    {"TABLE153", "GSTT", 5, "GSTT_SIF", true},
    {"TABLE154", "GSST", 19, "GSST_SIF", true},
    {"TABLE171", "DSTR", 6, "DSTR_SIF", true},
    {"TABLE172", "DRNA", 6, "DRNA_RACMAT", false},
    {"TABLE173", "DRNR", 10, "DRNR_RNL", false},
    {"TABLE174", "DRNS", 10, "DRNS_RNL", false},
    {"TABLE175", "DRNP", 7, "DRNP_RNL+DRNP_TIP", false},
    {"TABLE261", "SETSPR2024", 23, "SETSPR_JED+SETSPR_ISP+SETSPR_RBR", true},
    {"TABLE262", "SETSIZ2024", 20, "SETSIZ_JED+SETSIZ_ISP+SETSIZ_RBR", true},
    {"TABLE263", "SETZRN2024", 58, "SETZRN_JED+SETZRN_ISP+SETZRN_RBR", true},
    {"TABLE264", "SETPRN2024", 57, "SETPRN_JED+SETPRN_ISP+SETPRN_RBR", false},
    {"TABLE265", "SETZPN2024", 10, "SETZPN_JED+SETZPN_ISP+SETZPN_RBR", true},
    {"TABLE266", "SETPPN2024", 11, "SETPPN_JED+SETPPN_ISP+SETPPN_RBR+SETPPN_POZ+AUTOID", false},
    {"TABLE831", "VAGADVAG", 17, "VAGADVAG_JED+VAGADVAG_SIF", true},
    {"TABLE832", "VAGADODV2024", 46, "VAGADODV_JED+VAGADODV_ISP+VAGADODV_RBR", true},
    {"TABLE833", "VAGAZOBR2024", 126, "VAGAZOBR_JED+VAGAZOBR_ISP+VAGAZOBR_RBR", true},
    {"TABLE834", "VAGAPOBR2024", 28, "VAGAPOBR_JED+VAGAPOBR_ISP+VAGAPOBR_RBR+VAGAPOBR_POZ", false},
    {"TABLE835", "VAGADCIJ", 48, "VAGADCIJ_JED+VAGADCIJ_ART", true},
    {"TABLE836", "VAGADIST", 5, "VAGADIST_SIF", true},
    {"TABLE837", "VAGADART", 8, "VAGADART_SIF", true},
    {"TABLE838", "VAGAZOBS2024", 18, "VAGAZOBS_JED+VAGAZOBS_ISP+VAGAZOBS_RBR", true},
    {"TABLE839", "VAGAPOBS2024", 16, "VAGAPOBS_JED+VAGAPOBS_ISP+VAGAPOBS_RBR+VAGAPOBS_POZ", false},
    {"TABLE511", "DEPOZDOK", 14, "DEPOZDOK_JED+DEPOZDOK_ISP+DEPOZDOK_RBR", true},
    {"TABLE512", "DEPOPDOK", 18, "DEPOPDOK_JED+DEPOPDOK_ISP+DEPOPDOK_RBR", false},
    {"TABLE861", "PRZZRNL2024", 18, "PRZZRNL_JED+PRZZRNL_ISP+PRZZRNL_RBR", true},
    {"TABLE862", "PRZPRNLS2024", 26, "PRZPRNLS_JED+PRZPRNLS_ISP+PRZPRNLS_RBR+PRZPRNLS_POZ", false},
    {"TABLE863", "PRZPRNLP2024", 32,
     "PRZPRNLP_JED+PRZPRNLP_ISP+PRZPRNLP_RBR+PRZPRNLP_TRID+PRZPRNLP_POZ", false},
    {"TABLE821", "GRZRNL", 20, "GRZRNL_SIF", true},
    {"TABLE822", "GRPRNLM", 23, "GRPRNLM_RNL+GRPRNLM_DAT+AUTOID", false},
    {"TABLE823", "GRPRNLR", 13, "GRPRNLR_RNL+GRPRNLR_DAT+AUTOID", false},
    {"TABLE824", "GRPRNLO", 7, "GRPRNLO_RNL+GRPRNLO_DAT+AUTOID", false},
    {"TABLE825", "GRPRNLP", 23, "GRPRNLP_RNL+GRPRNLP_DAT+AUTOID", false},
};

TEST_P(FamilyTables, every_table_reads_back_as_pinned)
{
    // Every index exists on both engines, the ones that are no key included.
    expectPinnedTables(kPinnedTables);
    // The additional book keeps the book's names.
    EXPECT_EQ(columnsOf(u"KPID2024"_s).at(1).name, u"KPII_ISP"_s);
    // A successful creation shows the user nothing.
    EXPECT_TRUE(services().messages().shown.empty());
}

// Covers a default name that a given one replaces (TABLE208, TABLE822, TABLE512) and a fixed name
// that ignores it (TABLE151). The index checked is named after the actual table with a 1 added, so
// KPII2023 gets KPII20231.
TEST_P(FamilyTables, names_follow_each_naming_kind)
{
    EXPECT_TRUE(run(u"TABLE208"_s));
    EXPECT_TRUE(indexNamed(u"KPII2024"_s, u"KPII20241"_s));
    EXPECT_TRUE(run(u"TABLE208"_s, u"KPII2023"_s));
    EXPECT_TRUE(indexNamed(u"KPII2023"_s, u"KPII20231"_s));
    // A name in lower or mixed case is the same name, kept as the catalogue holds it.
    EXPECT_TRUE(run(u"TABLE208"_s, u"kpii2023"_s));
    // This table does not exist yet, so mixed case is tried on creation too, while the call above
    // meets the existing KPII2023.
    EXPECT_TRUE(run(u"TABLE208"_s, u"Kpii2022"_s));
    EXPECT_TRUE(indexNamed(u"KPII2022"_s, u"KPII20221"_s));

    // The given name has no effect here: GSTS is made and XYZ is not.
    EXPECT_TRUE(run(u"TABLE151"_s, u"XYZ"_s));
    EXPECT_TRUE(exists(u"GSTS"_s));
    EXPECT_FALSE(exists(u"XYZ"_s));

    // The given name replaces the whole table name, but the columns keep their GRPRNLM_ prefix, as
    // the index columns below show.
    EXPECT_TRUE(run(u"TABLE822"_s, u"GRX"_s));
    EXPECT_FALSE(exists(u"GRPRNLM"_s));
    const auto siteIndex = indexNamed(u"GRX"_s, u"GRX1"_s);
    // Must be fatal, because the result is dereferenced in the next lines.
    ASSERT_TRUE(siteIndex);
    EXPECT_EQ(siteIndex->columns, u"GRPRNLM_RNL+GRPRNLM_DAT+AUTOID"_s);
    EXPECT_FALSE(siteIndex->unique);
    EXPECT_FALSE(siteIndex->primary);

    EXPECT_TRUE(run(u"TABLE511"_s));
    EXPECT_TRUE(indexNamed(u"DEPOZDOK"_s, u"DEPOZDOK1"_s));
    EXPECT_TRUE(run(u"TABLE512"_s, u"DEPOPDOK2023"_s));
    EXPECT_TRUE(indexNamed(u"DEPOPDOK2023"_s, u"DEPOPDOK20231"_s));
    EXPECT_TRUE(services().messages().shown.empty());

    // A name of blanks is no table name: refused, logged and shown, nothing made.
    const QStringList before = tableNames();
    // The messages were still empty just above, so the single one counted below comes from this
    // call.
    EXPECT_FALSE(run(u"TABLE207"_s, u"   "_s));
    EXPECT_EQ(tableNames(), before);
    EXPECT_TRUE(errorLog().contains("Table207"));
    EXPECT_EQ(services().messages().shown.size(), 1u);
}

// The starting rows belong to the creation of the table, not to its being empty.
TEST_P(FamilyTables, new_scale_goods_get_their_rows_once)
{
    ASSERT_TRUE(run(u"TABLE837"_s));
    // Ordering by AUTOID checks the order in which the rows were added as well as their contents.
    EXPECT_EQ(
        statementRows(db(), u"SELECT VAGADART_SIF, VAGADART_NAZ, VAGADART_JM, VAGADART_POR, "
                            "VAGADART_ZITO FROM VAGADART ORDER BY AUTOID"_s),
        (QStringList{u"1|Kukuruz vlažni|KG|P13|1"_s, u"2|Kukuruz suhi|KG|P13|1"_s,
                     u"3|Soja|KG|P13|1"_s, u"4|Uljana repica|KG|P13|1"_s, u"5|Pšenica|KG|P13|1"_s,
                     u"6|Tritikal|KG|P13|1"_s, u"7|Suncokret|KG|P13|1"_s, u"8|Ječam|KG|P13|1"_s}));
    // An existing table, even an emptied one, is never filled again.
    ASSERT_TRUE(tryExec(u"DELETE FROM VAGADART"_s));
    EXPECT_TRUE(run(u"TABLE837"_s));
    // The comparison takes a closer look at the existing table, and it must not bring the rows
    // back either.
    EXPECT_TRUE(TableByCode(db(), u"TABLE837"_s, QString(), comparing()));
    EXPECT_EQ(count(db(), u"VAGADART"_s), 0);
}

// A failed creation returns false for every table here, but only some definitions also warn the
// user; the others end silently. None of them writes to the error log.
TEST_P(FamilyTables, a_failed_creation_ends_by_the_tables_ending)
{
    struct Case
    {
        const char *code;
        const char *table;
        // True where the failure must show the warning, false where it must stay silent.
        bool warns;
    };
    const Case cases[] = {
        {"TABLE172", "DRNA", true},         {"TABLE821", "GRZRNL", true},
        {"TABLE861", "PRZZRNL2024", true},  {"TABLE862", "PRZPRNLS2024", true},
        {"TABLE863", "PRZPRNLP2024", true}, {"TABLE171", "DSTR", false},
        {"TABLE822", "GRPRNLM", false},     {"TABLE151", "GSTS", false},
        {"TABLE837", "VAGADART", false},
    };
    for (const auto &c : cases)
        blockName(QString::fromLatin1(c.table));
    // Read after all names are blocked, so anything logged by that preparation does not count
    // against the creations.
    const QByteArray logBefore = errorLog();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Each case must see only its own messages, or a warning from an earlier table would fail
        // a silent one.
        services().messages().shown.clear();
        EXPECT_FALSE(run(QString::fromLatin1(c.code)));
        EXPECT_FALSE(exists(QString::fromLatin1(c.table)));
        const QStringList expected =
            c.warns ? QStringList{u"Nije uspjelo kreiranje tabele!"_s} : QStringList{};
        EXPECT_EQ(services().messages().prompts(), expected);
        if (c.warns) {
            EXPECT_EQ(services().messages().shown[0].buttons, 48);
            EXPECT_EQ(services().messages().shown[0].title, programTitle());
        }
    }
    // Compared once for all cases. A blank table name, by contrast, is logged.
    EXPECT_EQ(errorLog(), logBefore);
}

// Inserts rows to see which keys are unique and which columns are required, as the database itself
// enforces them.
TEST_P(FamilyTables, keys_and_required_fields_accept_and_refuse_rows)
{
    for (const auto &code : {u"TABLE151"_s, u"TABLE263"_s, u"TABLE264"_s, u"TABLE266"_s,
                             u"TABLE834"_s, u"TABLE839"_s, u"TABLE511"_s, u"TABLE822"_s})
        ASSERT_TRUE(run(code)) << code.toStdString();
    // The engines may write dates differently, so the literal comes from the dialect of the
    // connection.
    const QString date = db().dialect().dateLiteral(QDate(2024, 3, 5));
    // %1 is the document number: 1 and 2 are both stored, and a second 1 is refused by the unique
    // key.
    const QString order = u"INSERT INTO SETZRN2024 (SETZRN_JED, SETZRN_ISP, SETZRN_RBR) "
                          "VALUES ('0001', 'SRN', %1)"_s;
    const QString line = u"INSERT INTO SETPRN2024 (SETPRN_JED, SETPRN_ISP, SETPRN_RBR, SETPRN_ART) "
                         "VALUES ('0001', 'SRN', 1, 'A1')"_s;
    // %1 takes further column names and %2 their values, so one template gives both a full row and
    // one with a required column left out. The purchase and deposit templates work the same way.
    const QString travel = u"INSERT INTO SETPPN2024 (SETPPN_JED, SETPPN_ISP, SETPPN_RBR, "
                           "SETPPN_POZ%1) VALUES ('0001', 'SPN', 1, 1%2)"_s;
    const QString purchase = u"INSERT INTO VAGAPOBR2024 (VAGAPOBR_JED, VAGAPOBR_ISP, "
                             "VAGAPOBR_RBR, VAGAPOBR_POZ%1) VALUES ('0001', 'OBR', 1, 1%2)"_s;
    const QString drying = u"INSERT INTO VAGAPOBS2024 (VAGAPOBS_JED, VAGAPOBS_ISP, "
                           "VAGAPOBS_RBR, VAGAPOBS_POZ) VALUES ('0001', 'OBS', 1, 1)"_s;
    const QString deposit = u"INSERT INTO DEPOZDOK (DEPOZDOK_JED, DEPOZDOK_ISP, DEPOZDOK_RBR%1) "
                            "VALUES ('0001', 'DUL', 1%2)"_s;
    const QString material = u"INSERT INTO GRPRNLM (GRPRNLM_RNL, GRPRNLM_DAT, GRPRNLM_ART) "
                             "VALUES ('RN-1', "_s +
                             date + u", 'A1')"_s;
    struct Case
    {
        QString sql;
        bool stored;
    };
    // The order matters, as the cases share their tables: the second 'S1' is refused only because
    // the first was stored. Leaving out SETPPN_DAN, VAGAPOBR_ODVJED or DEPOZDOK_DAT must refuse
    // the row, while a full purchase line is stored twice, since its key is not unique.
    const Case cases[] = {
        {u"INSERT INTO GSTS (GSTS_SIF, GSTS_NAZ) VALUES ('S1', 'Ivo')"_s, true},
        {u"INSERT INTO GSTS (GSTS_SIF, GSTS_NAZ) VALUES ('S1', 'Ana')"_s, false},
        {order.arg(1), true},
        {order.arg(2), true},
        {order.arg(1), false},
        {line, true},
        {line, true}, // the lines of one order share the key
        {travel.arg(u", SETPPN_DAN, SETPPN_DDN"_s, u", "_s + date + u", "_s + date), true},
        {travel.arg(u", SETPPN_DDN"_s, u", "_s + date), false},
        {purchase.arg(u", VAGAPOBR_ODVJED, VAGAPOBR_ODVISP"_s, u", '0001', 'ODV'"_s), true},
        {purchase.arg(u", VAGAPOBR_ODVJED, VAGAPOBR_ODVISP"_s, u", '0001', 'ODV'"_s), true},
        {purchase.arg(u", VAGAPOBR_ODVISP"_s, u", 'ODV'"_s), false},
        {drying, true},
        {drying, true},
        {deposit.arg(u", DEPOZDOK_DAT"_s, u", "_s + date), true},
        {u"INSERT INTO DEPOZDOK (DEPOZDOK_JED, DEPOZDOK_ISP, DEPOZDOK_RBR) VALUES ('0001', 'DUL', 2)"_s,
         false},
        {material, true},
        {material, true},
        {material, true},
    };
    // A refused statement just gives false, so the remaining cases still run.
    for (const auto &c : cases)
        EXPECT_EQ(tryExec(c.sql), c.stored) << c.sql.toStdString();
    // Three identical inserts leave three rows, because the index on this table is not unique.
    EXPECT_EQ(count(db(), u"GRPRNLM"_s), 3);
    EXPECT_EQ(count(db(), u"VAGAPOBS2024"_s), 2);
}

TEST_P(FamilyTables, a_customers_iban_is_unlimited_text)
{
    ASSERT_TRUE(run(u"TABLE154"_s));
    const TableStruct columns = columnsOf(u"GSST"_s);
    const auto iban = std::find_if(columns.cbegin(), columns.cend(),
                                   [](const auto &c) { return c.name == u"GSST_IBAN"_s; });
    // The iterator is dereferenced below, so a missing column has to stop the test here.
    ASSERT_NE(iban, columns.cend());
    EXPECT_EQ(iban->type, TypeCode::Memo);
    // A memo column carries no width, so its size is 0.
    EXPECT_EQ(iban->size, 0);

    // Two letters and 32 digits make 34 characters.
    const QString longest = u"HR"_s + QString(32, u'1'); // the longest IBAN
    // 300 characters are more than the 255 a text column may have, so only a memo column can give
    // them back whole.
    const QString longer = QString(300, u'7');
    {
        // The block ends the recordset before the rows are read back through a separate query.
        Recordset rs;
        ASSERT_TRUE(rs.open(db(), u"SELECT * FROM GSST"_s, {}, LockType::Optimistic));
        for (const auto &[code, value] : {std::pair{u"1"_s, longest}, std::pair{u"2"_s, longer}}) {
            ASSERT_TRUE(rs.addNew());
            ASSERT_TRUE(rs.setValue(u"GSST_SIF"_s, code));
            ASSERT_TRUE(rs.setValue(u"GSST_IBAN"_s, value));
            // Stores the row begun by addNew, so it has to come after both values are set.
            ASSERT_TRUE(rs.update());
        }
    }
    EXPECT_EQ(column(u"SELECT GSST_IBAN FROM GSST ORDER BY GSST_SIF"_s),
              (QStringList{longest, longer}));

    // A text column still needs a width of 1 to 255: the engine leaves any other out.
    for (const int width : {0, 256}) {
        const QString table = u"PROBA"_s + QString::number(width);
        // The creation itself still succeeds: the column with width 0 or 256 is dropped without an
        // error and only AUTOID remains, hence one column below.
        ASSERT_TRUE(db().DatabaseTable_Create(
            table,
            {{u"AUTOID"_s, TypeCode::Integer, 0, 0}, {u"PROBA_TXT"_s, TypeCode::Text, width, 2}},
            {}));
        EXPECT_EQ(columnsOf(table).size(), 1u) << width;
    }
}

TEST_P(FamilyTables, an_existing_book_is_compared_only_by_its_columns_and_types)
{
    // The tables below start from the registered definition and differ from it only by the change
    // each one makes.
    const TableDefinition *def = TableRegistry::instance().byCode(u"TABLE208"_s);
    ASSERT_TRUE(def);
    // Takes the definition's columns for the current engine, lets change edit them and creates the
    // table directly, so an existing table with a known difference is there before run is called.
    const auto make = [&](const QString &table, auto change) {
        TableStruct fields = definitionFields(*def, db().DatabaseProvider);
        change(fields);
        ASSERT_TRUE(db().DatabaseTable_Create(table, fields, {}));
    };
    // One defined column is missing: 79 of 80 remain, which the comparison must report.
    make(u"KPII2024"_s, [](TableStruct &fields) {
        std::erase_if(fields, [](const auto &f) { return f.name == u"KPII_FIN"_s; });
    });
    // An additional column and another width for KPII_TXT are both tolerated, because the defined
    // columns are all there with their types.
    make(u"KPII2023"_s, [](TableStruct &fields) {
        fields.push_back({u"KPII_DODATAK"_s, TypeCode::Text, 10, FieldAttr::Nullable});
        for (auto &f : fields)
            if (f.name == u"KPII_TXT"_s)
                f.size = 80;
    });

    EXPECT_TRUE(run(u"TABLE208"_s)); // without the comparison an existing table is used
    EXPECT_TRUE(services().messages().shown.empty());
    // The empty name stands for the default table, KPII2024, which lacks KPII_FIN; the call fails
    // and the message names that table.
    EXPECT_FALSE(TableByCode(db(), u"TABLE208"_s, QString(), comparing()));
    EXPECT_EQ(
        services().messages().prompts(),
        QStringList{
            u"Došlo je do promjene strukture tabele u bazi podataka!\r\nNaziv tabele: KPII2024"_s});
    // Cleared so that the next check speaks for KPII2023 alone.
    services().messages().shown.clear();
    EXPECT_TRUE(TableByCode(db(), u"TABLE208"_s, u"KPII2023"_s, comparing()));
    EXPECT_TRUE(services().messages().shown.empty());
    // Nothing is altered.
    EXPECT_EQ(columnsOf(u"KPII2024"_s).size(), 79u);
}

// Goes through the same pinned list as the creation test, so a definition added there is covered
// here as well.
TEST_P(FamilyTables, with_the_existence_check_off_nothing_is_touched)
{
    expectUntouchedWithCheckOff(kPinnedTables);
}

ZORVU_ENGINE_TESTS(FamilyTables);

} // namespace
