#include <eservices/engine/ubl21invoice.h>

#include <common/engine/xmlvalidation.h>
#include <core/engine/appinfo.h>
#include <core/engine/recordset.h>
#include <core/engine/textfiles.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

using core::Money;

const QString LegalTotal = u"Invoice/cac:LegalMonetaryTotal/"_s;
const QString Line = u"Invoice/cac:InvoiceLine/"_s;
const QString Fiscal = u"Invoice/ext:UBLExtensions/ext:UBLExtension/ext:ExtensionContent/"
                       "hrextac:HRFISK20Data"_s;

Money money(const char16_t *text)
{
    return *Money::parse(QString::fromUtf16(text));
}

// The elements of a document in order: the path of qualified names from the root, the
// element's own text and its attributes.
struct Element
{
    QString path;
    QString text;
    QXmlStreamAttributes attributes;
};

class ReadBack
{
public:
    explicit ReadBack(const QByteArray &xml)
    {
        QXmlStreamReader reader(xml);
        QStringList stack;
        std::vector<std::size_t> open;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                stack << reader.qualifiedName().toString();
                m_elements.push_back({stack.join(u'/'), {}, reader.attributes()});
                open.push_back(m_elements.size() - 1);
            } else if (reader.isCharacters() && !open.empty()) {
                m_elements[open.back()].text += reader.text();
            } else if (reader.isEndElement()) {
                stack.removeLast();
                open.pop_back();
            }
        }
        m_wellFormed = !reader.hasError();
    }
    bool wellFormed() const { return m_wellFormed; }
    QStringList texts(const QString &path) const
    {
        QStringList out;
        for (const Element &e : m_elements)
            if (e.path == path)
                out << e.text;
        return out;
    }
    QString text(const QString &path) const { return texts(path).value(0); }
    int count(const QString &path) const { return int(texts(path).size()); }
    QStringList attributes(const QString &path, const QString &name) const
    {
        QStringList out;
        for (const Element &e : m_elements)
            if (e.path == path)
                out << e.attributes.value(name).toString();
        return out;
    }
    // The names of the children of the first element at `path`.
    QStringList children(const QString &path) const
    {
        QStringList out;
        const QString prefix = path + u'/';
        for (const Element &e : m_elements)
            if (e.path.startsWith(prefix) && !e.path.mid(prefix.size()).contains(u'/'))
                out << e.path.mid(prefix.size());
        return out;
    }

private:
    std::vector<Element> m_elements;
    bool m_wellFormed = false;
};

struct LineRow
{
    int position;
    const char16_t *kind;
    const char16_t *article;
    const char16_t *name;
    const char16_t *unit;
    const char16_t *group;
    float rate;
    const char16_t *quantity;
    const char16_t *price, *before, *rate1, *discount1, *rate2, *discount2, *net, *tax, *deposit,
        *depositUnit;
};

