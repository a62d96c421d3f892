/*
 * Feeds UBL documents built from text to the received e-invoice reader and checks the fields it
 * fills in. Small builders wrap a body in a root element with the namespaces the reader expects,
 * and readBytes turns the bytes into a document object that the tests query through its ERacun
 * accessors. The first tests cover bare invoices and credit notes, then envelopes with
 * attachments, then files that must fail and leave the caller's document alone. The last test uses
 * a local listening socket and a marker file to show that external entities are neither fetched
 * nor read.
 */
#include <eservices/engine/receivedeinvoice.h>
#include <eservices/engine/ublnamespaces.h>

#include <core/engine/recordset.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

using core::Money;

QString receivedCbc()
{
    return ublNamespace(UblModule::BasicComponents);
}

QString receivedCac()
{
    return ublNamespace(UblModule::AggregateComponents);
}

// A UBL document element around `body`, with the usual prefixes (a credit note's namespace for
// "CreditNote", an invoice's for any other root).
QByteArray ublDocument(const QString &root, const QString &body)
{
    // The match is exact, so a root spelt "invoice" still gets the invoice namespace and differs
    // from a real invoice only in its letter case. Binding to a const reference is fine whether
    // the call returns a reference or a temporary, as a temporary would live as long as the
    // reference.
    const QString &rootNamespace =
        ublNamespace(root == u"CreditNote"_s ? UblModule::CreditNote : UblModule::Invoice);
    // The body goes in unescaped, so callers must pass well-formed XML with the cbc and cac
    // prefixes. That also lets an entity reference such as &e; reach the parser as it stands.
    return (u"<"_s + root + u" xmlns=\""_s + rootNamespace + u"\" xmlns:cbc=\""_s + receivedCbc() +
            u"\" xmlns:cac=\""_s + receivedCac() + u"\">"_s + body + u"</"_s + root + u">"_s)
        .toUtf8();
}

QString moneyText(Money m)
{
    // Rounding and then fixing the scale gives two decimals whatever scale the value carries, so
    // 32 and 32.00 both compare as "32.00".
    return m.toDecimal().rounded(2).withScale(2).toString();
}

// Only the values are compared here, in array order. The bounds are lost in the list, so a test
// that cares about them has to check them on the array itself.
QStringList moneyTexts(const EArray &array)
{
    QStringList out;
    for (const QVariant &v : array.values())
        out << moneyText(v.value<Money>());
    return out;
}

const QString ReceivedHeader = uR"(
  <cbc:ID>R-1</cbc:ID>
  <cbc:IssueDate>2026-01-15</cbc:IssueDate>
  <cbc:DueDate>2026-02-14</cbc:DueDate>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cac:AccountingSupplierParty><cac:Party>
    <cac:PartyIdentification><cbc:ID>9934:12345678903</cbc:ID></cac:PartyIdentification>
    <cac:PartyName><cbc:Name>Kratko</cbc:Name></cac:PartyName>
    <cac:PostalAddress><cbc:StreetName>Ilica 1</cbc:StreetName><cbc:CityName>Zagreb</cbc:CityName>
      <cbc:PostalZone>10000</cbc:PostalZone></cac:PostalAddress>
    <cac:PartyTaxScheme><cbc:CompanyID>HR12345678903</cbc:CompanyID></cac:PartyTaxScheme>
    <cac:PartyLegalEntity><cbc:RegistrationName>Tvrtka A d.o.o.</cbc:RegistrationName>
      <cbc:CompanyID>99999999999</cbc:CompanyID></cac:PartyLegalEntity>
  </cac:Party></cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty><cac:Party>
    <cac:PartyName><cbc:Name>Kupac B</cbc:Name></cac:PartyName>
    <cac:PartyLegalEntity><cbc:CompanyID>11111111119</cbc:CompanyID></cac:PartyLegalEntity>
  </cac:Party></cac:AccountingCustomerParty>
  <cac:PaymentMeans><cbc:PaymentMeansCode>30</cbc:PaymentMeansCode><cbc:PaymentDueDate></cbc:PaymentDueDate>
    <cac:PayeeFinancialAccount><cbc:ID>HR1210010051863000160</cbc:ID></cac:PayeeFinancialAccount>
  </cac:PaymentMeans>
  <cac:TaxTotal><cbc:TaxAmount currencyID="EUR">27.60</cbc:TaxAmount>
    <cac:TaxSubtotal><cbc:TaxableAmount>80.00</cbc:TaxableAmount><cbc:TaxAmount>20.00</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>25</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>
    <cac:TaxSubtotal><cbc:TaxableAmount>20.00</cbc:TaxableAmount><cbc:TaxAmount>2.60</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>13</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>
    <cac:TaxSubtotal><cbc:TaxableAmount>10.00</cbc:TaxableAmount><cbc:TaxAmount>5.00</cbc:TaxAmount>
      <cac:TaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>5.5</cbc:Percent></cac:TaxCategory></cac:TaxSubtotal>
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal><cbc:LineExtensionAmount>110.00</cbc:LineExtensionAmount>
    <cbc:TaxExclusiveAmount>110.00</cbc:TaxExclusiveAmount>
    <cbc:TaxInclusiveAmount>137.60</cbc:TaxInclusiveAmount>
    <cbc:PayableAmount>137.60</cbc:PayableAmount></cac:LegalMonetaryTotal>
)"_s;

