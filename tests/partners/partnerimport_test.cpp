/*
 * Checks the spreadsheet import of partners from the stored column definitions to the rows written
 * in the database. Definitions in DXLS say which sheet column feeds which PART field; a sheet is
 * loaded through them into a preview recordset, and importPartners writes that preview to the
 * partners and their addresses. The e-invoice recipients take a shorter path: they are read
 * straight from fixed sheet columns and matched to partners by OIB, with no definitions. Sheets
 * are built in memory, and results are mostly read back with SQL, so the checks see what reached
 * the tables.
 */
#include "partnersfixture.h"

#include <partners/engine/importdefinitions.h>
#include <partners/engine/partnerimport.h>

#include <common/engine/xlsxreader.h>

#include <core/engine/recordset.h>

#include <QSqlError>
#include <QSqlQuery>

using namespace zorvu;
using namespace zorvu::partners;
using namespace Qt::Literals::StringLiterals;

namespace {

class PartnerImportTest : public test::PartnersTest
{
protected:
    // Adds one definition for the table PART. The defaults suit a text field of 80 characters; a
    // test that depends on the length or on a numeric field passes its own type and size.
    void define(const QString &field, double ordinal, int type = 202, int size = 80)
    {
        // The column ordinal is bound before the field name, the reverse of the parameters of
        // define(), because the values must follow the column list of the statement.
        run(u"INSERT INTO DXLS (DXLS_TABLENAME, DXLS_XLSCOLUMN, DXLS_FIELDNAME, DXLS_FIELDTYPE, "
            "DXLS_FIELDSIZE, DXLS_FIELDADV) VALUES ('PART', ?, ?, ?, ?, '')"_s,
            {ordinal, field, type, size});
    }

    // Returns void because ASSERT_TRUE needs it. A failed open leaves only this helper, so the
    // calling test still runs on with a list that is not open.
    void openDefinitions(core::Recordset &list)
    {
        // Opened for writing, since renumbering and moving are given nothing but this recordset
        // and have to change the table through it.
        ASSERT_TRUE(list.open(db(), importDefinitionsStatement(),
                              importDefinitionsValues(u"PART"_s), core::LockType::Optimistic));
        // The result is not asserted, as one test opens the list while it has no rows yet.
        list.moveFirst();
    }

    // The column count is given apart from the rows, so a test can state a width without the sheet
    // working it out from the cells. Name and headings keep their defaults.
    static common::XlsxSheet sheet(const QList<QStringList> &rows, int columns)
    {
        common::XlsxSheet s;
        s.columnCount = columns;
        s.rows = rows;
        return s;
    }