class Ubl21Invoice : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char16_t *code : {u"TABLE123", u"TABLE124", u"TABLE140"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(),
                                            schema::TableRunSettings{}));
        addGroup(u"25"_s, 25, 0, u"S"_s, u"HR:PDV25"_s, QString());
        addGroup(u"28"_s, 25, 3, u"S"_s, u"HR:PDV25"_s, QString());
        addGroup(u"E0"_s, 0, 0, u"E"_s, u"HR:E"_s, u"Oslobođeno prema čl. 39."_s);
        addArticle(u"A1"_s, u"3856000000015"_s);
        newLines();
    }

    // An empty in-memory set with the columns of the sales-invoice lines the writer reads.
    void newLines()
    {
        m_lines = std::make_unique<core::Recordset>();
        ASSERT_TRUE(m_lines->appendField(u"PPRO_POZ"_s, 3));
        for (const auto &[name, size] : {std::pair{u"PPRO_VP"_s, 1},
                                         {u"PPRO_ISP"_s, 3},
                                         {u"PPRO_ART"_s, 25},
                                         {u"PPRO_NART"_s, 120},
                                         {u"PPRO_KPDART"_s, 20},
                                         {u"PPRO_JART"_s, 4},
                                         {u"PPRO_POR"_s, 3}})
            ASSERT_TRUE(m_lines->appendField(name, 202, size));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_STP"_s, 4));
        ASSERT_TRUE(m_lines->appendField(u"PPRO_KOL"_s, 5));
        for (const QString &name : MoneyColumns)
            ASSERT_TRUE(m_lines->appendField(name, 6));
        ASSERT_TRUE(m_lines->openInMemory());
    }

    void addGroup(const QString &code, float sp1, float sp2, const QString &category,
                  const QString &name, const QString &reason)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO DPOR (DPOR_SIF, DPOR_SP1, DPOR_SP2, DPOR_ERACUNTKI1, "
                  "DPOR_ERACUNHRTKN1, DPOR_OOSL) VALUES (?, ?, ?, ?, ?, ?)"_s);
        for (const QVariant &v : {QVariant(code), QVariant(sp1), QVariant(sp2), QVariant(category),
                                  QVariant(name), QVariant(reason)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void addArticle(const QString &code, const QString &ean)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO DART (DART_SIF, DART_EAN) VALUES (?, ?)"_s);
        q.addBindValue(code);
        q.addBindValue(ean);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    void addLine(const LineRow &row)
    {
        ASSERT_TRUE(m_lines->addNew());
        const QVariant texts[] = {row.position,
                                  QString::fromUtf16(row.kind),
                                  u"R1"_s,
                                  QString::fromUtf16(row.article),
                                  QString::fromUtf16(row.name),
                                  u"23.13.13"_s,
                                  QString::fromUtf16(row.unit),
                                  QString::fromUtf16(row.group),
                                  row.rate,
                                  QString::fromUtf16(row.quantity).toDouble()};
        for (int i = 0; i < int(std::size(texts)); ++i)
            ASSERT_TRUE(m_lines->setValue(i, texts[i]));
        const char16_t *amounts[] = {row.price,   row.before,     row.rate1, row.discount1,
                                     row.rate2,   row.discount2,  row.net,   row.tax,
                                     row.deposit, row.depositUnit};
        for (int i = 0; i < int(std::size(amounts)); ++i)
            ASSERT_TRUE(m_lines->setValue(MoneyColumns[i], QVariant::fromValue(money(amounts[i]))));
        ASSERT_TRUE(m_lines->update());
    }

    // A plain invoice of one standard-rated line of 100.00 with 25 % VAT.
    void fill(SyLibEDokument &doc)
    {
        doc.ERacun_racun_broj(u"1-P1-1"_s);
        doc.ERacun_racun_datum(u"2026-01-15"_s);
        doc.ERacun_racun_vrijeme(u"12:30:00"_s);
        doc.ERacun_racun_dpla(u"2026-02-14"_s);
        doc.ERacun_racun_ddvo(u"2026-01-15"_s);
        doc.ERacun_racun_val(u"EUR"_s);
        doc.ERacun_racun_mpla(u"00 1-2026"_s);
        doc.ERacun_racun_oznoper(u"Operater1"_s);
        doc.ERacun_racun_oiboper(u"12345678903"_s);
        doc.ERacun_dobavljac_naziv(u"Tvrtka A d.o.o."_s);
        doc.ERacun_dobavljac_ulica(u"Ilica 1"_s);
        doc.ERacun_dobavljac_posta(u"10000"_s);
        doc.ERacun_dobavljac_mjesto(u"Zagreb"_s);
        doc.ERacun_dobavljac_oib(u"12345678903"_s);
        doc.ERacun_dobavljac_iban(u"HR1210010051863000160"_s);
        doc.ERacun_dobavljac_email(u"racuni@tvrtka.hr"_s);
        doc.ERacun_kupac_naziv(u"Kupac B d.o.o."_s);
        doc.ERacun_kupac_ulica(u"Korzo 2"_s);
        doc.ERacun_kupac_posta(u"51000"_s);
        doc.ERacun_kupac_mjesto(u"Rijeka"_s);
        doc.ERacun_kupac_oib(u"11111111119"_s);
        doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s}));
        doc.ERacun_racun_pdv_osnovica(EArray(1, {u"100.00"_s}));
        doc.ERacun_racun_pdv_iznos(EArray(1, {u"25.00"_s}));
        doc.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s}));
        doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s}));
        doc.ERacun_racun_pdv_oosl(EArray(1, {QString()}));
        doc.ERacun_racun_uk_vbp(money(u"100.00"));
        doc.ERacun_racun_uk_pdv(money(u"25.00"));
        doc.ERacun_racun_uk_vsp(money(u"125.00"));
        addLine({1, u"R", u"A1", u"Proizvod", u"KOM", u"25", 25.0f, u"1", u"100.00", u"100.00",
                 u"0", u"0", u"0", u"0", u"100.00", u"25.00", u"0", u"0"});
        doc.ERacun_racun_ppoz(m_lines.get());
        doc.ERacun_xmlfile_path(m_out.path());
        doc.ERacun_xmlfile_name(u"racun.xml"_s);
    }

    // The full invoice: outside the VAT system, VAT 25 % on 85.50 and an exempt service of
    // 36.00, a deposit fee of 1.30 and 3 % consumption tax on the first line, both lines with
    // both discounts and a PDF image; written with the accounting method 0 into `xml`.
    void writeFull(SyLibEDokument &doc, QByteArray *xml)
    {
        fill(doc);
        ASSERT_TRUE(m_lines->moveFirst());
        ASSERT_TRUE(m_lines->deleteRecord());
        addLine({1, u"R", u"A1", u"Čaša & tanjur", u"KOM", u"25", 25.0f, u"10", u"10.00", u"100.00",
                 u"10", u"10.00", u"5", u"4.50", u"85.50", u"21.38", u"1.30", u"0.13"});
        addLine({2, u"R", u"B2", u"Usluga <servis>", u"SAT", u"E0", 0.0f, u"2.5", u"20.00",
                 u"50.00", u"20", u"10.00", u"10", u"4.00", u"36.00", u"0", u"0", u"0"});
        doc.ERacun_racun_pdv_oznaka(EArray(1, {u"25"_s, u"E0"_s}));
        doc.ERacun_racun_pdv_stopa(EArray(1, {u"25"_s, u"0"_s}));
        doc.ERacun_racun_pdv_osnovica(EArray(1, {u"85.50"_s, u"36.00"_s}));
        doc.ERacun_racun_pdv_iznos(EArray(1, {u"21.38"_s, u"0.00"_s}));
        doc.ERacun_racun_pdv_eracuntki(EArray(1, {u"S"_s, u"E"_s}));
        doc.ERacun_racun_pdv_eracunhrtkn(EArray(1, {u"HR:PDV25"_s, u"HR:E"_s}));
        doc.ERacun_racun_pdv_oosl(EArray(1, {QString(), u"Oslobođeno prema čl. 39."_s}));
        doc.ERacun_racun_pnp_stopa(EArray(0, {u"3"_s}));
        doc.ERacun_racun_pnp_osnovica(EArray(0, {u"85.50"_s}));
        doc.ERacun_racun_pnp_iznos(EArray(0, {u"2.57"_s}));
        doc.ERacun_racun_uk_vbp(money(u"121.50"));
        doc.ERacun_racun_uk_pdv(money(u"21.38"));
        doc.ERacun_racun_uk_vpn(money(u"1.30"));
        doc.ERacun_racun_uk_pnp(money(u"2.57"));
        doc.ERacun_racun_uk_vsp(money(u"146.75"));
        doc.ERacun_dobavljac_regsud(u"Trgovački sud u Zagrebu"_s);
        doc.ERacun_dobavljac_regcud(u"Ana Anić"_s);
        doc.ERacun_dobavljac_regtka(u"2.500,00 EUR"_s);
        const QString pdf = m_out.filePath(u"racun.pdf"_s);
        ASSERT_TRUE(core::writeFileAtomically(pdf, "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n%%EOF\n"));
        doc.ERacun_pdffile_name(u"racun.pdf"_s);
        doc.ERacun_pdffile_binary(SyLibEDokument::ERacun_PdfEncodeBase64(pdf));

        UblSettings settings;
        settings.accountingMethod = 0;
        *xml = write(doc, settings);
    }

    // Checks the written file against a schema set, with our validator and with xmllint.
    void expectValid(const QByteArray &xml, const QString &xsd)
    {
        const auto checked = common::sy_util::validateXml(xml, xsd, QString(), ublSchemaRoot(xsd));
        ASSERT_TRUE(checked.schemaLoaded) << xsd.toStdString();
        for (const auto &problem : checked.problems)
            ADD_FAILURE() << xsd.toStdString() << ": " << ublProblemDetail(problem).toStdString();
        QProcess xmllint;
        xmllint.start(u"xmllint"_s, {u"--noout"_s, u"--schema"_s, xsd, outputFile()});
        ASSERT_TRUE(xmllint.waitForFinished(60000)) << "xmllint did not run";
        EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    }

    static QString overlaidSchema()
    {
        return QDir(core::resourcesFolder()).filePath(Ubl21InvoiceSchemaFile);
    }
    static QString plainSchema()
    {
        return QStringLiteral(ZORVU_SHARED_DATA "/ubl-2.1-oasis/xsd/maindoc/UBL-Invoice-2.1.xsd");
    }

    // Writes the document with `settings` (the accounting method 1 when not given) and reads
    // the file back; an empty document when nothing was written.
    QByteArray write(const SyLibEDokument &doc, UblSettings settings = {})
    {
        const core::Status written = writeUbl21Invoice(doc, settings, &db(), overlaidSchema());
        EXPECT_TRUE(written) << written.failure().detail.toStdString();
        QFile file(outputFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString outputFile() const { return m_out.filePath(u"racun.xml"_s); }

    static inline const QStringList MoneyColumns = {
        u"PPRO_PCBP"_s, u"PPRO_PVBP"_s, u"PPRO_SR"_s, u"PPRO_IR"_s,  u"PPRO_SSR"_s,
        u"PPRO_ISR"_s,  u"PPRO_VBP"_s,  u"PPRO_IP"_s, u"PPRO_VPN"_s, u"PPRO_CPN"_s};

    std::unique_ptr<core::Recordset> m_lines;
    QTemporaryDir m_out;
};

TEST_P(Ubl21Invoice, a_full_invoice_validates_and_holds_the_croatian_totals)
{
    SyLibEDokument doc;
    QByteArray xml;
    writeFull(doc, &xml);
    ASSERT_FALSE(xml.isEmpty());
    expectValid(xml, overlaidSchema());

    const ReadBack r(xml);
    EXPECT_EQ(r.text(u"Invoice/cbc:CustomizationID"_s), HrCustomizationId);
    EXPECT_EQ(r.children(Fiscal),
              (QStringList{u"hrextac:HRTaxTotal"_s, u"hrextac:HRLegalMonetaryTotal"_s}));
    EXPECT_EQ(r.texts(Fiscal + u"/hrextac:HRTaxTotal/hrextac:HRTaxSubtotal/cbc:TaxableAmount"_s),
              (QStringList{u"85.50"_s, u"36.00"_s, u"1.30"_s, u"2.57"_s}));
    EXPECT_EQ(r.text(Fiscal + u"/hrextac:HRLegalMonetaryTotal/hrextac:OutOfScopeOfVATAmount"_s),
              u"3.87"_s);
    // Only the exempt category carries its reason.
    EXPECT_EQ(r.texts(u"Invoice/cac:TaxTotal/cac:TaxSubtotal/cac:TaxCategory/"
                      "cbc:TaxExemptionReason"_s),
              (QStringList{u"Oslobođeno prema čl. 39."_s, u"#HR:POVNAK#"_s, u"#HR:PP#"_s}));
    // The deposit fee: 13 packages of 0.10; the consumption tax: 3 % of the base.
    const QString charge = u"Invoice/cac:AllowanceCharge/"_s;
    EXPECT_EQ(r.texts(charge + u"cbc:MultiplierFactorNumeric"_s),
              (QStringList{u"13.00"_s, u"0.03"_s}));
    EXPECT_EQ(r.texts(charge + u"cbc:Amount"_s), (QStringList{u"1.30"_s, u"2.57"_s}));
    EXPECT_EQ(r.texts(charge + u"cbc:BaseAmount"_s), (QStringList{u"0.10"_s, u"85.50"_s}));
    EXPECT_EQ(r.text(LegalTotal + u"cbc:TaxExclusiveAmount"_s), u"125.37"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:ChargeTotalAmount"_s), u"3.87"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"146.75"_s);
    // The lines: both discounts with their factors and bases, the second base half to even.
    const QString discount = Line + u"cac:AllowanceCharge/"_s;
    EXPECT_EQ(r.texts(discount + u"cbc:MultiplierFactorNumeric"_s),
              (QStringList{u"0.10"_s, u"0.05"_s, u"0.20"_s, u"0.10"_s}));
    EXPECT_EQ(r.texts(discount + u"cbc:BaseAmount"_s),
              (QStringList{u"100.00"_s, u"90.00"_s, u"50.00"_s, u"40.00"_s}));
    EXPECT_EQ(r.texts(Line + u"cbc:InvoicedQuantity"_s), (QStringList{u"10"_s, u"2.5"_s}));
    EXPECT_EQ(r.attributes(Line + u"cbc:InvoicedQuantity"_s, u"unitCode"_s),
              (QStringList{u"H87"_s, u"HUR"_s}));
    EXPECT_EQ(r.texts(Line + u"cac:Item/cbc:Name"_s),
              (QStringList{u"Casa  tanjur"_s, u"Usluga servis"_s}));
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:StandardItemIdentification/cbc:ID"_s),
              QStringList{u"3856000000015"_s});
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:ClassifiedTaxCategory/cbc:TaxExemptionReason"_s),
              QStringList{u"Oslobođeno prema čl. 39."_s});
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:AdditionalItemProperty/cbc:Value"_s),
              QStringList{u"0.13"_s});
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingSupplierParty/cac:Party/cac:PartyLegalEntity/"
                     "cbc:CompanyLegalForm"_s),
              u"OIB: 12345678903 | MB:  | Trgovacki sud: Trgovacki sud u Zagrebu | Clanovi "
              "uprave drustva: Ana Anic | Temeljni kapital: 2.500,00 EUR"_s);
    const QString attachment =
        u"Invoice/cac:AdditionalDocumentReference/cac:Attachment/cbc:EmbeddedDocumentBinaryObject"_s;
    EXPECT_EQ(SyLibEDokument::ERacun_PdfDecodeBase64(r.text(attachment)),
              QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n%%EOF\n"));
    EXPECT_EQ(r.attributes(attachment, u"filename"_s), QStringList{u"racun.pdf"_s});
}