// The first line's unit code and classification code are longer than what the test expects back,
// which shows the cut. It carries a quantity and a price but no line amount. The second line has
// its element names in small letters and no unitCode attribute.
const QString ReceivedLines = uR"(
  <cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity unitCode="H87XYZ">2.5</cbc:InvoicedQuantity>
    <cac:Item><cbc:Name>Roba</cbc:Name>
      <cac:CommodityClassification><cbc:ItemClassificationCode>23.13.13.00.1</cbc:ItemClassificationCode></cac:CommodityClassification>
      <cac:ClassifiedTaxCategory><cbc:ID>S</cbc:ID><cbc:Percent>25</cbc:Percent></cac:ClassifiedTaxCategory></cac:Item>
    <cac:Price><cbc:PriceAmount>32.00</cbc:PriceAmount></cac:Price></cac:InvoiceLine>
  <cac:invoiceline><cbc:InvoicedQuantity>1</cbc:InvoicedQuantity><cac:item><cbc:name>Druga</cbc:name></cac:item></cac:invoiceline>
)"_s;

// A failed reading is recorded with the reader's own message, and an empty document is returned in
// place of null, so callers can use the pointer unchecked and go on to their other expectations.
std::unique_ptr<SyLibEDokument> readBytes(const QByteArray &xml)
{
    auto result = readReceivedEInvoice(xml, u"/tmp/r.xml"_s);
    EXPECT_TRUE(result) << (result ? std::string() : result.failure().userText.toStdString());
    return result ? std::move(result.value()) : std::make_unique<SyLibEDokument>();
}