    // Reads the definitions from the database again on every call, so a define() made between two
    // previews counts in the second. A failed read is handed on as the status of the preview.
    core::Status preview(core::Recordset &rs, const common::XlsxSheet &s)
    {
        const auto definitions = readImportDefinitions(db(), u"PART"_s);
        if (!definitions)
            return definitions.failure();
        return loadPartnerPreview(rs, definitions.value(), s);
    }
};

TEST_P(PartnerImportTest, definitions_fill_by_their_order_and_renumber_in_the_list_order)
{
    // The definitions go in out of order, as 7, 3 and 9. Sorted by ordinal they are PART_SIF,
    // PART_NAZ, PART_MJE and take the sheet columns 0, 1 and 2: the ordinal gives the rank, not
    // the position in the sheet. That is how K1, the first cell, becomes the code.
    make({"TABLE188", "TABLE103"});
    define(u"PART_NAZ"_s, 7);
    define(u"PART_SIF"_s, 3, 202, 10);
    define(u"PART_MJE"_s, 9, 202, 40);
    core::Recordset rs;
    ASSERT_TRUE(preview(rs, sheet({{u"K1"_s, u"Ime"_s, u"Zagreb"_s}}, 3)));
    ASSERT_TRUE(rs.moveFirst());
    EXPECT_EQ(rs.text(u"PART_SIF"_s) + u'|' + rs.text(u"PART_NAZ"_s) + u'|' +
                  rs.text(u"PART_MJE"_s),
              u"K1|Ime|Zagreb"_s);

    core::Recordset list;
    openDefinitions(list);
    // The highest ordinal is 9, so the proposal is 9 + 1 = 10, whatever gaps lie below it.
    EXPECT_EQ(proposedImportColumn(list), 10);
    ASSERT_TRUE(renumberImportDefinitions(list));
    // A separate query proves the new ordinals are stored: 3, 7 and 9 have become 0, 1 and 2 with
    // the order unchanged.
    EXPECT_EQ(rows(u"SELECT DXLS_FIELDNAME, DXLS_XLSCOLUMN FROM DXLS ORDER BY DXLS_XLSCOLUMN"_s),
              (QStringList{u"PART_SIF|0"_s, u"PART_NAZ|1"_s, u"PART_MJE|2"_s}));
}

TEST_P(PartnerImportTest, a_new_definition_proposes_the_next_ordinal)
{
    make({"TABLE188"});
    core::Recordset list;
    openDefinitions(list);
    EXPECT_EQ(proposedImportColumn(list), 0) << "an empty list";
    define(u"PART_NAZ"_s, 4);
    // The row was inserted past the open list, so the list has to run its query again before the
    // proposal can count it.
    ASSERT_TRUE(list.requery());
    EXPECT_EQ(proposedImportColumn(list), 5);
    define(u"PART_MJE"_s, 100);
    ASSERT_TRUE(list.requery());
    // After 100 the next ordinal would be 101, beyond the range, so the proposal falls back to 0
    // even though a row with a lower ordinal exists.
    EXPECT_EQ(proposedImportColumn(list), 0) << "past 100";
    // An empty result means the definition is accepted, so 0 is a valid ordinal and -1 is the
    // first value refused. The field named in a refusal is the control at fault.
    EXPECT_FALSE(validateImportDefinition(0, u"PART_NAZ"_s));
    EXPECT_EQ(validateImportDefinition(-1, u"PART_NAZ"_s)->field, u"cbox_dxls_xlscolumn"_s);
    EXPECT_EQ(validateImportDefinition(1, QString())->field, u"cbox_dxls_fieldname"_s);
}

TEST_P(PartnerImportTest, moving_swaps_the_assignment_and_keeps_the_ordinals)
{
    make({"TABLE188"});
    define(u"PART_SIF"_s, 1, 202, 10);
    define(u"PART_NAZ"_s, 2, 202, 80);
    core::Recordset list;
    openDefinitions(list);
    // True moves up, false moves down. The cursor stands on the first row after opening, so a move
    // up has nowhere to go and is reported as a value, not as a failure.
    auto moved = moveImportDefinition(list, true);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved.value(), DefinitionMove::AtEdge) << "the first row up";
    moved = moveImportDefinition(list, false);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved.value(), DefinitionMove::Moved);
    EXPECT_EQ(list.absolutePosition(), 2) << "the list follows the moved assignment";
    // PART_SIF with size 10 was on ordinal 1 and PART_NAZ with size 80 on ordinal 2. The name and
    // size change places together while the ordinals stay, so a field never ends up with the
    // length of its neighbour.
    EXPECT_EQ(rows(u"SELECT DXLS_XLSCOLUMN, DXLS_FIELDNAME, DXLS_FIELDSIZE FROM DXLS "
                   "ORDER BY DXLS_XLSCOLUMN"_s),
              (QStringList{u"1|PART_NAZ|80"_s, u"2|PART_SIF|10"_s}));
    // Depends on the cursor having followed the moved row to position 2; from position 1 this call
    // would swap the rows back.
    moved = moveImportDefinition(list, false);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved.value(), DefinitionMove::AtEdge) << "the last row down";
}

TEST_P(PartnerImportTest, a_preview_needs_the_code_and_cells_its_fields_can_take)
{
    make({"TABLE188"});
    define(u"PART_NAZ"_s, 1);
    core::Recordset none;
    // One definition meets one sheet column, so the width fits and the missing PART_SIF is the
    // reason left for the refusal.
    const core::Status noCode = preview(none, sheet({{u"A"_s}}, 1));
    ASSERT_FALSE(noCode);
    EXPECT_EQ(noCode.failure().userText,
              u"Definicija polja za import ne sadrži šifru partnera (PART_SIF)!"_s);

    define(u"PART_SIF"_s, 2, 202, 10);
    // A numeric field beside the two text fields: the cases below show that it takes "1" and
    // refuses "jedan". The three ordinals 1, 2 and 3 map the sheet as name, code, number.
    define(u"PART_VRS"_s, 3, 2, 0);
    // The limits are three defined columns and a code of 10 characters. K1234567890 has 11, so
    // that row is refused and not cut short.
    const struct
    {
        QList<QStringList> rows;
        int columns;
        bool loads;
    } cases[] = {
        {{{u"N"_s, u"K1"_s, u"1"_s}}, 3, true},
        {{{u"N"_s, u"K1"_s}}, 2, true},                   // fewer columns: the rest empty
        {{{u"N"_s, u"K1"_s, u"1"_s, u"x"_s}}, 4, false},  // one column more
        {{{u"N"_s, u"K1"_s, u"jedan"_s}}, 3, false},      // no number
        {{{u"N"_s, u"K1234567890"_s, u"1"_s}}, 3, false}, // longer than the code
    };
    for (const auto &c : cases) {
        core::Recordset rs;
        EXPECT_EQ(bool(preview(rs, sheet(c.rows, c.columns))), c.loads) << c.columns;
    }
}