// The document is plain UBL 2.1 as well: the Croatian block sits inside an extension that
// the OASIS schema leaves open.
TEST_P(Ubl21Invoice, the_full_invoice_validates_against_the_plain_oasis_schema)
{
    if (!QFileInfo::exists(plainSchema()))
        GTEST_SKIP() << "the OASIS UBL 2.1 schemas are not beside the repository: "
                     << plainSchema().toStdString();
    SyLibEDokument doc;
    QByteArray xml;
    writeFull(doc, &xml);
    ASSERT_FALSE(xml.isEmpty());
    expectValid(xml, plainSchema());
}

TEST_P(Ubl21Invoice, the_fiscal_block_follows_the_accounting_method)
{
    const struct
    {
        int method;
        QStringList block; // empty: no first extension at all
    } cases[] = {
        {2, {u"hrextac:HRObracunPDVPoNaplati"_s}},
        {1, {}},
        {0, {u"hrextac:HRTaxTotal"_s, u"hrextac:HRLegalMonetaryTotal"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        SyLibEDokument doc;
        fill(doc);
        UblSettings settings;
        settings.accountingMethod = c.method;
        const ReadBack r(write(doc, settings));
        EXPECT_EQ(r.count(u"Invoice/ext:UBLExtensions/ext:UBLExtension"_s),
                  c.block.isEmpty() ? 1 : 2);
        EXPECT_EQ(r.children(Fiscal), c.block);
        if (c.method == 2) {
            EXPECT_EQ(r.text(Fiscal + u"/hrextac:HRObracunPDVPoNaplati"_s),
                      u"Obracun prema naplacenoj naknadi"_s);
        }
        newLines();
    }
}

TEST_P(Ubl21Invoice, advances_set_the_prepaid_and_payable_amounts)
{
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_racun_rac_za_predujam(21);
    ReadBack r(write(doc));
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PrepaidAmount"_s), u"125.00"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"0.00"_s);

    // A final invoice of 500.00 from which advances of 125.00 are deducted: its advance line
    // is left out beside the other line.
    addLine({2, u"Z", u"A1", u"Predujam", u"KOM", u"25", 25.0f, u"1", u"-100.00", u"-100.00", u"0",
             u"0", u"0", u"0", u"-100.00", u"-25.00", u"0", u"0"});
    addLine({3, u"T", u"", u"Tekst", u"", u"", 0.0f, u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0",
             u"0", u"0", u"0"});
    doc.ERacun_racun_rac_za_predujam(22);
    doc.ERacun_racun_uk_vsp(money(u"500.00"));
    doc.ERacun_racun_uk_21_vsp(money(u"-125.00"));
    r = ReadBack(write(doc));
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PrepaidAmount"_s), u"125.00"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"375.00"_s);
    EXPECT_EQ(r.texts(Line + u"cbc:ID"_s), QStringList{u"1"_s});
    EXPECT_TRUE(m_lines->isEOF());

    // Alone, the advance line is written.
    newLines();
    doc.ERacun_racun_ppoz(m_lines.get());
    addLine({2, u"Z", u"A1", u"Predujam", u"KOM", u"25", 25.0f, u"1", u"-100.00", u"-100.00", u"0",
             u"0", u"0", u"0", u"-100.00", u"-25.00", u"0", u"0"});
    r = ReadBack(write(doc));
    EXPECT_EQ(r.texts(Line + u"cbc:ID"_s), QStringList{u"2"_s});
}

TEST_P(Ubl21Invoice, line_look_ups_give_unit_category_and_rate)
{
    SyLibEDokument doc;
    fill(doc);
    // A unit not in DJMJ, a group keeping two taxes and a group nobody knows.
    addLine({2, u"R", u"X9", u"Roba", u"KUT", u"28", 28.0f, u"3", u"10.00", u"30.00", u"0", u"0",
             u"0", u"0", u"30.00", u"8.40", u"0", u"0"});
    const auto lineCategory = [](const ReadBack &r) {
        return r.texts(Line + u"cac:Item/cac:ClassifiedTaxCategory/cbc:Percent"_s);
    };
    ReadBack r(write(doc));
    EXPECT_EQ(r.attributes(Line + u"cbc:InvoicedQuantity"_s, u"unitCode"_s),
              (QStringList{u"H87"_s, u"H87"_s}));
    EXPECT_EQ(r.attributes(Line + u"cac:Price/cbc:BaseQuantity"_s, u"unitCode"_s),
              (QStringList{u"H87"_s, u"H87"_s}));
    EXPECT_EQ(lineCategory(r), (QStringList{u"25"_s, u"28"_s}));
    EXPECT_EQ(r.texts(Line + u"cac:Item/cac:SellersItemIdentification/cbc:ID"_s),
              (QStringList{u"A1"_s, u"X9"_s}));
    EXPECT_EQ(r.count(Line + u"cac:Item/cac:StandardItemIdentification"_s), 1);

    // Keeping the consumption tax, a line of a group with two rates shows the VAT rate only;
    // a group whose second rate is 0 keeps the line's own rate.
    UblSettings settings;
    settings.keepsConsumptionTax = true;
    r = ReadBack(write(doc, settings));
    EXPECT_EQ(lineCategory(r), (QStringList{u"25"_s, u"25"_s}));
}

// Unlike the amounts, the discounts' factors, the second discount's base and the deposit
// fee's package count round their halves to the even neighbour.
TEST_P(Ubl21Invoice, factors_and_the_second_discount_base_round_half_to_even)
{
    SyLibEDokument doc;
    fill(doc);
    addLine({2, u"R", u"A1", u"Roba", u"KOM", u"25", 25.0f, u"1", u"100.125", u"100.125", u"12.5",
             u"10.00", u"2.5", u"2.25", u"87.875", u"21.97", u"0", u"0"});
    doc.ERacun_racun_uk_vpn(money(u"0.0125"));
    const ReadBack r(write(doc));
    const QString discount = Line + u"cac:AllowanceCharge/"_s;
    EXPECT_EQ(r.texts(discount + u"cbc:MultiplierFactorNumeric"_s),
              (QStringList{u"0.12"_s, u"0.02"_s}));
    // The first base is an amount (100.125 away from zero), the second 90.125 to even.
    EXPECT_EQ(r.texts(discount + u"cbc:BaseAmount"_s), (QStringList{u"100.13"_s, u"90.12"_s}));
    EXPECT_EQ(r.texts(u"Invoice/cac:AllowanceCharge/cbc:MultiplierFactorNumeric"_s),
              QStringList{u"0.12"_s});
}

TEST_P(Ubl21Invoice, values_are_escaped_and_empty_dates_left_out_whatever_the_locale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Croatian, QLocale::Croatia));
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_racun_uk_vsp(money(u"1234.5"));
    // Amounts round half away from zero, on either side of it.
    doc.ERacun_racun_uk_pdv(money(u"0.125"));
    doc.ERacun_racun_uk_vbp(money(u"-2.345"));
    doc.ERacun_racun_bnar(u"A&B"_s);
    doc.ERacun_racun_dpla(QString());
    doc.ERacun_racun_vrijeme(QString());
    doc.ERacun_racun_dotp(QString());
    doc.ERacun_racun_ddvo(QString());
    doc.ERacun_kupac_gln(u"3859888888887"_s);
    doc.ERacun_kupac_pj(u"PJ1"_s);
    const QByteArray xml = write(doc);
    QLocale::setDefault(previous);
    const ReadBack r(xml);
    ASSERT_TRUE(r.wellFormed());
    EXPECT_EQ(r.text(LegalTotal + u"cbc:PayableAmount"_s), u"1234.50"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:TaxTotal/cbc:TaxAmount"_s), u"0.13"_s);
    EXPECT_EQ(r.text(LegalTotal + u"cbc:LineExtensionAmount"_s), u"-2.35"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:OrderReference/cbc:ID"_s), u"A&B"_s);
    for (const QString &absent : {u"Invoice/cbc:DueDate"_s, u"Invoice/cbc:IssueTime"_s,
                                  u"Invoice/cac:Delivery/cbc:ActualDeliveryDate"_s})
        EXPECT_EQ(r.count(absent), 0) << absent.toStdString();
    const QString buyer = u"Invoice/cac:AccountingCustomerParty/cac:Party/"_s;
    EXPECT_EQ(r.text(buyer + u"cac:PartyIdentification/cbc:ID"_s), u"0088:3859888888887"_s);
    EXPECT_EQ(r.attributes(buyer + u"cbc:EndpointID"_s, u"schemeID"_s), QStringList{u"0088"_s});
    EXPECT_FALSE(xml.contains("HR99"));
}

TEST_P(Ubl21Invoice, header_elements_follow_their_conditions)
{
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_racun_kopija(u"True"_s);
    doc.ERacun_racun_note(u"   "_s);
    doc.ERacun_racun_note_ibr(u"  Napomena & dodatak  "_s);
    doc.ERacun_racun_bugo(u"  "_s);
    doc.ERacun_kupac_ugovor(u"UG-7"_s);
    doc.ERacun_dobavljac_ulica(QString());
    doc.ERacun_kupac_pj(u"PJ1"_s);
    ReadBack r(write(doc));
    // The model's two defaults.
    EXPECT_EQ(r.text(u"Invoice/cbc:ProfileID"_s), u"P3"_s);
    EXPECT_EQ(r.text(u"Invoice/cbc:InvoiceTypeCode"_s), u"380"_s);
    EXPECT_EQ(r.count(u"Invoice/cbc:CopyIndicator"_s), 0);
    EXPECT_EQ(r.texts(u"Invoice/cbc:Note"_s), QStringList{u"  Napomena  dodatak  "_s});
    EXPECT_EQ(r.text(u"Invoice/cac:ContractDocumentReference/cbc:ID"_s), u"UG-7"_s);
    EXPECT_EQ(r.count(u"Invoice/cbc:TaxPointDate"_s), 0);
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingSupplierParty/cac:Party/cac:PostalAddress/"
                     "cac:AddressLine/cbc:Line"_s),
              u"10000 Zagreb"_s);
    // Without a GLN the buyer is named by its OIB and its business unit.
    EXPECT_EQ(r.text(u"Invoice/cac:AccountingCustomerParty/cac:Party/cac:PartyIdentification/"
                     "cbc:ID"_s),
              u"9934:11111111119::HR99:PJ1"_s);
    // Without a delivery-note date the goods were delivered on the date of supply.
    EXPECT_EQ(r.text(u"Invoice/cac:Delivery/cbc:ActualDeliveryDate"_s), u"2026-01-15"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:PaymentMeans/cbc:InstructionNote"_s), u"Placanje po racunu"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:PaymentMeans/cbc:PaymentID"_s), u"HR00 1-2026"_s);

    newLines();
    fill(doc);
    doc.ERacun_racun_dotp(u"2026-01-10"_s);
    doc.ERacun_racun_kopija(u"true"_s);
    doc.ERacun_racun_bugo(u"UG-1"_s);
    UblSettings settings;
    settings.vatDateRule = 2;
    r = ReadBack(write(doc, settings));
    EXPECT_EQ(r.text(u"Invoice/cbc:CopyIndicator"_s), u"true"_s);
    EXPECT_EQ(r.texts(u"Invoice/cac:ContractDocumentReference/cbc:ID"_s), QStringList{u"UG-1"_s});
    EXPECT_EQ(r.text(u"Invoice/cbc:TaxPointDate"_s), u"2026-01-15"_s);
    EXPECT_EQ(r.text(u"Invoice/cac:Delivery/cbc:ActualDeliveryDate"_s), u"2026-01-10"_s);
}