TEST(ReceivedEInvoice, a_bare_invoice_gives_header_parties_breakdown_totals_and_lines)
{
    const auto doc = readBytes(ublDocument(u"Invoice"_s, ReceivedHeader + ReceivedLines));
    // For a bare document this is the kind of root that was recognised. Envelopes report the
    // envelope's name instead.
    EXPECT_EQ(doc->ERacun_xmlfile_ublshema(), u"Invoice"_s);
    EXPECT_EQ(doc->ERacun_racun_broj(), u"R-1"_s);
    EXPECT_EQ(doc->ERacun_racun_val(), u"EUR"_s);
    // An empty payment due date keeps the due date.
    EXPECT_EQ(doc->ERacun_racun_dpla(), u"2026-02-14"_s);
    EXPECT_EQ(doc->ERacun_dobavljac_iban(), u"HR1210010051863000160"_s);
    // The number comes without the "9934:" or "HR" prefix it has in the header, and the
    // 99999999999 of the legal entity does not replace it.
    EXPECT_EQ(doc->ERacun_dobavljac_oib(), u"12345678903"_s);
    // The registration name wins over the shorter party name "Kratko".
    EXPECT_EQ(doc->ERacun_dobavljac_naziv(), u"Tvrtka A d.o.o."_s);
    EXPECT_EQ(doc->ERacun_dobavljac_posta(), u"10000"_s);
    // The customer has no identification or tax scheme, so here the legal entity's number is the
    // one that counts.
    EXPECT_EQ(doc->ERacun_kupac_oib(), u"11111111119"_s);
    EXPECT_EQ(moneyText(doc->ERacun_racun_uk_pdv()), u"27.60"_s);
    EXPECT_EQ(moneyText(doc->ERacun_racun_uk_vbp()), u"110.00"_s);
    EXPECT_EQ(moneyText(doc->ERacun_racun_uk_vsp()), u"137.60"_s);
    const EArray bases = doc->ERacun_racun_pdv_osnovica();
    // The breakdown arrays start at 0 and hold one element per tax subtotal, so three subtotals
    // give the bounds 0 to 2. The bases, amounts, rates and marks share the same index.
    EXPECT_EQ(bases.lowerBound(), 0);
    EXPECT_EQ(bases.upperBound(), 2);
    EXPECT_EQ(moneyTexts(bases), (QStringList{u"80.00"_s, u"20.00"_s, u"10.00"_s}));
    EXPECT_EQ(moneyTexts(doc->ERacun_racun_pdv_iznos()),
              (QStringList{u"20.00"_s, u"2.60"_s, u"5.00"_s}));
    // 5.5 has an exact binary form, as do 2.5 and 25 below, so comparing floats for equality is
    // sound here.
    EXPECT_EQ(doc->ERacun_racun_pdv_stopa().at(2).toFloat(), 5.5f);
    EXPECT_EQ(doc->ERacun_racun_pdv_oznaka().at(0).toString(), u"S"_s);

    core::Recordset *lines = doc->ERacun_racun_ppoz();
    // The checks below go through the pointer and need a first row, so these have to stop the test
    // and not merely record a failure.
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->recordCount(), 2);
    // The first and a late column are pinned by position as well as by name, so adding or moving a
    // column ahead of PPOS_MPVBP breaks this test.
    EXPECT_EQ(lines->fieldIndex(u"PPOS_PRI"_s), 0);
    EXPECT_EQ(lines->fieldIndex(u"PPOS_MPVBP"_s), 28);
    ASSERT_TRUE(lines->moveFirst());
    EXPECT_EQ(lines->text(u"PPOS_NART"_s), u"Roba"_s);
    // The unit is cut to four characters: "H87XYZ" becomes "H87X".
    EXPECT_EQ(lines->text(u"PPOS_JART"_s), u"H87X"_s);
    EXPECT_EQ(lines->text(u"PPOS_KPDART"_s), u"23.13.13.0"_s);
    EXPECT_EQ(lines->text(u"PPOS_POR"_s), u"S"_s);
    EXPECT_EQ(lines->value(u"PPOS_KOL"_s).toFloat(), 2.5f);
    EXPECT_EQ(lines->value(u"PPOS_STP"_s).toFloat(), 25.0f);
    EXPECT_EQ(moneyText(lines->value(u"PPOS_CBP"_s).value<Money>()), u"32.00"_s);
    // The line gives no amount of its own, and none is worked out from 2.5 × 32.00, so the value
    // stays zero and not 80.00.
    EXPECT_EQ(moneyText(lines->value(u"PPOS_VBP"_s).value<Money>()), u"0.00"_s);
    // A line element in small letters is a line; without attributes the unit stays empty.
    ASSERT_TRUE(lines->moveNext());
    EXPECT_EQ(lines->text(u"PPOS_NART"_s), u"Druga"_s);
    EXPECT_EQ(lines->text(u"PPOS_JART"_s), QString());
}