TEST_P(PartnerImportTest, an_import_updates_mapped_fields_and_adds_new_partners_with_an_address)
{
    make({"TABLE188", "TABLE103", "TABLE131"});
    define(u"PART_SIF"_s, 0, 202, 10);
    define(u"PART_NAZ"_s, 1, 202, 80);
    define(u"PART_MJE"_s, 2, 202, 40);
    // P1 exists beforehand with a description that no definition maps and with an address of its
    // own under 002. Both must outlast the import.
    partner(u"P1"_s, u"Stari"_s, 1, 0, u"opis ostaje"_s);
    run(u"INSERT INTO DAOT (DAOT_PAR, DAOT_SIF, DAOT_NAZ) VALUES ('P1', '002', 'Skladište')"_s);
    const common::XlsxSheet book =
        sheet({{u"P1"_s, u"Novi"_s, u"Split"_s}, {u"P2"_s, u"O'Brien"_s, u"Zadar"_s}}, 3);
    // The second pass finds P2 already there and has to take the update path. If it added again,
    // P2 would show a second address or a failure would be counted.
    for (int pass = 0; pass < 2; ++pass) {
        core::Recordset rs;
        ASSERT_TRUE(preview(rs, book));
        const ImportOutcome outcome = importPartners(db(), rs);
        EXPECT_EQ(outcome.failed, 0) << outcome.failures.join(u'\n').toStdString();
    }
    // The quote in O'Brien reaches the table unchanged, and P1 gets the new name and place but
    // keeps its unmapped PART_OPI.
    EXPECT_EQ(rows(u"SELECT PART_SIF, PART_NAZ, PART_MJE, PART_OPI FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P1|Novi|Split|opis ostaje"_s, u"P2|O'Brien|Zadar|"_s}));
    EXPECT_EQ(rows(u"SELECT DAOT_PAR, DAOT_SIF, DAOT_NAZ, DAOT_MJE FROM DAOT "
                   "ORDER BY DAOT_PAR, DAOT_SIF"_s),
              (QStringList{u"P1|002|Skladište|"_s, u"P2|001|O'Brien|Zadar"_s}))
        << "one address for the new partner, none for one that has its own";
    // The count comes from the number given, not from the list of failures: 2 is printed although
    // the list is empty.
    EXPECT_EQ(importOutcomeText({2, {}}, u"Uvoz podataka uspješno završen!"_s,
                                u"Uvoz podataka završen s greškama!"_s),
              u"Uvoz podataka završen s greškama!\r\nBroj neuspjelih: 2"_s);
}

TEST_P(PartnerImportTest, recipients_mark_every_partner_of_their_oib)
{
    make({"TABLE103"});
    for (const char *code : {"A", "B", "C", "D"})
        partner(QString::fromLatin1(code));
    run(u"UPDATE PART SET PART_OIB = '12345678903' WHERE PART_SIF IN ('A', 'B')"_s);
    // C already has an e-mail address of its own, which the import must leave alone while it fills
    // the separate e-invoice address.
    run(u"UPDATE PART SET PART_OIB = '69435151530', PART_EMA = 'stari@firma.hr' "
        "WHERE PART_SIF = 'C'"_s);
    run(u"UPDATE PART SET PART_OIB = '11111111119' WHERE PART_SIF = 'D'"_s);
    // 290 characters plus the 9 of "@firma.hr" make 299, more than the 255 that are stored.
    const QString longMail = QString(290, u'x') + u"@firma.hr"_s;
    const QList<QStringList> sheetRows{
        {u"1"_s, u"12345678903"_s, u"Dva"_s, u"dva@firma.hr"_s, u"aktivan"_s},
        {u"2"_s, u"69435151530"_s, u"Tri"_s, longMail, u""_s},
        {u"3"_s, u"11111111119"_s, u"Los"_s, u"a@b..hr"_s, u""_s},
        {u"4"_s, u"11111111119"_s, u"Los"_s, u"a@b.hr."_s, u""_s},
        {u"5"_s, u" 12345678903"_s, u"Razmak"_s, u"razmak@firma.hr"_s, u""_s},
    };
    // Reading the sheet drops nothing: all five rows become recipients, and unusable ones are
    // passed over later, during the import.
    const QList<EInvoiceRecipient> recipients = eInvoiceRecipients(sheet(sheetRows, 5));
    ASSERT_EQ(recipients.size(), 5);
    EXPECT_EQ(recipients.at(0).name, u"Dva"_s);
    const ImportOutcome outcome = importEInvoiceRecipients(db(), recipients);
    // Rows with a malformed address or an unmatched OIB are skipped without being counted as
    // failures.
    EXPECT_EQ(outcome.failed, 0) << outcome.failures.join(u'\n').toStdString();
    EXPECT_EQ(
        rows(u"SELECT PART_SIF, COALESCE(PART_ERACUN, 0), PART_ERACUNEMAIL, PART_EMA FROM PART "
             "WHERE PART_SIF IN ('A', 'B', 'D') ORDER BY PART_SIF"_s),
        (QStringList{u"A|1|dva@firma.hr|dva@firma.hr"_s, u"B|1|dva@firma.hr|dva@firma.hr"_s,
                     u"D|0||"_s}));
    EXPECT_EQ(rows(u"SELECT PART_ERACUNEMAIL, PART_EMA FROM PART WHERE PART_SIF = 'C'"_s),
              QStringList{longMail.left(255) + u"|stari@firma.hr"_s});
}