TEST_P(Ubl21Invoice, an_invalid_document_is_not_written_and_its_fault_is_logged)
{
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_racun_datum(QString());
    // The model's own writer reads the open company's database and settings.
    core::app().CompanyDatabase = std::make_unique<core::SyLibClsDataBase>();
    ASSERT_TRUE(openSecondConnection(*core::app().CompanyDatabase));
    EXPECT_FALSE(doc.ERacun_Ubl21_CreateInvoiceXml());
    EXPECT_FALSE(QFile::exists(outputFile()));
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files), QStringList());
    QStringList log;
    ASSERT_TRUE(core::readLineFile(core::app().ErrorLog->LogFile(), log));
    EXPECT_TRUE(log.join(u'\n').contains(u"cbc:IssueDate"_s)) << log.join(u'\n').toStdString();

    // With the date the same model is written.
    doc.ERacun_racun_datum(u"2026-01-15"_s);
    EXPECT_TRUE(doc.ERacun_Ubl21_CreateInvoiceXml());
    EXPECT_TRUE(QFile::exists(outputFile()));
    core::app().CompanyDatabase.reset();
}

TEST_P(Ubl21Invoice, a_failed_look_up_or_write_is_a_failure_and_leaves_no_file)
{
    SyLibEDokument doc;
    fill(doc);
    doc.ERacun_xmlfile_path(m_out.filePath(u"nema/mape"_s));
    EXPECT_FALSE(writeUbl21Invoice(doc, {}, &db(), overlaidSchema()));
    EXPECT_FALSE(QFile::exists(m_out.filePath(u"nema/mape/racun.xml"_s)));

    doc.ERacun_xmlfile_path(m_out.path());
    exec(db(), u"DROP TABLE DJMJ"_s);
    const core::Status failed = writeUbl21Invoice(doc, {}, &db(), overlaidSchema());
    EXPECT_FALSE(failed);
    EXPECT_FALSE(QFile::exists(outputFile()));
}