// A credit note goes through the same header reading and is even reported as "Invoice". Its
// CreditNoteLine elements are not taken as lines, yet the recordset is still there with no rows,
// so code that walks the lines need not treat a credit note apart.
TEST(ReceivedEInvoice, a_bare_credit_note_reads_all_but_its_lines)
{
    const auto doc = readBytes(ublDocument(u"CreditNote"_s, ReceivedHeader + uR"(
      <cac:CreditNoteLine><cbc:ID>1</cbc:ID><cbc:CreditedQuantity>1</cbc:CreditedQuantity></cac:CreditNoteLine>)"_s));
    EXPECT_EQ(doc->ERacun_xmlfile_ublshema(), u"Invoice"_s);
    EXPECT_EQ(doc->ERacun_racun_broj(), u"R-1"_s);
    EXPECT_EQ(doc->ERacun_kupac_naziv(), u"Kupac B"_s);
    EXPECT_EQ(moneyText(doc->ERacun_racun_uk_vsp()), u"137.60"_s);
    ASSERT_NE(doc->ERacun_racun_ppoz(), nullptr);
    EXPECT_EQ(doc->ERacun_racun_ppoz()->recordCount(), 0);
}

TEST(ReceivedEInvoice, dates_and_charges_follow_their_order_and_reasons)
{
    // A tax point date takes the place of both the issue date and the supply date, although the
    // issue date comes first in the document. A delivery date sets the supply date alone, and the
    // issue date stays as written.
    const struct
    {
        const char16_t *body;
        const char16_t *issue, *supply;
    } dates[] = {
        {u"<cbc:IssueDate>2026-01-15</cbc:IssueDate><cbc:TaxPointDate>2026-01-10</"
         u"cbc:TaxPointDate>",
         u"2026-01-10", u"2026-01-10"},
        {u"<cbc:IssueDate>2026-01-15</cbc:IssueDate>"
         "<cac:Delivery><cbc:ActualDeliveryDate>2026-01-12</cbc:ActualDeliveryDate></cac:Delivery>",
         u"2026-01-15", u"2026-01-12"},
    };
    for (const auto &c : dates) {
        const auto doc = readBytes(ublDocument(u"Invoice"_s, QString::fromUtf16(c.body)));
        EXPECT_EQ(doc->ERacun_racun_datum(), QString::fromUtf16(c.issue));
        EXPECT_EQ(doc->ERacun_racun_ddvo(), QString::fromUtf16(c.supply));
    }
    // The reason text decides which total the 3.00 goes to, and an unrelated reason such as
    // "Prijevoz" adds to neither. The amount is assigned when it is met, so the reason has to
    // stand before it: with amountFirst the same kind of reason leaves both totals at 0.00.
    const struct
    {
        const char16_t *reason;
        bool amountFirst;
        const char16_t *deposit, *consumption;
    } charges[] = {
        {u"#HR:PP#Porez na potrošnju", false, u"0.00", u"3.00"},
        {u"Porez na potrošnju", false, u"0.00", u"3.00"},
        {u"POVRATNA NAKNADA", false, u"3.00", u"0.00"},
        {u"#HR:POVNAK#", false, u"3.00", u"0.00"},
        {u"Povratna naknada", true, u"0.00", u"0.00"},
        {u"Prijevoz", false, u"0.00", u"0.00"},
    };
    for (const auto &c : charges) {
        // Names the reason in the output of a failed check, as the rows share the same
        // expectations.
        SCOPED_TRACE(QString::fromUtf16(c.reason).toStdString());
        const QString reason = u"<cbc:AllowanceChargeReason>"_s + QString::fromUtf16(c.reason) +
                               u"</cbc:AllowanceChargeReason>"_s;
        const QString amount = u"<cbc:Amount currencyID=\"EUR\">3.00</cbc:Amount>"_s;
        const auto doc = readBytes(
            ublDocument(u"Invoice"_s, u"<cac:AllowanceCharge><cbc:ChargeIndicator>true"
                                      "</cbc:ChargeIndicator>"_s +
                                          (c.amountFirst ? amount + reason : reason + amount) +
                                          u"</cac:AllowanceCharge>"_s));
        EXPECT_EQ(moneyText(doc->ERacun_racun_uk_vpn()), QString::fromUtf16(c.deposit));
        EXPECT_EQ(moneyText(doc->ERacun_racun_uk_pnp()), QString::fromUtf16(c.consumption));
    }
}

// The invoice declares its own namespaces, because it is placed inside envelopes that declare
// none. It carries one tax subtotal and one empty line, so a reader that added up several invoices
// would show more than one of each. The id and pdf texts go in unescaped.
QString invoiceWithPdf(const QString &id, const QString &pdf)
{
    return u"<Invoice xmlns=\""_s + ublNamespace(UblModule::Invoice) + u"\" xmlns:cbc=\""_s +
           receivedCbc() + u"\" xmlns:cac=\""_s + receivedCac() + u"\"><cbc:ID>"_s + id +
           u"</cbc:ID><cac:AdditionalDocumentReference><cac:Attachment>"
           "<cbc:EmbeddedDocumentBinaryObject filename=\"vlastiti.pdf\">"_s +
           pdf +
           u"</cbc:EmbeddedDocumentBinaryObject></cac:Attachment>"
           "</cac:AdditionalDocumentReference><cac:TaxTotal><cac:TaxSubtotal>"
           "<cbc:TaxableAmount>1.00</cbc:TaxableAmount></cac:TaxSubtotal></cac:TaxTotal>"
           "<cac:InvoiceLine/></Invoice>"_s;
}

// The invoices carry embedded files too, but the ones in the attachment envelope are expected: the
// first fills the PDF fields and the second the attachment fields. With invoices A and B in one
// envelope, B's data is what remains.
TEST(ReceivedEInvoice, envelopes_take_their_attachments_and_the_last_invoice)
{
    const QString attached = uR"(<AttachedDocumentEnvelope><AttachedDocument><ID>1</ID>
      <Attachment><EmbeddedDocumentBinaryObject filename="prvi.pdf">UFJWSQ==</EmbeddedDocumentBinaryObject></Attachment>
      <Attachment><EmbeddedDocumentBinaryObject filename="../../drugi.pdf">RFJVR0k=</EmbeddedDocumentBinaryObject></Attachment>
      </AttachedDocument></AttachedDocumentEnvelope>)"_s;
    const QByteArray invoices =
        (u"<OutgoingInvoicesData><Header><SupplierID>1</SupplierID></Header><OutgoingInvoice>"
         "<InvoiceEnvelope>"_s +
         invoiceWithPdf(u"A"_s, u"VkxBU1RJVEk="_s) + invoiceWithPdf(u"B"_s, u"VkxBU1RJVEk="_s) +
         u"</InvoiceEnvelope>"_s + attached + u"</OutgoingInvoice></OutgoingInvoicesData>"_s)
            .toUtf8();
    auto doc = readBytes(invoices);
    EXPECT_EQ(doc->ERacun_xmlfile_ublshema(), u"OutgoingInvoicesData"_s);
    EXPECT_EQ(doc->ERacun_racun_broj(), u"B"_s);
    EXPECT_EQ(doc->ERacun_pdffile_binary(), u"UFJWSQ=="_s);
    EXPECT_EQ(doc->ERacun_pdffile_name(), u"prvi.pdf"_s);
    EXPECT_EQ(doc->ERacun_attfile_binary(), u"RFJVR0k="_s);
    // The name is kept as it came, only as text.
    EXPECT_EQ(doc->ERacun_attfile_name(), u"../../drugi.pdf"_s);
    // Both invoices have one subtotal and one line. Bounds of 0 to 0 and a single row show that
    // B's breakdown and lines replace A's and are not appended to them.
    EXPECT_EQ(doc->ERacun_racun_pdv_osnovica().lowerBound(), 0);
    EXPECT_EQ(doc->ERacun_racun_pdv_osnovica().upperBound(), 0);
    EXPECT_EQ(doc->ERacun_racun_ppoz()->recordCount(), 1);

    // The documents envelope reads an invoice spelt in small letters below the top level.
    doc = readBytes((u"<OutgoingDocumentsData><CdnDocument><CreditNoteEnvelope>"_s +
                     invoiceWithPdf(u"C"_s, u"QQ=="_s)
                         .replace(u"<Invoice "_s, u"<invoice "_s)
                         .replace(u"</Invoice>"_s, u"</invoice>"_s) +
                     u"</CreditNoteEnvelope></CdnDocument></OutgoingDocumentsData>"_s)
                        .toUtf8());
    EXPECT_EQ(doc->ERacun_xmlfile_ublshema(), u"OutgoingDocumentsData"_s);
    EXPECT_EQ(doc->ERacun_racun_broj(), u"C"_s);
    // A top-level invoice spelt in small letters is not one.
    doc = readBytes(ublDocument(u"invoice"_s, u"<cbc:ID>X</cbc:ID>"_s));
    EXPECT_EQ(doc->ERacun_xmlfile_ublshema(), QString());
    EXPECT_EQ(doc->ERacun_racun_broj(), QString());
}

