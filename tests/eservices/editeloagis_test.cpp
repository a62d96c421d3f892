/*
 * Fills an e-invoice model and an in-memory table of lines, has them written as an OAGIS invoice
 * or shipment file, and reads the XML back to compare its elements. SetUp gives the model, the
 * settings and the lookup tables a common start; a test then adds lines with invoiceLines() or
 * shipmentLines(), changes single values and calls invoice() or shipment(), which write edi.xml
 * and return it parsed. The model and the settings are shared by the calls within one test, so a
 * change stays in force until it is overwritten. A separate test at the end checks how the
 * settings are taken from the open company.
 */
#include <eservices/engine/editeloagis.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include "xmlreadback.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

using xmltest::Element;
using xmltest::ReadBack;

// These prefixes end in a slash so that a test can append the rest of an element's path; the
// parent element itself has to be asked for without the slash.
const QString OagisHeader = u"ShowInvoice/DataArea/Invoice/Header/"_s;
const QString OagisLine = u"ShowInvoice/DataArea/Invoice/Line/"_s;
const QString OagisUnit = u"ShowShipment/DataArea/Shipment/ShipUnit/ShipmentInventoryItem/"_s;

class EditelOagis : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tables have to exist before the rows below go in: the writers look up the tax group
        // in DPOR and the article's EAN in DART.
        for (const char16_t *code : {u"TABLE123", u"TABLE124"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(),
                                            schema::TableRunSettings{}));
        // Group 25 has a single rate, while group 28 is made of 25 and 3. Only for the second do
        // the combined rate and its first part differ, which the test of the consumption tax
        // setting needs.
        exec(db(), u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1, DPOR_SP2, DPOR_ERACUNTKI1) "
                   "VALUES ('25', 25, 0, 'S')"_s);
        exec(db(), u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1, DPOR_SP2, DPOR_ERACUNTKI1) "
                   "VALUES ('28', 25, 3, 'S')"_s);
        // A1 is the one article with an EAN; other codes used in the lines, such as X9, have no
        // row here.
        exec(db(), u"INSERT INTO DART (DART_SIF, DART_EAN) VALUES ('A1', '3856000000015')"_s);
        m_settings.workingYear = 2024;
        m_settings.homeCurrency = u"EUR"_s;
        // A fixed clock given in UTC, so the expected local time, 11:00 with offset +01:00 in
        // January, shows that the writer converts it.
        m_settings.now = QDateTime(QDate(2024, 1, 15), QTime(10, 0), QTimeZone::utc());
        m_doc.ERacun_xmlfile_path(m_out.path());
        m_doc.ERacun_xmlfile_name(u"edi.xml"_s);
        m_doc.ERacun_racun_broj(u"7-P1-1"_s);
        m_doc.ERacun_racun_datum(u"2024-01-15"_s);
        m_doc.ERacun_dobavljac_gln(u"3850000000001"_s);
        // The ampersand here and the angle brackets in the buyer's name would break the XML if
        // they were written unescaped.
        m_doc.ERacun_dobavljac_naziv(u"A&B d.o.o."_s);
        m_doc.ERacun_dobavljac_oib(u"12345678903"_s);
        m_doc.ERacun_kupac_gln(u"3850000000002"_s);
        m_doc.ERacun_kupac_naziv(u"Kupac <K>"_s);
        m_doc.ERacun_kupac_oib(u"11111111119"_s);
        m_doc.ERacun_primatelj_gln(u"3850000000003"_s);
        m_doc.ERacun_racun_oznoper(u"Operater"_s);
        // The result of parse() is dereferenced unchecked, here and in the line builders, so the
        // amounts given in these tests must be well-formed numbers.
        m_doc.ERacun_racun_uk_vbp(*core::Money::parse(u"100.00"_s));
        m_doc.ERacun_racun_uk_vpn(*core::Money::parse(u"0.50"_s));
        m_doc.ERacun_racun_uk_vsp(*core::Money::parse(u"128.00"_s));
    }

    // Invoice lines: kind, position, article, group, rate, quantity, net, tax, gross.
    void invoiceLines(std::initializer_list<std::array<const char16_t *, 9>> rows)
    {
        // Each call starts a new table. Its fields are declared before openInMemory() and its rows
        // added after it, each row between addNew() and update().
        m_lines = std::make_unique<core::Recordset>();
        for (const char16_t *name :
             {u"PPRO_VP", u"PPRO_ART", u"PPRO_NART", u"PPRO_JART", u"PPRO_POR"})
            ASSERT_TRUE(m_lines->appendField(QString::fromUtf16(name), 202, 25));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_POZ"_s, 3));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_STP"_s, 4));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_KOL"_s, 5));
        for (const char16_t *name : {u"PPRO_CBP", u"PPRO_VBP", u"PPRO_IP", u"PPRO_VSP"})
            ASSERT_TRUE(m_lines->appendField(QString::fromUtf16(name), 6));
        ASSERT_TRUE(m_lines->openInMemory());
        for (const auto &r : rows) {
            ASSERT_TRUE(m_lines->addNew());
            const auto money = [](const char16_t *t) {
                return QVariant::fromValue(*core::Money::parse(QString::fromUtf16(t)));
            };
            // PPRO_CBP and PPRO_VBP both take the net column r[6], so the quantity does not enter
            // the net amount: a row with quantity 2.005 and net 10.005 keeps 10.005.
            const std::pair<const char16_t *, QVariant> values[] = {
                {u"PPRO_VP", QString::fromUtf16(r[0])},
                {u"PPRO_POZ", QString::fromUtf16(r[1]).toInt()},
                {u"PPRO_ART", QString::fromUtf16(r[2])},
                {u"PPRO_NART", u"Roba & co"_s},
                {u"PPRO_JART", u"KOM"_s},
                {u"PPRO_POR", QString::fromUtf16(r[3])},
                {u"PPRO_STP", QString::fromUtf16(r[4]).toFloat()},
                {u"PPRO_KOL", QString::fromUtf16(r[5]).toDouble()},
                {u"PPRO_CBP", money(r[6])},
                {u"PPRO_VBP", money(r[6])},
                {u"PPRO_IP", money(r[7])},
                {u"PPRO_VSP", money(r[8])},
            };
            for (const auto &[name, value] : values)
                ASSERT_TRUE(m_lines->setValue(QString::fromUtf16(name), value));
            ASSERT_TRUE(m_lines->update());
        }
        // The model gets a bare pointer, handed over once the rows are complete; m_lines remains
        // the owner.
        m_doc.ERacun_racun_ppoz(m_lines.get());
    }

    // Delivery lines: kind, article, quantity, value, lot number, lot date.
    void shipmentLines(std::initializer_list<std::array<const char16_t *, 6>> rows)
    {
        m_lines = std::make_unique<core::Recordset>();
        // The lot date POTP_A03 is a text field like the lot number, so a row can hold something
        // that is no date at all.
        for (const char16_t *name :
             {u"POTP_VP", u"POTP_ART", u"POTP_NART", u"POTP_JART", u"POTP_A01", u"POTP_A03"})
            ASSERT_TRUE(m_lines->appendField(QString::fromUtf16(name), 202, 25));
        ASSERT_TRUE(m_lines->appendField(u"POTP_KOL"_s, 5));
        ASSERT_TRUE(m_lines->appendField(u"POTP_VBP"_s, 6));
        ASSERT_TRUE(m_lines->openInMemory());
        for (const auto &r : rows) {
            ASSERT_TRUE(m_lines->addNew());
            const std::pair<const char16_t *, QVariant> values[] = {
                {u"POTP_VP", QString::fromUtf16(r[0])},
                {u"POTP_ART", QString::fromUtf16(r[1])},
                {u"POTP_NART", u"Roba"_s},
                {u"POTP_JART", u"KOM"_s},
                {u"POTP_KOL", QString::fromUtf16(r[2]).toDouble()},
                {u"POTP_VBP", QVariant::fromValue(*core::Money::parse(QString::fromUtf16(r[3])))},
                {u"POTP_A01", QString::fromUtf16(r[4])},
                {u"POTP_A03", QString::fromUtf16(r[5])},
            };
            for (const auto &[name, value] : values)
                ASSERT_TRUE(m_lines->setValue(QString::fromUtf16(name), value));
            ASSERT_TRUE(m_lines->update());
        }
        m_doc.ERacun_racun_ppoz(m_lines.get());
    }

    // Gives empty bytes when the file is absent or cannot be read, so the test then fails on the
    // parsed content and not here.
    QByteArray written()
    {
        QFile file(m_out.filePath(u"edi.xml"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes and parses anew on each call, which lets a test change the model or the settings in
    // between. A failed write is reported with its detail, but the test goes on.
    ReadBack invoice()
    {
        const core::Status status = writeEditelInvoice(m_doc, m_settings, &db());
        EXPECT_TRUE(status) << status.failure().detail.toStdString();
        return ReadBack(written());
    }
    ReadBack shipment()
    {
        const core::Status status = writeEditelDesadv(m_doc, m_settings, &db());
        EXPECT_TRUE(status) << status.failure().detail.toStdString();
        return ReadBack(written());
    }

    SyLibEDokument m_doc;
    OagisSettings m_settings;
    // Owns the table whose bare pointer the model was given, so it must live as long as anything
    // is written from m_doc. A second call of a line builder frees the former table before the
    // model gets the new pointer.
    std::unique_ptr<core::Recordset> m_lines;
    QTemporaryDir m_out;
};

TEST_P(EditelOagis, the_invoice_holds_its_header_parties_and_totals_escaped)
{
    // The first argument is the index the array starts from, and the tax line numbers follow it: 1
    // and 2 here, 0 in the next test. The three arrays run in parallel, one entry for each rate.
    m_doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s, u"13"_s}));
    m_doc.ERacun_racun_pdv_osnovica(EArray(1, {u"80.00"_s, u"20.00"_s}));
    m_doc.ERacun_racun_pdv_iznos(EArray(1, {u"20.00"_s, u"2.60"_s}));
    m_doc.ERacun_racun_dnar(QString());
    m_doc.ERacun_racun_dotp(u"2024-01-14"_s);
    // The table is open but has no rows, which tests the header alone and gives the count of 0
    // lines at the end.
    invoiceLines({});
    const ReadBack r = invoice();
    ASSERT_TRUE(r.wellFormed());
    // The prefix of the last step in the path decides the expected namespace: agr:OIB belongs to
    // the agr one, and a name without that prefix to the OAGIS one, even below an agr element.
    for (const Element &e : r.elements())
        EXPECT_EQ(e.ns, e.path.section(u'/', -1).startsWith(u"agr:"_s) ? DefaultAgrNamespace
                                                                       : DefaultOagisNamespace)
            << e.path.toStdString();
    EXPECT_EQ(r.text(u"ShowInvoice/ApplicationArea/CreationDateTime"_s),
              u"2024-01-15T11:00:00+01:00"_s);
    // A date without a time is written as midnight with the local offset.
    EXPECT_EQ(r.text(OagisHeader + u"DocumentDateTime"_s), u"2024-01-15T00:00:00+01:00"_s);
    // The supplier reads back as it was given.
    EXPECT_EQ(r.text(OagisHeader + u"Parties/SupplierParty/Name"_s), u"A&B d.o.o."_s);
    EXPECT_EQ(r.text(OagisHeader + u"Parties/BillToParty/Name"_s), u"Kupac <K>"_s);
    // The whole list is compared in order, so an element that is added, lost or moved fails the
    // test.
    EXPECT_EQ(r.below(OagisHeader + u"Parties/SupplierParty"_s),
              (QStringList{
                  u"PartyId"_s, u"PartyId/Id"_s, u"Name"_s, u"TaxId"_s, u"Addresses"_s,
                  u"Addresses/PrimaryAddress"_s, u"Addresses/PrimaryAddress/AddressLine"_s,
                  u"Addresses/PrimaryAddress/City"_s, u"Addresses/PrimaryAddress/Country"_s,
                  u"Addresses/PrimaryAddress/PostalCode"_s, u"Addresses/PrimaryAddress/UserArea"_s,
                  u"Addresses/PrimaryAddress/UserArea/agr:CountryCode"_s, u"UserArea"_s,
                  u"UserArea/agr:OIB"_s, u"Contacts"_s, u"Contacts/AccountingContact"_s,
                  u"Contacts/AccountingContact/Person"_s,
                  u"Contacts/AccountingContact/Person/PersonName"_s,
                  u"Contacts/AccountingContact/Person/PersonName/FormattedName"_s}));
    for (const QString &bare : {u"ShipFromParty"_s, u"ShipToParty"_s, u"RemitToParty"_s})
        EXPECT_FALSE(r.below(OagisHeader + u"Parties/"_s + bare).contains(u"TaxId"_s))
            << bare.toStdString();
    EXPECT_EQ(r.texts(OagisHeader + u"Parties/SoldToParty/UserArea/agr:OIB"_s),
              QStringList{u"11111111119"_s});
    // This is 128.00 - 100.00 - 0.50 from the totals set in SetUp, not the 22.60 that the two
    // amounts of the breakdown add up to.
    EXPECT_EQ(r.text(OagisHeader + u"TotalTax"_s), u"27.50"_s);
    EXPECT_EQ(r.attributes(OagisHeader + u"TotalTax"_s, u"currency"_s), QStringList{u"EUR"_s});
    EXPECT_EQ(r.texts(OagisHeader + u"Tax/LineNumber"_s), (QStringList{u"1"_s, u"2"_s}));
    EXPECT_EQ(r.texts(OagisHeader + u"Tax/Description"_s),
              (QStringList{u"PDV stopa 25"_s, u"PDV stopa 13"_s}));
    // An empty order date leaves out its reference's date; the delivery note's stays.
    EXPECT_EQ(
        r.count(OagisHeader + u"DocumentReferences/PurchaseOrderDocumentReference/DocumentDate"_s),
        0);
    // Unlike DocumentDateTime above, this midnight is written with Z and not with the local
    // offset.
    EXPECT_EQ(r.text(OagisHeader + u"DocumentReferences/ReceiptDocumentReference/DocumentDate"_s),
              u"2024-01-14T00:00:00Z"_s);
    EXPECT_EQ(r.count(u"ShowInvoice/DataArea/Invoice/Line"_s), 0);
}