ZORVU_ENGINE_TESTS(Ubl21Invoice);

TEST(Ubl21InvoiceSettings, the_writer_reads_the_open_companys_settings)
{
    test::TestServices services;
    core::AppServices &app = core::app();
    if (!app.CurrentCompany)
        app.CurrentCompany = std::make_unique<core::SyLibClsCompany>();
    app.CurrentCompany->CompanyOrac = u"2"_s;
    app.settings.ScfgPdvdatumknjizenja = 2;
    app.settings.DcfgTrgPnp = 1;
    app.settings.ScfgFirmautf8hreracun = 1;
    UblSettings s = UblSettings::current();
    EXPECT_EQ(s.accountingMethod, 2);
    EXPECT_EQ(s.vatDateRule, 2);
    EXPECT_TRUE(s.keepsConsumptionTax);
    EXPECT_EQ(s.cleaner.firmUtf8, 1);
    app.CurrentCompany->CompanyOrac = u"0"_s;
    app.settings.DcfgTrgPnp = 0;
    s = UblSettings::current();
    EXPECT_EQ(s.accountingMethod, 0);
    EXPECT_FALSE(s.keepsConsumptionTax);
}

TEST(Ubl21InvoiceFiles, the_output_path_joins_folder_and_name_with_either_separator)
{
    EXPECT_EQ(ublOutputPath(u"/tmp/racuni"_s, u"r.xml"_s), u"/tmp/racuni/r.xml"_s);
    EXPECT_EQ(ublOutputPath(u"/tmp/racuni/"_s, u"r.xml"_s), u"/tmp/racuni/r.xml"_s);
    EXPECT_EQ(ublOutputPath(u"TMP\\racuni"_s, u"r.xml"_s), u"TMP/racuni/r.xml"_s);
}