TEST(ReceivedEInvoice, a_malformed_or_missing_file_fails_with_its_message)
{
    // Stands ready before the first reading, since the messages shown to the user are collected
    // here and looked at after each call.
    test::TestServices services;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"los.xml"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The ID element is never closed, so parsing breaks on the first line.
    file.write("<Invoice><cbc:ID>1</Invoice>");
    file.close();
    auto doc = std::make_unique<SyLibEDokument>();
    // Kept to prove that a failed reading leaves the caller's pointer as it was and does not swap
    // in a half-filled document.
    const SyLibEDokument *before = doc.get();
    // The malformed file goes first and the missing one second. The check on the line number after
    // the loop relies on this, as it looks at the oldest message.
    for (const QString &name : {path, dir.filePath(u"nema.xml"_s)}) {
        EXPECT_FALSE(sy_util::ReadReceivedEInvoice(name, doc));
        EXPECT_EQ(doc.get(), before);
        ASSERT_FALSE(services.messages().shown.empty());
        // The newest message is the last one. Only its ending is compared, because the cause,
        // which differs between the two files, stands before it.
        const QString shown = services.messages().shown.back().prompt;
        EXPECT_TRUE(shown.endsWith(u"Učitavanje datoteke "_s + name + u" nije uspjelo!"_s))
            << shown.toStdString();
    }
    EXPECT_TRUE(services.messages().shown.front().prompt.contains(u"Linija: 1"_s));
    // A file over the limit is refused before it is read (sparse, so nothing is written).
    const QString large = dir.filePath(u"veliki.xml"_s);
    QFile big(large);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("<Invoice/>");
    // One byte over the limit is the smallest size that must be refused. The file opens with a
    // complete root element, so the message has to be about the size.
    ASSERT_TRUE(big.resize(MaxReceivedEInvoiceBytes + 1));
    big.close();
    EXPECT_FALSE(sy_util::ReadReceivedEInvoice(large, doc));
    EXPECT_EQ(doc.get(), before);
    EXPECT_TRUE(services.messages().shown.back().prompt.contains(u"veća od dopuštenih"_s))
        << services.messages().shown.back().prompt.toStdString();
    // A number that is not one fails the reading as well.
    EXPECT_FALSE(readReceivedEInvoice(
        ublDocument(u"Invoice"_s, u"<cac:LegalMonetaryTotal><cbc:LineExtensionAmount>1,5"
                                  "</cbc:LineExtensionAmount></cac:LegalMonetaryTotal>"_s),
        path));
}