// A row the database refuses (here a second partner of a name made unique) is counted and
// logged, leaves nothing of itself behind, and the rows after it are still written.
TEST_P(PartnerImportTest, a_refused_row_is_counted_and_the_import_goes_on)
{
    make({"TABLE188", "TABLE103", "TABLE131"});
    // Runs schema statements directly on the connection and shows the database's own error. The
    // ASSERT leaves only the lambda, so the test itself goes on after a failure.
    const auto ddl = [this](const QString &sql) {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    };
    ddl(u"CREATE UNIQUE INDEX PART_TEST_NAZ ON PART (PART_NAZ)"_s);
    define(u"PART_SIF"_s, 0, 202, 10);
    define(u"PART_NAZ"_s, 1, 202, 80);
    core::Recordset rs;
    ASSERT_TRUE(
        preview(rs, sheet({{u"P1"_s, u"Isti"_s}, {u"P2"_s, u"Isti"_s}, {u"P3"_s, u"Treći"_s}}, 2)));
    const ImportOutcome partners = importPartners(db(), rs);
    EXPECT_EQ(partners.failed, 1);
    ASSERT_EQ(partners.failures.size(), 1);
    EXPECT_TRUE(partners.failures.first().startsWith(u"P2"_s))
        << partners.failures.first().toStdString();
    EXPECT_EQ(rows(u"SELECT PART_SIF FROM PART ORDER BY PART_SIF"_s),
              (QStringList{u"P1"_s, u"P3"_s}));
    // P2 has no address either, so the partner and its address stand or fall together.
    EXPECT_EQ(rows(u"SELECT DAOT_PAR FROM DAOT ORDER BY DAOT_PAR"_s),
              (QStringList{u"P1"_s, u"P3"_s}));

    // Recipients: the two partners of one OIB cannot both take the address, so neither
    // keeps it; the next row is still imported.
    ddl(u"CREATE UNIQUE INDEX PART_TEST_ERACUN ON PART (PART_ERACUNEMAIL) "
        "WHERE PART_ERACUN = 1"_s);
    // Has no WHERE on purpose of the setup: PART holds just P1 and P3 here, and both get the
    // shared OIB. It must run before P4 is inserted, or P4 would get it too.
    run(u"UPDATE PART SET PART_OIB = '12345678903'"_s);
    run(u"INSERT INTO PART (PART_SIF, PART_NAZ, PART_OIB) VALUES ('P4', 'Četvrti', "
        "'69435151530')"_s);
    const ImportOutcome recipients = importEInvoiceRecipients(
        db(), eInvoiceRecipients(sheet({{u"1"_s, u"12345678903"_s, u"A"_s, u"isti@firma.hr"_s},
                                        {u"2"_s, u"69435151530"_s, u"B"_s, u"drugi@firma.hr"_s}},
                                       4)));
    // The recipient counts as one failure although two partners were to be changed. P1 shows 0
    // afterwards, so a change already made for the same OIB is undone with the refused one.
    EXPECT_EQ(recipients.failed, 1);
    EXPECT_EQ(rows(u"SELECT PART_SIF, COALESCE(PART_ERACUN, 0), PART_ERACUNEMAIL FROM PART "
                   "ORDER BY PART_SIF"_s),
              (QStringList{u"P1|0|"_s, u"P3|0|"_s, u"P4|1|drugi@firma.hr"_s}));
    EXPECT_EQ(importOutcomeText(recipients, u"Uvoz podataka uspješno završen!"_s,
                                u"Uvoz podataka završen s greškama!"_s),
              u"Uvoz podataka završen s greškama!\r\nBroj neuspjelih: 1"_s);
}

ZORVU_ENGINE_TESTS(PartnerImportTest);

} // namespace