TEST(Ubl21InvoiceFiles, the_shipped_schema_is_the_oasis_set_with_the_croatian_overlay)
{
    const QDir shipped(QDir(core::resourcesFolder()).filePath(u"SYSTEM/XSD/UBL21HR"_s));
    const QDir oasis(QStringLiteral(ZORVU_SHARED_DATA "/ubl-2.1-oasis/xsd"));
    const QDir overlay(QStringLiteral(ZORVU_SHARED_DATA "/eracun-hr-cius-2025/ubl-overlay/common"));
    if (!oasis.exists() || !overlay.exists())
        GTEST_SKIP() << "the OASIS schemas or the Croatian overlay are not beside the "
                        "repository: "
                     << oasis.path().toStdString();
    for (const QString &folder : {u"common"_s, u"maindoc"_s}) {
        const QStringList names = QDir(oasis.filePath(folder)).entryList(QDir::Files);
        for (const QString &name : names) {
            const QString source = overlay.exists(name) && folder == u"common"_s
                                       ? overlay.filePath(name)
                                       : oasis.filePath(folder + u'/' + name);
            QFile a(source), b(shipped.filePath(folder + u'/' + name));
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
                << name.toStdString();
            EXPECT_EQ(a.readAll(), b.readAll()) << name.toStdString();
        }
    }
    EXPECT_TRUE(shipped.exists(u"common/HRExtensionAggregateComponents-1.xsd"_s));
}

} // namespace
} // namespace zorvu::eservices