// A listening socket on 127.0.0.1 that counts the connections made to it.
class Listener
{
public:
    Listener()
    {
        // The port is left at zero, so the system picks a free one and getsockname reads it back.
        // If a step fails, the constructor returns early with m_port still 0, which the test must
        // check before using the listener.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(m_fd, 4) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        ::fcntl(m_fd, F_SETFL, O_NONBLOCK);
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        // The socket may be open even though a later step of the constructor failed, so the
        // descriptor decides here and not the port.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int port() const { return m_port; }
    bool connected() const
    {
        // The system completes a connection and queues it without any accept, so one made earlier
        // during a reading is still found here. Each call takes at most one off the queue.
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(ReceivedEInvoice, entities_are_never_expanded_nor_fetched)
{
    const Listener listener;
    ASSERT_GT(listener.port(), 0);
    // Points at the listener, so any attempt to load the DTD or the entity n would show up as a
    // connection.
    const QString url = u"http://127.0.0.1:"_s + QString::number(listener.port()) + u"/x"_s;
    QTemporaryDir dir;
    const QString secret = dir.filePath(u"tajna.txt"_s);
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TAJNA");
    // Closing writes the marker text out, so it is really there to be found if the entity were
    // read.
    file.close();
    const QString body = u"<cbc:ID>&e;</cbc:ID><cbc:Note>&n;</cbc:Note>"_s;
    // The document type has to stand before the root element, so it is put in front of the
    // finished document. Entity e names the marker file, while the external DTD and entity n name
    // the listener.
    const QByteArray external = (u"<?xml version=\"1.0\"?><!DOCTYPE Invoice SYSTEM \""_s + url +
                                 u".dtd\" [<!ENTITY e SYSTEM \"file://"_s + secret +
                                 u"\"><!ENTITY n SYSTEM \""_s + url + u"\">]>"_s)
                                    .toUtf8() +
                                ublDocument(u"Invoice"_s, body);
    auto result = readReceivedEInvoice(external, u"x.xml"_s);
    // Refusing the document and reading it without the entity's content are both accepted. What
    // must not happen is that the marker text turns up in a field.
    if (result) {
        EXPECT_FALSE(result.value()->ERacun_racun_broj().contains(u"TAJNA"_s));
    }
    EXPECT_FALSE(listener.connected());

    // Each level refers ten times to the one below, so l9 stands for 10^9 copies of the 12
    // characters in l0, about 12 billion characters from a very short document.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE Invoice [<!ENTITY l0 \"lollollollol\">";
    for (int i = 1; i < 10; ++i)
        laughs += QByteArray("<!ENTITY l") + QByteArray::number(i) + " \"" +
                  QByteArray("&l").append(QByteArray::number(i - 1)).append(';').repeated(10) +
                  "\">";
    laughs += "]>" + ublDocument(u"Invoice"_s, u"<cbc:ID>&l9;</cbc:ID>"_s);
    QElapsedTimer timer;
    timer.start();
    result = readReceivedEInvoice(laughs, u"lol.xml"_s);
    // The limits are generous: ten seconds and a hundred characters are far from what a full
    // expansion would take, so a slow machine does not fail the test.
    EXPECT_LT(timer.elapsed(), 10000);
    if (result) {
        EXPECT_LT(result.value()->ERacun_racun_broj().size(), 100);
    }
}

} // namespace
} // namespace zorvu::eservices