TEST_P(EditelOagis, type_currency_and_breakdown_follow_their_rules)
{
    invoiceLines({});
    // Of these types only 381 makes a credit note. The currency follows the working year: 2022
    // gives HRK although the home currency is set to EUR, and the later years give the home
    // currency.
    const struct
    {
        const char16_t *type;
        int year;
        const char16_t *expectedType, *currency;
    } cases[] = {
        {u"381", 2023, u"Credit", u"EUR"},
        {u"380", 2022, u"Debit", u"HRK"},
        {u"383", 2024, u"Debit", u"EUR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.type).toStdString());
        m_doc.ERacun_racun_tip(QString::fromUtf16(c.type));
        m_settings.workingYear = c.year;
        const ReadBack r = invoice();
        EXPECT_EQ(r.text(OagisHeader + u"Type"_s), QString::fromUtf16(c.expectedType));
        // Checks every element that carries a currency, so no amount can keep a different one from
        // the rest of the document.
        for (const Element &e : r.elements()) {
            if (e.attributes.hasAttribute(u"currency"_s)) {
                EXPECT_EQ(e.attributes.value(u"currency"_s).toString(),
                          QString::fromUtf16(c.currency))
                    << e.path.toStdString();
            }
        }
    }
    // An empty breakdown writes no header tax; one from 0 numbers from 0.
    EXPECT_EQ(invoice().count(OagisHeader + u"Tax"_s), 0);
    m_doc.ERacun_racun_pdv_stopa(EArray(0, {u"25"_s}));
    m_doc.ERacun_racun_pdv_osnovica(EArray(0, {u"100.00"_s}));
    m_doc.ERacun_racun_pdv_iznos(EArray(0, {u"25.00"_s}));
    EXPECT_EQ(invoice().texts(OagisHeader + u"Tax/LineNumber"_s), QStringList{u"0"_s});
    // A breakdown held as numbers, as the received-invoice reader and the tax split keep it.
    const auto money = [](const char16_t *t) {
        return QVariant::fromValue(*core::Money::parse(QString::fromUtf16(t)));
    };
    // Both rates can be held exactly in a float, 5.5 included, so their text has no tail of stray
    // digits. They are written as they are, 25 and not 25.00.
    m_doc.ERacun_racun_pdv_stopa(EArray(0, {25.0f, 5.5f}));
    m_doc.ERacun_racun_pdv_osnovica(EArray(0, {money(u"80.00"), money(u"20.005")}));
    m_doc.ERacun_racun_pdv_iznos(EArray(0, {money(u"20.00"), money(u"1.10")}));
    const ReadBack r = invoice();
    // Money keeps the third decimal of 20.005; the rounding to 20.01 happens when the amount is
    // written.
    EXPECT_EQ(r.texts(OagisHeader + u"Tax/TaxBaseAmount"_s), (QStringList{u"80.00"_s, u"20.01"_s}));
    EXPECT_EQ(r.texts(OagisHeader + u"Tax/TaxAmount"_s), (QStringList{u"20.00"_s, u"1.10"_s}));
    EXPECT_EQ(r.texts(OagisHeader + u"Tax/PercentQuantity"_s), (QStringList{u"25"_s, u"5.5"_s}));
    EXPECT_EQ(r.texts(OagisHeader + u"Tax/Description"_s),
              (QStringList{u"PDV stopa 25"_s, u"PDV stopa 5.5"_s}));
}

TEST_P(EditelOagis, invoice_lines_skip_text_lines_and_settle_the_rate)
{
    // The rows differ in what can be looked up: the first has a known article and group, the
    // second is a text line, the third has an article without an EAN in the combined group, and
    // the fourth has a group that DPOR does not hold, with a negative amount.
    invoiceLines({{u"R", u"1", u"A1", u"25", u"25", u"2.005", u"10.005", u"2.50", u"12.51"},
                  {u"T", u"2", u"", u"", u"0", u"0", u"0", u"0", u"0"},
                  {u"R", u"3", u"X9", u"28", u"28", u"1", u"100.00", u"28.00", u"128.00"},
                  {u"R", u"4", u"A1", u"99", u"5.5", u"1", u"-1.125", u"0", u"0"}});
    ReadBack r = invoice();
    // The numbers come from the rows' own positions, so the skipped text line leaves a gap and the
    // rest are not renumbered.
    EXPECT_EQ(r.texts(OagisLine + u"LineNumber"_s), (QStringList{u"1"_s, u"3"_s, u"4"_s}));
    // For X9 the element is still written, only empty, which keeps the list at one entry for each
    // line.
    EXPECT_EQ(r.texts(OagisLine + u"OrderItem/ItemIds/ItemId/EANUCC13"_s),
              (QStringList{u"3856000000015"_s, QString(), u"3856000000015"_s}));
    // Group 99 has no row in DPOR, so its code is empty, and the rate checked below is the row's
    // own 5.5.
    EXPECT_EQ(r.texts(OagisLine + u"Tax/TaxCode"_s), (QStringList{u"S"_s, u"S"_s, QString()}));
    // Amounts and quantities with two decimals, halves away from zero; the rate as it is.
    EXPECT_EQ(r.texts(OagisLine + u"ExtendedPrice"_s),
              (QStringList{u"10.01"_s, u"100.00"_s, u"-1.13"_s}));
    // The double nearest to 2.005 lies slightly below it, so rounding the binary value directly
    // would give 2.00; the expected 2.01 needs the decimal value to be rounded.
    EXPECT_EQ(r.texts(OagisLine + u"ItemQuantity"_s),
              (QStringList{u"2.01"_s, u"1.00"_s, u"1.00"_s}));
    EXPECT_EQ(r.texts(OagisLine + u"Tax/PercentQuantity"_s),
              (QStringList{u"25"_s, u"28"_s, u"5.5"_s}));
    EXPECT_EQ(r.texts(OagisLine + u"OrderItem/Description"_s).value(0), u"Roba & co"_s);
    EXPECT_EQ(r.attributes(OagisLine + u"Price/PerQuantity"_s, u"uom"_s).value(0), u"KOM"_s);

    // Keeping the consumption tax, the 25 + 3 group shows its VAT rate and the whole tax.
    m_settings.keepsConsumptionTax = true;
    r = invoice();
    // Only the third line's group changes, from the combined 28 to its first part, 25. The unknown
    // group still shows the row's own rate.
    EXPECT_EQ(r.texts(OagisLine + u"Tax/PercentQuantity"_s),
              (QStringList{u"25"_s, u"25"_s, u"5.5"_s}));
    EXPECT_EQ(r.texts(OagisLine + u"Tax/TaxAmount"_s).value(1), u"28.00"_s);
}

TEST_P(EditelOagis, the_shipment_writes_its_lots_and_the_local_offset)
{
    // The first row has no lot number and a date text that cannot be read, the second is a text
    // line that must not appear, and the third has both a lot number and a date.
    shipmentLines({{u"R", u"A1", u"3", u"30.00", u"", u"abc"},
                   {u"T", u"", u"0", u"0", u"", u""},
                   {u"R", u"B2", u"1.5", u"15.00", u"L-7", u"01.03.2025"}});
    // The same wall-clock time on a summer and a winter day must get different offsets, so the
    // offset has to be worked out from the date and cannot be a constant.
    const struct
    {
        QDate date;
        const char16_t *expected;
    } clocks[] = {{QDate(2024, 7, 15), u"2024-07-15T10:00:00+02:00"},
                  {QDate(2024, 1, 15), u"2024-01-15T10:00:00+01:00"}};
    for (const auto &c : clocks) {
        // The clock already carries the Zagreb zone, so the hour stays at 10:00, whereas the UTC
        // clock from SetUp would be shifted.
        m_settings.now =
            QDateTime(c.date, QTime(10, 0), QTimeZone(QByteArrayLiteral("Europe/Zagreb")));
        const ReadBack r = shipment();
        ASSERT_TRUE(r.wellFormed());
        EXPECT_EQ(r.text(u"ShowShipment/ApplicationArea/CreationDateTime"_s),
                  QString::fromUtf16(c.expected));
        EXPECT_EQ(r.text(u"ShowShipment/DataArea/Shipment/Header/ActualShippedDateTime"_s),
                  QString::fromUtf16(c.expected));
    }
    // The loop leaves the January clock in the settings, and this document is written with it.
    const ReadBack r = shipment();
    EXPECT_EQ(r.count(u"ShowShipment/ApplicationArea/Signature"_s), 0);
    EXPECT_EQ(r.text(u"ShowShipment/DataArea/Shipment/Header/Parties/SupplierParty/Name"_s),
              u"A&B d.o.o."_s);
    EXPECT_EQ(r.texts(OagisUnit + u"ItemIds/ItemId/Id"_s), (QStringList{u"A1"_s, u"B2"_s}));
    EXPECT_EQ(r.texts(OagisUnit + u"ItemQuantity"_s), (QStringList{u"3.00"_s, u"1.50"_s}));
    // Both lines have their lot, the first an empty one.
    EXPECT_EQ(
        r.below(u"ShowShipment/DataArea/Shipment/ShipUnit/ShipmentInventoryItem/LotSerial"_s, 0),
        QStringList{u"Lot"_s});
    // One text for two lots: the first line's empty number writes no LotId at all, so L-7 belongs
    // to the second line.
    EXPECT_EQ(r.texts(OagisUnit + u"LotSerial/Lot/LotId"_s), QStringList{u"L-7"_s});
    // The text 01.03.2025 is read day first, as 1 March, and written as local midnight with the
    // winter offset.
    EXPECT_EQ(r.texts(OagisUnit + u"LotSerial/Lot/To"_s),
              QStringList{u"2025-03-01T00:00:00+01:00"_s});
}

TEST_P(EditelOagis, failures_are_reported_and_leave_no_file)
{
    invoiceLines({{u"R", u"1", u"A1", u"25", u"25", u"1", u"1.00", u"0.25", u"1.25"}});
    // The folder nema was never created, so the writer has nowhere to put the file.
    m_doc.ERacun_xmlfile_path(m_out.filePath(u"nema"_s));
    EXPECT_FALSE(writeEditelInvoice(m_doc, m_settings, &db()));
    m_doc.ERacun_xmlfile_path(m_out.path());
    // The path is valid again by now, so this second failure can come only from the article lookup
    // that has lost its table.
    exec(db(), u"DROP TABLE DART"_s);
    EXPECT_FALSE(writeEditelInvoice(m_doc, m_settings, &db()));
    // No write succeeds in this test, so a file found here could only be left over from one of the
    // failed attempts.
    EXPECT_FALSE(QFile::exists(m_out.filePath(u"edi.xml"_s)));
    // The model's own writer answers false when it could not write.
    EXPECT_FALSE(m_doc.ERacun_EditelERacun_CreateInvoiceXml());
}

ZORVU_ENGINE_TESTS(EditelOagis);

TEST(EditelOagisSettings, the_writers_read_the_open_companys_year_currency_and_tax_setting)
{
    test::TestServices services;
    core::AppServices &app = core::app();
    // A company is created only when there is none; one that is already open is kept and has its
    // year overwritten below.
    if (!app.CurrentCompany)
        app.CurrentCompany = std::make_unique<core::SyLibClsCompany>();
    app.CurrentCompany->CompanyGod = u"2023"_s;
    app.settings.DcfgVal = u"EUR"_s;
    app.settings.DcfgTrgPnp = 1;
    // The result is a value of its own, so the test calls current() again after it changes the
    // company and the settings.
    OagisSettings s = OagisSettings::current();
    EXPECT_EQ(s.currency(), u"EUR"_s);
    EXPECT_TRUE(s.keepsConsumptionTax);
    EXPECT_TRUE(s.now.isValid());
    app.CurrentCompany->CompanyGod = u"2022"_s;
    app.settings.DcfgTrgPnp = 0;
    // With the year 2022 the currency is HRK although the configured one is still EUR, and the
    // cleared DcfgTrgPnp turns the consumption tax setting off.
    s = OagisSettings::current();
    EXPECT_EQ(s.currency(), u"HRK"_s);
    EXPECT_FALSE(s.keepsConsumptionTax);
}

} // namespace
} // namespace zorvu::eservices
