/*
 * Drives the 2024 fiscal requests from filled recordsets to the answer that comes back, with a
 * loopback server standing in for the tax service. Helpers fill the public sets of a
 * SyLibFiskalizacija, the client builds, checks, signs and posts the request, and the tests read
 * the result flag, the status texts and what the server received. The certificates come from
 * fiscalPki(), so tests that sign assert first that these were made. Checks that need the shared
 * reference data or the xmlsec1 tool are left out where those are absent. The last tests cover the
 * premises, device and year marks read from database rows, and the texts made from card terminal
 * fields.
 */
#include "fiscalpki.h"

#include "../common/loopbackserver.h"

#include <common/engine/xmlvalidation.h>
#include <core/engine/appinfo.h>
#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <eservices/engine/cis20signer.h>
#include <eservices/engine/fiscalmessagechecks.h>
#include <eservices/engine/sylibfiskalizacija.h>

#include <eservices/engine/fiscalmarks.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

// Type numbers handed to Recordset::appendField(). rowsOf() gives a width to TextType columns and
// 0 to the others.
constexpr int TextType = 202;
constexpr int DoubleType = 5;
constexpr int CurrencyType = 6;
constexpr int DateType = 7;

QString data2024(const QString &relative)
{
    return test::sharedDataPath(u"fiskalizacija-2.0-eracun/"_s + relative);
}

// One schema file stands for the whole shared folder. Where it is absent, expectValid() returns
// quietly, while tests that need the samples skip.
bool sharedData2024()
{
    return QFile::exists(data2024(u"schema/eFiskalizacijaSchema.xsd"_s));
}

// The operator who issued the e-invoice: a person, not the issuing company.
const QString OperatorOib = u"69435151530"_s;

FiskalizacijaContext context2026()
{
    FiskalizacijaContext context;
    context.clock = [] { return QDateTime(QDate(2026, 1, 31), QTime(14, 5, 9)); };
    context.http.allowLoopbackHttp = true;
    context.http.timeoutSeconds = 10;
    return context;
}

// An in-memory set of the named columns (name, type) holding `rows`; its texts as wide as
// `textWidth` (0: without a limit).
std::shared_ptr<core::Recordset> rowsOf(const QList<std::pair<QString, int>> &columns,
                                        const QList<QVariantList> &rows, int textWidth = 100)
{
    auto rs = std::make_shared<core::Recordset>();
    // These checks are EXPECT and not ASSERT because the function returns a value, and gtest's
    // fatal assertions work only in functions returning void. A column that cannot be added is
    // therefore reported, and filling goes on.
    for (const auto &[name, type] : columns)
        EXPECT_TRUE(rs->appendField(name, type, type == TextType ? textWidth : 0));
    EXPECT_TRUE(rs->openInMemory());
    for (const QVariantList &row : rows) {
        EXPECT_TRUE(rs->addNew());
        // Values are matched to columns by position. A row shorter than the column list leaves its
        // last fields unset, and a row must not be longer, since columns[i] would then run past
        // the end.
        for (qsizetype i = 0; i < row.size(); ++i)
            EXPECT_TRUE(rs->setValue(columns[i].first, row[i]));
        EXPECT_TRUE(rs->update());
    }
    return rs;
}

// The text has to be a number that Money::parse() accepts, as value() is taken without looking at
// the result first.
QVariant money(const char *text)
{
    return QVariant::fromValue(core::Money::parse(QString::fromLatin1(text)).value());
}

// An e-invoice of two VAT rows and three lines. With `optional`, every optional column the
// request reads holds a value too: the operator (a person), the invoice referred to, and a
// reverse-charge row with its reason; its third line is that row's.
void fillEInvoice(SyLibFiskalizacija &fis, bool optional = false)
{
    // This list and `header` below run in parallel, 18 entries each. A column added here needs its
    // value at the same place there, or the later values land in the wrong fields.
    QList<std::pair<QString, int>> zag{
        {u"ZAG_VRSTAERACUNA"_s, TextType},
        {u"ZAG_BROJDOKUMENTA"_s, TextType},
        {u"ZAG_DATUMIZDAVANJA"_s, DateType},
        {u"ZAG_VRSTADOKUMENTA"_s, TextType},
        {u"ZAG_VALUTAERACUNA"_s, TextType},
        {u"ZAG_DATUMDOSPIJECAPLACANJA"_s, DateType},
        {u"ZAG_VRSTAPOSLOVNOGPROCESA"_s, TextType},
        {u"ZAG_IZDAVATELJ_IME"_s, TextType},
        {u"ZAG_IZDAVATELJ_OIBPOREZNIBROJ"_s, TextType},
        {u"ZAG_PRIMATELJ_IME"_s, TextType},
        {u"ZAG_PRIMATELJ_OIBPOREZNIBROJ"_s, TextType},
        {u"ZAG_IDENTIFIKATORRACUNAZAPLACANJE"_s, TextType},
        {u"ZAG_DOKUMENTUKUPANIZNOS_NETO"_s, CurrencyType},
        {u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSBEZPDV"_s, CurrencyType},
        {u"ZAG_DOKUMENTUKUPANIZNOS_PDV"_s, CurrencyType},
        {u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSSPDV"_s, CurrencyType},
        {u"ZAG_DOKUMENTUKUPANIZNOS_PLACENIIZNOS"_s, CurrencyType},
        {u"ZAG_DOKUMENTUKUPANIZNOS_IZNOSKOJIDOSPIJEVAZAPLACANJE"_s, CurrencyType}};
    // The ampersand in the issuer's name is what the layout test looks for as &amp; in the
    // finished XML.
    QVariantList header{u"I"_s,
                        u"R-1/1/1"_s,
                        QDate(2026, 1, 30),
                        u"380"_s,
                        u"EUR"_s,
                        QDate(2026, 2, 28),
                        u"P1"_s,
                        u"Tvrtka & sin d.o.o."_s,
                        u"12345678903"_s,
                        u"Kupac d.d."_s,
                        u"11111111119"_s,
                        u"HR1210010051863000160"_s,
                        money("45.00"),
                        money("45.00"),
                        money("9.85"),
                        money("54.85"),
                        money("0"),
                        money("54.85")};
    QList<std::pair<QString, int>> pdv{{u"PDV_KATEGORIJAPDV"_s, TextType},
                                       {u"PDV_OPOREZIVIIZNOS"_s, CurrencyType},
                                       {u"PDV_IZNOSPOREZA"_s, CurrencyType},
                                       {u"PDV_STOPA"_s, DoubleType}};
    // The taxable amounts follow from the lines below: 2 × 12.50 and 1 × 12.00 make 37.00 at 25 %,
    // and 4 × 2.00 makes 8.00 at 5 %. The taxes are 37.00 × 0.25 = 9.25 and 8.00 × 0.05 = 0.40.
    QList<QVariantList> pdvRows{{u"S"_s, money("37.00"), money("9.25"), 25.0},
                                {u"S"_s, money("8.00"), money("0.40"), 5.0}};
    // The third line takes its category and rate from these two, so it stays in step with the
    // second VAT row: S at 5 % by default, AE at 0 % with `optional`.
    QString lastCategory = u"S"_s;
    double lastRate = 5.0;
    // Names and values are appended in the same order to keep the parallel lists aligned. The VAT
    // rows are replaced whole because each needs two more values. The standard-rate row has Null
    // for both reasons, since a reason beside category S makes the client refuse the request.
    if (optional) {
        zag << std::pair{u"ZAG_PRETHODNIERACUN_BROJDOKUMENTA"_s, TextType}
            << std::pair{u"ZAG_PRETHODNIERACUN_DATUMIZDAVANJA"_s, DateType}
            << std::pair{u"ZAG_IZDAVATELJ_OIBOPERATERA"_s, TextType};
        header << u"R-7/1/1"_s << QDate(2026, 1, 12) << OperatorOib;
        pdv << std::pair{u"PDV_RAZLOGOSLOBODENJA"_s, TextType}
            << std::pair{u"PDV_TEKSTRAZLOGAOSLOBODENJA"_s, TextType};
        pdvRows = {{u"S"_s, money("37.00"), money("9.25"), 25.0, QVariant(), QVariant()},
                   {u"AE"_s, money("8.00"), money("0"), 0.0, u"VATEX-EU-AE"_s,
                    u"Prijenos porezne obveze"_s}};
        lastCategory = u"AE"_s;
        lastRate = 0.0;
    }
    // All three sets are new objects, so filling a client a second time drops whatever an earlier
    // request or case left in them.
    fis.Fiskalizacija_eRacun_Zag = rowsOf(zag, {header});
    fis.Fiskalizacija_eRacun_Pdv = rowsOf(pdv, pdvRows);
    fis.Fiskalizacija_eRacun_Poz =
        rowsOf({{u"POZ_KOLICINA"_s, DoubleType},
                {u"POZ_JEDINICAMJERE"_s, TextType},
                {u"POZ_ARTIKLNETOCIJENA"_s, DoubleType},
                {u"POZ_ARTIKLKATEGORIJAPDV"_s, TextType},
                {u"POZ_ARTIKLSTOPAPDV"_s, DoubleType},
                {u"POZ_ARTIKLNAZIV"_s, TextType},
                {u"POZ_IDENTIFIKATORKLASIFIKACIJE"_s, TextType},
                {u"POZ_IDENTIFIKATORSHEME"_s, TextType}},
               {{2.0, u"H87"_s, 12.5, u"S"_s, 25.0, u"Kava"_s, u"10.83.11"_s, u"CG"_s},
                {1.0, u"H87"_s, 12.0, u"S"_s, 25.0, u"Čaj"_s, u"10.83.12"_s, u"CG"_s},
                {4.0, u"KGM"_s, 2.0, lastCategory, lastRate, u"Kruh"_s, u"10.71.11"_s, u"CG"_s}});
}

// A report of `rows` records of the named columns, each made by `record` from its place (from 1).
std::shared_ptr<core::Recordset> reportRows(const QList<std::pair<QString, int>> &columns, int rows,
                                            const std::function<QVariantList(int)> &record,
                                            int textWidth = 100)
{
    QList<QVariantList> list;
    // With `rows` of 0 the loop does nothing and the result is an open set that has its columns
    // but no records, which is how the tests make an empty report.
    for (int i = 1; i <= rows; ++i)
        list.append(record(i));
    return rowsOf(columns, list, textWidth);
}

// `rows` payments of invoices "R-1", "R-2", …, or of the one given `number` alone.
void fillPayments(SyLibFiskalizacija &fis, int rows, const QString &number = QString())
{
    // With a number given, every row carries that same number and the text columns lose their
    // width limit. The test of very long values depends on this, as its texts would not fit a
    // width of 100.
    fis.Fiskalizacija_eIzv_Naplata = reportRows(
        {{u"NAPLATA_BROJDOKUMENTA"_s, TextType},
         {u"NAPLATA_DATUMIZDAVANJA"_s, DateType},
         {u"NAPLATA_OIBPOREZNIBROJIZDAVATELJA"_s, TextType},
         {u"NAPLATA_OIBPOREZNIBROJPRIMATELJA"_s, TextType},
         {u"NAPLATA_DATUMNAPLATE"_s, DateType},
         {u"NAPLATA_NAPLACENIIZNOS"_s, CurrencyType},
         {u"NAPLATA_NACINPLACANJA"_s, TextType}},
        rows,
        [&](int i) {
            // Both dates move on by one day a row: row 1 is issued on 2026-01-01 and paid on
            // 2026-01-21, row 3 is issued on 2026-01-03 and paid on 2026-01-23.
            return QVariantList{number.isEmpty() ? u"R-%1"_s.arg(i) : number,
                                QDate(2026, 1, 1).addDays(i - 1),
                                u"12345678903"_s,
                                u"11111111119"_s,
                                QDate(2026, 1, 21).addDays(i - 1),
                                money("100.50"),
                                u"T"_s};
        },
        number.isEmpty() ? 100 : 0);
}

// The document is parsed afresh on each call, and elementsOf() fails the test by itself when the
// XML is not well-formed.
QStringList children2024(const QByteArray &xml, const QString &path)
{
    return childrenOf(elementsOf(xml), path);
}

QStringList texts2024(const QByteArray &xml, const QString &path)
{
    return textsAt(elementsOf(xml), path);
}

void expectValid(const QByteArray &envelope, const QString &schema)
{
    if (!sharedData2024())
        return;
    // The validator gets what fiscalRequestElement() takes out of the envelope, not the envelope
    // itself.
    const common::sy_util::XmlValidation validation =
        common::sy_util::validateXml(fiscalRequestElement(envelope), data2024(schema));
    // Checked apart from the problems, so that an empty list of problems counts only together with
    // a schema that was really loaded.
    EXPECT_TRUE(validation.schemaLoaded);
    for (const auto &problem : validation.problems)
        ADD_FAILURE() << problem.reason.toStdString();
}

// xmlsec1 --verify of a signed envelope against the test CA, the id taken from the request
// element's attribute "id".
bool verifiesWithTool(const QByteArray &document, const QString &requestElement)
{
    // The document is written beside ca.pem because the tool runs in that folder and is given bare
    // file names. Truncating removes the rest of a longer document from an earlier call.
    QFile file(fiscalPki().path(u"signed2024.xml"_s));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(document);
    // Closing flushes the buffered bytes, which the tool, being another process, could otherwise
    // miss.
    file.close();
    // Without a DTD an XML parser does not know which attribute is an ID. The option names it for
    // the request element, so that the signature's reference "#id-…" can be resolved.
    return runTool(u"xmlsec1"_s, fiscalPki().folder.path(),
                   {u"--verify"_s, u"--trusted-pem"_s, u"ca.pem"_s, u"--id-attr:id"_s,
                    requestElement, u"signed2024.xml"_s});
}

// A failure to sign is reported here and gives an empty array. Callers that go on to examine the
// result should assert that it is not empty.
QByteArray signedWithTestCertificate(const QByteArray &envelope)
{
    const core::Result<QByteArray> signedXml =
        Cis20Signer::Fiskalizacija20PotpisiXmlDokumentCertifikatDatoteka(
            envelope, fiscalPki().path(u"app.p12"_s), FiscalPassword);
    EXPECT_TRUE(signedXml) << (signedXml ? "" : signedXml.failure().detail.toStdString());
    return signedXml ? signedXml.value() : QByteArray();
}

// Sets the right file and password again each time, so a test can call it to undo the wrong
// password of an earlier step.
void useCertificate2024(SyLibFiskalizacija &fis)
{
    fis.Fiskalizacija_Cert_Apl_Store = 0; // the 2024 requests sign with the file all the same
    fis.Fiskalizacija_Cert_Apl_Filename = fiscalPki().path(u"app.p12"_s);
    fis.Fiskalizacija_Cert_Apl_Filekey = FiscalPassword;
}

TEST(EFiskalizacija2024, e_invoice_is_laid_out_line_by_line_and_validates_signed)
{
    ASSERT_TRUE(fiscalPki().made);
    SyLibFiskalizacija fis(context2026());
    fillEInvoice(fis);
    const QByteArray xml = fis.eRacunZahtjevXml().value();
    // The raw bytes are compared here because a parser would hide what matters: the quotes of the
    // declaration, the CRLF line ends, the indentation and the namespace prefixes.
    EXPECT_TRUE(
        xml.startsWith("<?xml version='1.0' encoding='UTF-8' standalone='no'?>\r\n"
                       "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/"
                       "soap/envelope/\" xmlns:fis=\"http://www.porezna-uprava.gov.hr/"
                       "fin/2024/types/eFiskalizacija\">\r\n  <soapenv:Header/>\r\n"
                       "  <soapenv:Body>\r\n    <fis:EvidentirajERacunZahtjev fis:id=\"id-"))
        << xml.left(400).toStdString();
    // The id is "id-" followed by the UUID left in Fiskalizacija_Sys_Uuid when the request was
    // built. The signature has to refer to this same value, which is checked further down.
    EXPECT_TRUE(xml.contains("fis:id=\"id-" + fis.Fiskalizacija_Sys_Uuid.toLatin1() + "\""));
    // The two declarations are those of soapenv and fis, both on the envelope, so no element below
    // declares a namespace again.
    EXPECT_EQ(xml.count("xmlns:"), 2);
    EXPECT_TRUE(xml.endsWith("</soapenv:Envelope>\r\n"));
    // Each "\r\n" also contains a "\n", so equal counts mean that no line feed stands without its
    // carriage return.
    EXPECT_EQ(xml.count("\n"), xml.count("\r\n"));
    EXPECT_TRUE(xml.contains("\r\n        <fis:brojDokumenta>R-1/1/1</fis:brojDokumenta>\r\n"));
    EXPECT_TRUE(xml.contains("Tvrtka &amp; sin d.o.o."));

    const QString request = u"Envelope/Body/EvidentirajERacunZahtjev"_s;
    EXPECT_EQ(texts2024(xml, request + u"/Zaglavlje/datumVrijemeSlanja"_s),
              QStringList{u"2026-01-31T14:05:09.1234"_s});
    EXPECT_EQ(texts2024(xml, request + u"/Zaglavlje/vrstaERacuna"_s), QStringList{u"I"_s});
    const QStringList body = children2024(xml, request + u"/ERacun"_s);
    // Cutting the list at DokumentUkupanIznos checks the order of the tail without listing the
    // header fields: the totals, one element per VAT row, one per line and the copy mark at the
    // end.
    EXPECT_EQ(body.mid(body.indexOf(u"DokumentUkupanIznos"_s)),
              (QStringList{u"DokumentUkupanIznos"_s, u"RaspodjelaPdv"_s, u"RaspodjelaPdv"_s,
                           u"StavkaERacuna"_s, u"StavkaERacuna"_s, u"StavkaERacuna"_s,
                           u"indikatorKopije"_s}));
    EXPECT_EQ(texts2024(xml, request + u"/ERacun/indikatorKopije"_s), QStringList{u"false"_s});
    // The sets filled without `optional` have no operator column and the client names no operator
    // either, so the issuer's own OIB stands in.
    EXPECT_EQ(texts2024(xml, request + u"/ERacun/Izdavatelj/oibOperatera"_s),
              QStringList{u"12345678903"_s});
    EXPECT_EQ(texts2024(xml, request + u"/ERacun/RaspodjelaPdv/stopa"_s),
              (QStringList{u"25.00"_s, u"5.00"_s}));
    const QString line = request + u"/ERacun/StavkaERacuna/"_s;
    // Each kind of number has its own count of decimals: 2.0 becomes 2.000 as a quantity, 12.5
    // becomes 12.500000 as a unit price, and amounts and rates have two places.
    EXPECT_EQ(texts2024(xml, line + u"kolicina"_s),
              (QStringList{u"2.000"_s, u"1.000"_s, u"4.000"_s}));
    // The line's net amount is quantity times net price; the unit price keeps six places.
    EXPECT_EQ(texts2024(xml, line + u"neto"_s), (QStringList{u"25.00"_s, u"12.00"_s, u"8.00"_s}));
    EXPECT_EQ(texts2024(xml, line + u"artiklNetoCijena"_s),
              (QStringList{u"12.500000"_s, u"12.000000"_s, u"2.000000"_s}));
    // No column of the filled lines gives a base quantity. The request writes 1.000 for each line
    // and repeats the line's own unit beside it, H87 or KGM.
    EXPECT_EQ(texts2024(xml, line + u"artiklOsnovnaKolicina"_s),
              (QStringList{u"1.000"_s, u"1.000"_s, u"1.000"_s}));
    EXPECT_EQ(texts2024(xml, line + u"artiklJedinicaMjereZaOsnovnuKolicinu"_s),
              (QStringList{u"H87"_s, u"H87"_s, u"KGM"_s}));
    EXPECT_EQ(texts2024(xml, line + u"ArtiklIdentifikatorKlasifikacija/verzijaSheme"_s),
              (QStringList{u"1"_s, u"1"_s, u"1"_s}));
    // Building walks the VAT set to its end and leaves it there, so code that reads the set
    // afterwards has to go back to the first row.
    EXPECT_EQ(fis.Fiskalizacija_eRacun_Pdv->isEOF(), true);

    const QByteArray signedXml = signedWithTestCertificate(xml);
    ASSERT_FALSE(signedXml.isEmpty());
    // The signature goes inside the request element, after all its other children, and not into
    // the envelope's header.
    EXPECT_EQ(children2024(signedXml, request).last(), u"Signature"_s);
    // These are the signature method, the digest, the exclusive canonicalization and the
    // certificate itself, looked for by their identifiers in the signed text.
    for (const char *part : {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
                             "http://www.w3.org/2001/04/xmlenc#sha256",
                             "http://www.w3.org/2001/10/xml-exc-c14n#", "<ds:X509Certificate>"})
        EXPECT_TRUE(signedXml.contains(part)) << part;
    EXPECT_TRUE(signedXml.contains("URI=\"#id-" + fis.Fiskalizacija_Sys_Uuid.toLatin1() + "\""));
    expectValid(signedXml, u"schema/eFiskalizacijaSchema.xsd"_s);

    // The skip comes this late on purpose of order: the layout, signature and schema checks above
    // have already run, so a machine without the tool loses only the verification below.
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "the xmlsec1 tool is not installed";
    // The tool wants the element as its namespace, a colon and the local name, not with the prefix
    // used in the document.
    const QString element =
        QString::fromUtf16(EFiskalizacijaNamespace) + u":EvidentirajERacunZahtjev"_s;
    EXPECT_TRUE(verifiesWithTool(signedXml, element));
    QByteArray changed = signedXml;
    changed.replace("<fis:neto>25.00<", "<fis:neto>25.01<");
    // Guards the check that follows. Were the replaced text not found, `changed` would still be
    // the signed original and the refusal expected below would say nothing about altered amounts.
    ASSERT_NE(changed, signedXml);
    EXPECT_FALSE(verifiesWithTool(changed, element));
}

TEST(EFiskalizacija2024, reports_of_payment_and_supply_validate_and_no_rows_leave_the_header)
{
    ASSERT_TRUE(fiscalPki().made);
    SyLibFiskalizacija fis(context2026());
    // Three rows are enough to show that the element repeats once per record and that the order of
    // the rows is kept.
    fillPayments(fis, 3);
    const QByteArray payments = fis.naplataZahtjevXml().value();
    const QString request = u"Envelope/Body/EvidentirajNaplatuZahtjev"_s;
    EXPECT_TRUE(payments.contains("xmlns:eiz=\"http://www.porezna-uprava.gov.hr/fin/2024/types/"
                                  "eIzvjestavanje\""));
    EXPECT_TRUE(payments.contains("eiz:id=\"id-"));
    EXPECT_EQ(payments.count("xmlns:"), 2);
    EXPECT_EQ(children2024(payments, request),
              (QStringList{u"Zaglavlje"_s, u"Naplata"_s, u"Naplata"_s, u"Naplata"_s}));
    EXPECT_EQ(texts2024(payments, request + u"/Naplata/brojDokumenta"_s),
              (QStringList{u"R-1"_s, u"R-2"_s, u"R-3"_s}));
    // The days are those fillPayments() derives, 2026-01-21 plus 0, 1 and 2.
    EXPECT_EQ(texts2024(payments, request + u"/Naplata/datumNaplate"_s),
              (QStringList{u"2026-01-21"_s, u"2026-01-22"_s, u"2026-01-23"_s}));
    expectValid(signedWithTestCertificate(payments), u"schema/eIzvjestavanjeSchema.xsd"_s);

    // The supply report reads the same three sets as the e-invoice, so one filling serves both
    // requests and the differences below come from the builder.
    fillEInvoice(fis);
    const QByteArray supply = fis.isporukaZahtjevXml().value();
    const QString supplyRequest =
        u"Envelope/Body/EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev"_s;
    // The header column holds "I", yet this request writes "IR", so the kind of invoice is not
    // copied from the set.
    EXPECT_EQ(texts2024(supply, supplyRequest + u"/Zaglavlje/vrstaRacuna"_s), QStringList{u"IR"_s});
    EXPECT_EQ(texts2024(supply, supplyRequest + u"/Racun/StavkaRacuna/neto"_s),
              (QStringList{u"25.00"_s, u"12.00"_s, u"8.00"_s}));
    EXPECT_EQ(texts2024(supply, supplyRequest + u"/Racun/valutaRacuna"_s), QStringList{u"EUR"_s});
    // The sets do hold a due date and a paid amount. These checks show that the supply report
    // leaves them out, along with the base quantity that the e-invoice writes.
    EXPECT_TRUE(texts2024(supply, supplyRequest + u"/Racun/datumDospijecaPlacanja"_s).isEmpty());
    EXPECT_TRUE(texts2024(supply, supplyRequest + u"/Racun/StavkaRacuna/artiklOsnovnaKolicina"_s)
                    .isEmpty());
    EXPECT_TRUE(
        texts2024(supply, supplyRequest + u"/Racun/DokumentUkupanIznos/placeniIznos"_s).isEmpty());
    expectValid(signedWithTestCertificate(supply), u"schema/eIzvjestavanjeSchema.xsd"_s);

    // Building an empty report succeeds and gives the header alone. Sending one is a different
    // matter: the schema check before signing refuses it, as a later test shows.
    fillPayments(fis, 0);
    EXPECT_EQ(children2024(fis.naplataZahtjevXml().value(), request), QStringList{u"Zaglavlje"_s});
    // A set that was never given columns or opened is taken as having no rows.
    fis.Fiskalizacija_eIzv_Odbijanje = std::make_shared<core::Recordset>();
    EXPECT_EQ(children2024(fis.odbijanjeZahtjevXml().value(),
                           u"Envelope/Body/EvidentirajOdbijanjeZahtjev"_s),
              QStringList{u"Zaglavlje"_s});
}

TEST(EFiskalizacija2024, only_a_signed_request_is_sent_and_only_http_200_counts)
{
    ASSERT_TRUE(fiscalPki().made);
    // The server's function holds `answer` and `status` by reference, so a step chooses the next
    // reply by assigning them before it sends.
    QByteArray answer;
    int status = 200;
    test::LoopbackServer server([&](const QByteArray &) {
        return test::LoopbackServer::answer(status, answer, "text/xml");
    });
    QTemporaryDir company;
    FiskalizacijaContext context = context2026();
    context.companyPath = company.path();
    // With saving on, copies of the messages go to the TMP folder below companyPath. The end of
    // this test reads them back.
    context.saveXml = 1;
    SyLibFiskalizacija fis(context);
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/e"_s;
    fillPayments(fis, 1);

    // A signer failure (a wrong password): nothing goes out.
    useCertificate2024(fis);
    // A wrong password makes the PKCS#12 file unreadable, so the attempt stops at signing, before
    // any network work.
    fis.Fiskalizacija_Cert_Apl_Filekey = u"kriva"_s;
    // An old text is planted to show that a new attempt clears the previous answer even when it
    // fails before sending.
    fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText = u"staro"_s;
    EXPECT_FALSE(fis.Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Certifikat se ne može učitati iz datoteke "_s +
                  fis.Fiskalizacija_Cert_Apl_Filename + u"."_s);
    // Counting connections is stricter than counting requests, as it also rules out a connection
    // that was opened and then given up.
    EXPECT_EQ(server.connections(), 0);

    // Answers of another status than 200: failures, said in Croatian whatever the server's own
    // words for its status are.
    useCertificate2024(fis);
    // The first body is well-formed XML without a status element, the second is cut off and is not
    // XML. Each has its own message, with the HTTP number added in brackets.
    const struct
    {
        int status;
        QByteArray body;
        QString said;
    } refused[] = {
        {500, "<greska/>", u"Odgovor porezne uprave ne sadrži status zahtjeva (HTTP 500)."_s},
        {503, "<html>", u"Odgovor porezne uprave nije ispravan XML dokument (HTTP 503)."_s},
    };
    for (const auto &c : refused) {
        status = c.status;
        answer = c.body;
        EXPECT_FALSE(fis.Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
        // With such answers the status field holds the HTTP number as text, and the body is kept
        // as received so that it can be looked at.
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, QString::number(c.status));
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, c.said);
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString::fromUtf8(c.body));
    }
    // One request for each refused answer: the attempt with the wrong password added none, and a
    // failing status was not tried again.
    ASSERT_EQ(server.requests().size(), qsizetype(std::size(refused)));
    const QByteArray sent = server.requests().first();
    EXPECT_TRUE(sent.startsWith("POST /e HTTP/1.1"));
    EXPECT_TRUE(sent.contains("Content-Type: text/xml"));
    EXPECT_FALSE(sent.contains("SOAPAction"));
    EXPECT_TRUE(sent.contains("<ds:SignatureValue>"));

    // All checks above have run by now, so lacking shared data costs only the part that replays a
    // published sample answer.
    if (!sharedData2024())
        GTEST_SKIP() << "the shared reference data is not there";
    status = 200;
    QFile failed(data2024(
        u"primjeri/Primjeri_poruka_eIzvjestavanja/Neuspjesan_Odgovor_EvidentirajNaplatu.xml"_s));
    ASSERT_TRUE(failed.open(QIODevice::ReadOnly));
    answer = failed.readAll();
    // The service refused the report: a failure, with its error and the record it concerns.
    EXPECT_FALSE(fis.Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    // When the service itself refuses, its own code takes the place of the HTTP number, and the
    // message names the record the error belongs to.
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, u"S009"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije prihvaćen. Zapis 1: Ne postoji evidentirana fiskalizacija eRačuna."_s);
    const QStringList copies = QDir(company.filePath(u"TMP"_s)).entryList({u"*.xml"_s});
    // The year directly after the name keeps the copies apart: "Zahtjev2026" does not match the
    // name of the signed copy, "ZahtjevSign2026", so each of the three has to exist.
    for (const char *name : {"EvidentirajNaplatuZahtjev2026", "EvidentirajNaplatuZahtjevSign2026",
                             "EvidentirajNaplatuOdgovor2026"})
        EXPECT_FALSE(copies.filter(QString::fromLatin1(name)).isEmpty()) << name;
    // The saved copies must not contain the certificate's password in any form of plain text.
    for (const QString &copy : copies) {
        QFile file(company.filePath(u"TMP/"_s + copy));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(FiscalPassword.toUtf8()));
    }
}

TEST(EFiskalizacija2024, readers_take_local_names_whatever_the_prefix)
{
    if (!sharedData2024())
        GTEST_SKIP() << "the shared reference data is not there";
    QFile accepted(
        data2024(u"primjeri/Primjeri_poruka_eIzvjestavanja/Odgovor_EvidentirajNaplatu.xml"_s));
    ASSERT_TRUE(accepted.open(QIODevice::ReadOnly));
    // A reader returns four texts in fixed order: the sending time, the request's id, the accepted
    // flag and the error. The error is empty when the request was accepted.
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajNaplatuOdgovor(
                  QString::fromUtf8(accepted.readAll())),
              (QStringList{u"2024-06-20T09:15:43+02:00"_s,
                           u"3ac87da8-8056-40ec-9e68-2a0cfcc086b3"_s, u"true"_s, QString()}));
    // The answers to a rejection carry the same elements (under "eiz", in a misspelt
    // namespace), whether the rejection was taken or refused.
    const auto rejection = [](const char *name) {
        QFile file(
            data2024(u"primjeri/Primjeri_poruka_eIzvjestavanja/"_s + QString::fromLatin1(name)));
        // Inside a lambda that returns a value only the non-fatal check can be used. A file that
        // does not open is reported by its name.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajOdbijanjeOdgovor(
            QString::fromUtf8(file.readAll()));
    };
    EXPECT_EQ(rejection("Odgovor_EvidentirajOdbijanje.xml"),
              (QStringList{u"2024-06-20T09:15:43+02:00"_s,
                           u"3ac87da8-8056-40ec-9e68-2a0cfcc086b3"_s, u"true"_s, QString()}));
    const QStringList refused = rejection("Neuspjesan_Odgovor_EvidentirajOdbijanje.xml");
    // The size is asserted before refused[3] is read, since indexing a shorter list would end the
    // program instead of failing the test.
    ASSERT_EQ(refused.size(), 4);
    EXPECT_EQ(refused.mid(0, 3),
              (QStringList{u"2024-02-28T09:26:40+02:00"_s,
                           u"22bc1e3e-feb4-47d5-95cd-2a0cfcc0bd71"_s, u"false"_s}));
    EXPECT_TRUE(refused[3].contains(u"S010"_s)) << refused[3].toStdString();
    EXPECT_TRUE(refused[3].contains(u"Već postoji zabilježen status odbijanja eRačuna"_s));

    // Prefixes and namespaces here are made up, so the reader can succeed only by going by local
    // names. The code and the description of the error are joined with nothing between them,
    // giving "S001Greška".
    const QString einvoice =
        u"<a:Envelope xmlns:a=\"urn:s\"><a:Body><x:EvidentirajERacunOdgovor xmlns:x=\"urn:f\">"
        u"<x:datumVrijemeSlanja>2026-01-31T14:05:10</x:datumVrijemeSlanja><x:Odgovor>"
        u"<x:idZahtjeva>u-1</x:idZahtjeva><x:prihvacenZahtjev>false</x:prihvacenZahtjev>"
        u"<x:greska><x:sifra>S001</x:sifra><x:opis>Greška</x:opis></x:greska></x:Odgovor>"
        u"</x:EvidentirajERacunOdgovor></a:Body></a:Envelope>"_s;
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajERacunOdgovor(einvoice),
              (QStringList{u"2026-01-31T14:05:10"_s, u"u-1"_s, u"false"_s, u"S001Greška"_s}));
    // Another answer's elements are not this answer's.
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajNaplatuOdgovor(einvoice),
              QStringList(4));
    // Text that is not XML and an empty text both give four empty strings, so the places of the
    // result exist whatever was received.
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajERacunOdgovor(u"nije xml <"_s),
              QStringList(4));
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunOdgovor(
                  QString()),
              QStringList(4));
}

void fillRejections(SyLibFiskalizacija &fis, int rows = 1)
{
    // The rows differ only in the last part of the document number, "R-9/1/1", "R-9/1/2" and so
    // on.
    fis.Fiskalizacija_eIzv_Odbijanje = reportRows(
        {{u"ODBIJANJE_BROJDOKUMENTA"_s, TextType},
         {u"ODBIJANJE_DATUMIZDAVANJA"_s, DateType},
         {u"ODBIJANJE_OIBPOREZNIBROJIZDAVATELJA"_s, TextType},
         {u"ODBIJANJE_OIBPOREZNIBROJPRIMATELJA"_s, TextType},
         {u"ODBIJANJE_DATUMODBIJANJA"_s, DateType},
         {u"ODBIJANJE_VRSTARAZLOGAODBIJANJA"_s, TextType},
         {u"ODBIJANJE_RAZLOGODBIJANJA"_s, TextType}},
        rows, [](int i) {
            return QVariantList{u"R-9/1/%1"_s.arg(i),     QDate(2026, 1, 5), u"12345678903"_s,
                                u"11111111119"_s,         QDate(2026, 1, 9), u"N"_s,
                                u"Roba nije isporučena"_s};
        });
}

// Sets `column` in every row of the set that holds it and goes back to its first row, where
// the header is read.
void setInEveryRow(core::Recordset &rs, const QString &column, const QVariant &value)
{
    // A misspelt column fails here with its name. As a fatal assertion leaves only this helper,
    // the calling test carries on and may report further failures.
    ASSERT_GE(rs.fieldIndex(column), 0) << column.toStdString();
    ASSERT_TRUE(rs.moveFirst());
    while (!rs.isEOF()) {
        ASSERT_TRUE(rs.setValue(column, value));
        // Each edit is finished with update() before the set moves on to the next row.
        ASSERT_TRUE(rs.update());
        ASSERT_TRUE(rs.moveNext());
    }
    ASSERT_TRUE(rs.moveFirst());
}

// The body of an HTTP request the stand-in server kept.
QByteArray bodyOf(const QByteArray &httpRequest)
{
    // The headers of an HTTP message end with an empty line, and adding 4 steps over its
    // "\r\n\r\n". The request has to contain that line.
    return httpRequest.mid(httpRequest.indexOf("\r\n\r\n") + 4);
}

// The tax administration's stand-in: takes whatever request comes and answers that it was
// accepted, in the answer element of that request.
QByteArray acceptingAnswer(const QByteArray &request)
{
    // The name is searched with "Zahtjev " and a space because attributes follow it in the start
    // tag, as in "EvidentirajERacunZahtjev fis:id=". The invented namespace "urn:odgovor" does no
    // harm, as the readers go by local names.
    QByteArray answerElement;
    for (const char *name : {"EvidentirajERacun", "EvidentirajIsporukuZaKojuNijeIzdanERacun",
                             "EvidentirajNaplatu", "EvidentirajOdbijanje"})
        if (request.contains(QByteArray(name) + "Zahtjev "))
            answerElement = QByteArray(name) + "Odgovor";
    return test::LoopbackServer::answer(
        200,
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soapenv:Body><o:" +
            answerElement +
            " xmlns:o=\"urn:odgovor\"><o:Odgovor>"
            "<o:idZahtjeva>3ac87da8-8056-40ec-9e68-2a0cfcc086b3</o:idZahtjeva>"
            "<o:prihvacenZahtjev>true</o:prihvacenZahtjev></o:Odgovor></o:" +
            answerElement + "></soapenv:Body></soapenv:Envelope>",
        "text/xml");
}

// A new kind needs its entry in request2024(), its filling in client2024() and its answer name in
// acceptingAnswer().
enum class Kind2024 { ERacun, Isporuka, Naplata, Odbijanje };

struct Request2024
{
    // A pointer to member, called as ((*fis).*send)(), so that one loop can run all four requests.
    bool (SyLibFiskalizacija::*send)();
    const char16_t *element; // the request element inside the body
};

Request2024 request2024(Kind2024 kind)
{
    switch (kind) {
    case Kind2024::ERacun:
        return {&SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajERacunZahtjev,
                u"EvidentirajERacunZahtjev"};
    case Kind2024::Isporuka:
        return {
            &SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev,
            u"EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev"};
    case Kind2024::Naplata:
        return {&SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajNaplatuZahtjev,
                u"EvidentirajNaplatuZahtjev"};
    // Leaves the switch for the return below, which also gives the function a result on every
    // path. There is no default label, so a compiler can warn when an enumerator is not handled.
    case Kind2024::Odbijanje:
        break;
    }
    return {&SyLibFiskalizacija::Fiskalizacija_Cis_EvidentirajOdbijanjeZahtjev,
            u"EvidentirajOdbijanjeZahtjev"};
}

// A client of the test certificate that talks to `server`, its kind's sets filled with every
// optional column holding a value.
std::unique_ptr<SyLibFiskalizacija> client2024(const test::LoopbackServer &server, Kind2024 kind)
{
    // A fresh client each time keeps what one case changes, in sets or fields, from reaching the
    // next.
    auto fis = std::make_unique<SyLibFiskalizacija>(context2026());
    fis->Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/e"_s;
    useCertificate2024(*fis);
    // Two payments and one rejection: with several records a refusal numbers the element, "Naplata
    // 2/nacinPlacanja", while a lone one stays plain, "Odbijanje/datumIzdavanja".
    if (kind == Kind2024::Naplata)
        fillPayments(*fis, 2);
    else if (kind == Kind2024::Odbijanje)
        fillRejections(*fis);
    else
        fillEInvoice(*fis, true);
    return fis;
}

// The set is found by the column's prefix, and whatever has none of the four listed goes to the
// invoice header. The reference points into the client, so it is good only until that set is
// replaced.
core::Recordset &setOf(SyLibFiskalizacija &fis, const QString &column)
{
    if (column.startsWith(u"PDV_"_s))
        return *fis.Fiskalizacija_eRacun_Pdv;
    if (column.startsWith(u"POZ_"_s))
        return *fis.Fiskalizacija_eRacun_Poz;
    if (column.startsWith(u"NAPLATA_"_s))
        return *fis.Fiskalizacija_eIzv_Naplata;
    if (column.startsWith(u"ODBIJANJE_"_s))
        return *fis.Fiskalizacija_eIzv_Odbijanje;
    return *fis.Fiskalizacija_eRacun_Zag;
}

// The shipped schema a request of 2024 is checked against, by its request element.
QString shippedSchema2024(const QByteArray &request)
{
    // The e-invoice has a schema of its own, and the three reports share the other one. The
    // trailing space again picks out the start tag, where attributes follow the name.
    return QDir(core::resourcesFolder())
        .filePath(request.contains("EvidentirajERacunZahtjev ") ? EFiskalizacijaSchemaFile
                                                                : EIzvjestavanjeSchemaFile);
}

// A refusal as the user reads it: its first line, then one line per element, each in Croatian
// alone (the schema checker's English quotes, braces and brackets stay out).
void expectCroatianRefusal(const QString &said)
{
    // A refusal about an unfilled column is a single sentence and has no element lines, so the
    // check below applies only to messages from the schema check, which start with the text looked
    // for here.
    const QStringList lines = said.split(u'\n');
    static const QRegularExpression element(u"^Element »[^«]+«: [^'{}\\[\\]]+$"_s);
    if (!lines.first().startsWith(u"Zahtjev nije poslan: podaci nisu ispravni"_s))
        return;
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(element.match(lines[i]).hasMatch()) << lines[i].toStdString();
}

// Every request of 2024 with each optional column Null once, each required one Null or wrong
// once: what is sent is valid against the shipped schema and lacks just that element; what is
// not valid is refused before it is signed, naming the column or the element, and the
// stand-in server never sees it.
TEST(EFiskalizacija2024, a_request_goes_out_valid_without_its_null_optional_elements_or_not_at_all)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(acceptingAnswer);
    // The last two fields choose the check: `refused` set means nothing may be sent, `absent` set
    // means it is sent without that element, and with neither the issuer's OIB has to appear as
    // the operator.
    struct Case
    {
        Kind2024 kind;
        const char16_t *column;
        const char16_t *value;   // nullptr: Null
        const char16_t *absent;  // below the request element: left out of a request that goes
        const char16_t *refused; // what a refusal names
    };
    const Case cases[] = {
        {Kind2024::ERacun, u"ZAG_DATUMDOSPIJECAPLACANJA", nullptr, u"ERacun/datumDospijecaPlacanja",
         nullptr},
        {Kind2024::ERacun, u"ZAG_IDENTIFIKATORRACUNAZAPLACANJE", nullptr,
         u"ERacun/PrijenosSredstava", nullptr},
        {Kind2024::ERacun, u"ZAG_DOKUMENTUKUPANIZNOS_PLACENIIZNOS", nullptr,
         u"ERacun/DokumentUkupanIznos/placeniIznos", nullptr},
        {Kind2024::ERacun, u"ZAG_PRETHODNIERACUN_BROJDOKUMENTA", nullptr, u"ERacun/PrethodniERacun",
         nullptr},
        {Kind2024::ERacun, u"PDV_STOPA", nullptr, u"ERacun/RaspodjelaPdv/stopa", nullptr},
        // The reverse-charge row needs its text, not its code (the rules of the reason: see
        // exemption_reasons_follow_the_category_or_the_request_is_not_signed).
        {Kind2024::ERacun, u"PDV_RAZLOGOSLOBODENJA", nullptr,
         u"ERacun/RaspodjelaPdv/razlogOslobodenja", nullptr},
        {Kind2024::ERacun, u"PDV_TEKSTRAZLOGAOSLOBODENJA", nullptr, nullptr,
         u"podatak PDV_TEKSTRAZLOGAOSLOBODENJA u retku 2"},
        {Kind2024::ERacun, u"POZ_ARTIKLSTOPAPDV", nullptr, u"ERacun/StavkaERacuna/artiklStopaPdv",
         nullptr},
        {Kind2024::ERacun, u"POZ_IDENTIFIKATORKLASIFIKACIJE", nullptr,
         u"ERacun/StavkaERacuna/ArtiklIdentifikatorKlasifikacija", nullptr},
        {Kind2024::ERacun, u"ZAG_IZDAVATELJ_OIBOPERATERA", nullptr, nullptr, nullptr},
        {Kind2024::ERacun, u"ZAG_BROJDOKUMENTA", nullptr, nullptr,
         u"podatak ZAG_BROJDOKUMENTA (element »brojDokumenta«)"},
        {Kind2024::ERacun, u"ZAG_DATUMIZDAVANJA", nullptr, nullptr, u"ZAG_DATUMIZDAVANJA"},
        {Kind2024::ERacun, u"ZAG_DOKUMENTUKUPANIZNOS_PDV", nullptr, nullptr,
         u"ZAG_DOKUMENTUKUPANIZNOS_PDV"},
        {Kind2024::ERacun, u"ZAG_PRETHODNIERACUN_DATUMIZDAVANJA", nullptr, nullptr,
         u"ZAG_PRETHODNIERACUN_DATUMIZDAVANJA"},
        {Kind2024::ERacun, u"PDV_KATEGORIJAPDV", nullptr, nullptr, u"PDV_KATEGORIJAPDV u retku 1"},
        {Kind2024::ERacun, u"POZ_ARTIKLNAZIV", nullptr, nullptr, u"POZ_ARTIKLNAZIV u retku 1"},
        {Kind2024::ERacun, u"POZ_IDENTIFIKATORSHEME", nullptr, nullptr, u"POZ_IDENTIFIKATORSHEME"},
        {Kind2024::ERacun, u"ZAG_VRSTADOKUMENTA", u"", nullptr,
         u"podatak ZAG_VRSTADOKUMENTA (element »vrstaDokumenta«) nije upisan."},
        {Kind2024::ERacun, u"ZAG_IZDAVATELJ_OIBOPERATERA", u"6943515153", nullptr,
         u"Element »ERacun/Izdavatelj/oibOperatera«: vrijednost »6943515153« nije ispravna"},
        {Kind2024::ERacun, u"POZ_JEDINICAMJERE", u"kom", nullptr,
         u"Element »ERacun/StavkaERacuna/jedinicaMjere«"},
        {Kind2024::ERacun, u"POZ_IDENTIFIKATORKLASIFIKACIJE", u"10.83.11.999", nullptr,
         u"Element »ERacun/StavkaERacuna/ArtiklIdentifikatorKlasifikacija/"
         u"identifikatorKlasifikacije«: »10.83.11.999« je predugo (najviše 10 znakova)"},
        {Kind2024::Isporuka, u"ZAG_PRETHODNIERACUN_BROJDOKUMENTA", nullptr, u"Racun/PrethodniRacun",
         nullptr},
        {Kind2024::Isporuka, u"PDV_RAZLOGOSLOBODENJA", nullptr,
         u"Racun/RaspodjelaPdv/razlogOslobodenja", nullptr},
        {Kind2024::Isporuka, u"PDV_TEKSTRAZLOGAOSLOBODENJA", nullptr, nullptr,
         u"PDV_TEKSTRAZLOGAOSLOBODENJA u retku 2"},
        {Kind2024::Isporuka, u"POZ_ARTIKLSTOPAPDV", nullptr, u"Racun/StavkaRacuna/artiklStopaPdv",
         nullptr},
        {Kind2024::Isporuka, u"ZAG_VRSTAPOSLOVNOGPROCESA", nullptr, nullptr,
         u"ZAG_VRSTAPOSLOVNOGPROCESA"},
        {Kind2024::Isporuka, u"ZAG_VALUTAERACUNA", u"KN", nullptr, u"Element »Racun/valutaRacuna«"},
        {Kind2024::Naplata, u"NAPLATA_DATUMNAPLATE", nullptr, nullptr,
         u"NAPLATA_DATUMNAPLATE u retku 1"},
        {Kind2024::Naplata, u"NAPLATA_NAPLACENIIZNOS", nullptr, nullptr, u"NAPLATA_NAPLACENIIZNOS"},
        {Kind2024::Naplata, u"NAPLATA_NACINPLACANJA", u"G", nullptr,
         u"Element »Naplata 2/nacinPlacanja«: vrijednost »G« nije ispravna"},
        {Kind2024::Odbijanje, u"ODBIJANJE_RAZLOGODBIJANJA", nullptr, nullptr,
         u"ODBIJANJE_RAZLOGODBIJANJA"},
        {Kind2024::Odbijanje, u"ODBIJANJE_DATUMIZDAVANJA", u"2025-12-31", nullptr,
         u"Element »Odbijanje/datumIzdavanja«: vrijednost »2025-12-31« je izvan dopuštenog "
         u"raspona"},
    };

    // Each kind as filled goes out; what the table leaves out is in it.
    std::map<Kind2024, QByteArray> whole;
    // These complete requests are the baseline. A mistyped path in the table would be absent from
    // every request, so an element counts as left out only if it can be found here.
    for (const Kind2024 kind :
         {Kind2024::ERacun, Kind2024::Isporuka, Kind2024::Naplata, Kind2024::Odbijanje}) {
        const auto fis = client2024(server, kind);
        EXPECT_TRUE(((*fis).*request2024(kind).send)())
            << fis->Fiskalizacija_Cis_HttpWebRequest_StatusText.toStdString();
        ASSERT_FALSE(server.requests().isEmpty());
        whole[kind] = bodyOf(server.requests().last());
    }
    // The operator's OIB differs from the issuer's in the filled data, so this shows that the
    // header's column is used when it has a value.
    EXPECT_EQ(texts2024(whole[Kind2024::ERacun],
                        u"Envelope/Body/EvidentirajERacunZahtjev/ERacun/Izdavatelj/oibOperatera"_s),
              QStringList{OperatorOib});

    for (const Case &c : cases) {
        const QString column = QString::fromUtf16(c.column);
        const Request2024 request = request2024(c.kind);
        const QString root = u"Envelope/Body/"_s + QString::fromUtf16(request.element) + u'/';
        SCOPED_TRACE(column.toStdString() + " = " +
                     (c.value ? QString::fromUtf16(c.value).toStdString() : "Null"));
        const auto fis = client2024(server, c.kind);
        // An invalid QVariant stands for Null. The column is changed in all rows, so a refusal
        // names row 1 unless a rule makes another row the first to fail: the missing reason text
        // is reported for row 2, the AE row.
        setInEveryRow(setOf(*fis, column), column,
                      c.value ? QVariant(QString::fromUtf16(c.value)) : QVariant());
        // The server collects requests over the whole test, so each case compares against the
        // count just before it sends.
        const int before = int(server.requests().size());
        const bool sent = ((*fis).*request.send)();
        const QString said = fis->Fiskalizacija_Cis_HttpWebRequest_StatusText;
        if (c.refused) {
            EXPECT_FALSE(sent);
            EXPECT_EQ(server.requests().size(), before);
            EXPECT_TRUE(said.startsWith(u"Zahtjev nije poslan: "_s)) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromUtf16(c.refused))) << said.toStdString();
            expectCroatianRefusal(said);
            continue;
        }
        EXPECT_TRUE(sent) << said.toStdString();
        ASSERT_EQ(server.requests().size(), before + 1);
        const QByteArray body = bodyOf(server.requests().last());
        if (c.absent) {
            const QString path = root + QString::fromUtf16(c.absent);
            // The element must be present in the baseline of the same kind before its absence
            // below means anything.
            EXPECT_FALSE(texts2024(whole[c.kind], path).isEmpty()) << "never written";
            EXPECT_TRUE(texts2024(body, path).isEmpty());
        } else {
            // Without the operator's column the issuer stands for the operator.
            EXPECT_EQ(texts2024(body, root + u"ERacun/Izdavatelj/oibOperatera"_s),
                      QStringList{u"12345678903"_s});
        }
    }

    // Without the header's operator the client's operator stands, trimmed; without either,
    // the issuer.
    const auto operatorOf = [&](const QString &clientOperator) {
        const auto fis = client2024(server, Kind2024::ERacun);
        // The header's operator has to be emptied first, as it would win over the client's.
        setInEveryRow(*fis->Fiskalizacija_eRacun_Zag, u"ZAG_IZDAVATELJ_OIBOPERATERA"_s, QVariant());
        fis->Fiskalizacija_Racun_OibOper = clientOperator;
        EXPECT_TRUE(fis->Fiskalizacija_Cis_EvidentirajERacunZahtjev())
            << fis->Fiskalizacija_Cis_HttpWebRequest_StatusText.toStdString();
        return texts2024(
            bodyOf(server.requests().last()),
            u"Envelope/Body/EvidentirajERacunZahtjev/ERacun/Izdavatelj/oibOperatera"_s);
    };
    // The spaces around the number are cut off, and a text of spaces alone counts as no operator,
    // which brings the issuer's OIB back.
    EXPECT_EQ(operatorOf(u" 98765432106 "_s), QStringList{u"98765432106"_s});
    EXPECT_EQ(operatorOf(u"  "_s), QStringList{u"12345678903"_s});

    // A report of no rows is no report.
    const auto empty = client2024(server, Kind2024::Naplata);
    // Replaces the two payments that client2024() filled in. The client builds a request with a
    // header only, and the schema check reports the missing element.
    fillPayments(*empty, 0);
    const int before = int(server.requests().size());
    EXPECT_FALSE(empty->Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    EXPECT_EQ(empty->Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi.\nElement »Naplata«: "
              u"podatak nedostaje"_s);
    // An e-invoice of no VAT rows: what stands where the rows belong is named, and what the
    // schema wanted there.
    const auto noVat = client2024(server, Kind2024::ERacun);
    // With no VAT rows the first line follows the totals directly, so the message names
    // StavkaERacuna as the element out of place and RaspodjelaPdv as the one expected.
    noVat->Fiskalizacija_eRacun_Pdv = std::make_shared<core::Recordset>();
    EXPECT_FALSE(noVat->Fiskalizacija_Cis_EvidentirajERacunZahtjev());
    EXPECT_EQ(noVat->Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi.\nElement "
              u"»ERacun/StavkaERacuna«: podatak nije na predviđenom mjestu (očekuje se "
              u"»RaspodjelaPdv«)"_s);
    // The count was taken before the empty report, so this covers both refusals.
    EXPECT_EQ(server.requests().size(), before);

    // Whatever reached the server holds to the shipped schema, its signature included.
    for (const QByteArray &received : server.requests()) {
        // Goes through everything the server kept, the baseline requests and the operator cases
        // included. It uses the schemas from the resources folder and so does not need the shared
        // data.
        const QByteArray body = bodyOf(received);
        const auto validation =
            common::sy_util::validateXml(fiscalRequestElement(body), shippedSchema2024(body));
        EXPECT_TRUE(validation.schemaLoaded);
        for (const auto &problem : validation.problems)
            ADD_FAILURE() << problem.reason.toStdString();
    }
}

// The schemas the requests are checked against at run time are the tax administration's own,
// unchanged: those of 2024 and, beside them, that of the cash-receipt service of 2012.
TEST(EFiskalizacija2024, the_shipped_schemas_are_the_published_ones)
{
    const QDir shipped(QDir(core::resourcesFolder()).filePath(u"SYSTEM/XSD/FISKALIZACIJA"_s));
    const QDir published2024(data2024(u"schema"_s));
    const QDir published2012(test::sharedDataPath(u"fiskalizacija-cis-2012-v1.9/schema"_s));
    // Both published folders are required, because with one missing the list of names compared at
    // the end would be too short.
    if (!published2024.exists() || !published2012.exists())
        GTEST_SKIP() << "the published schemas are not beside the repository";
    QStringList names;
    for (const QDir &published : {published2024, published2012}) {
        for (const QString &name : published.entryList({u"*.xsd"_s}, QDir::Files)) {
            SCOPED_TRACE(published.filePath(name).toStdString());
            QFile a(published.filePath(name)), b(shipped.filePath(name));
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            // The files are compared byte by byte, so even a changed line end or comment counts as
            // a difference.
            EXPECT_EQ(a.readAll(), b.readAll());
            // A schema name found in both folders is listed once, but each published copy is still
            // compared with the shipped one.
            if (!names.contains(name))
                names << name;
        }
    }
    QStringList present = shipped.entryList({u"*.xsd"_s}, QDir::Files);
    present.sort();
    names.sort();
    // Equal sorted lists work in both directions: a published schema that is not shipped fails the
    // test, and so does a shipped one that was not published.
    EXPECT_EQ(present, names);
    // The constants used at run time must name files from this list, or the comparison above would
    // say nothing about the schemas the program opens.
    EXPECT_TRUE(names.contains(QFileInfo(EFiskalizacijaSchemaFile).fileName()));
    EXPECT_TRUE(names.contains(QFileInfo(EIzvjestavanjeSchemaFile).fileName()));
    EXPECT_TRUE(names.contains(QFileInfo(FiscalSchema2012File).fileName()));
}

// The schemas are read from the resources folder the program runs with: where that holds
// none, no request goes out unchecked.
TEST(EFiskalizacija2024, without_its_schema_a_request_is_not_sent)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(acceptingAnswer);
    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    // Declared after `resources`, so it is destroyed first and the folder exists as long as the
    // override does.
    const test::ResourcesOverride elsewhere(resources.path());
    const auto fis = client2024(server, Kind2024::Naplata);
    EXPECT_FALSE(fis->Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    // The message gives the full path in the replaced folder, which shows that the schema is
    // looked up there at the time of sending.
    EXPECT_EQ(fis->Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Učitavanje XSD datoteke "_s +
                  QDir(resources.path()).filePath(EIzvjestavanjeSchemaFile) + u" nije uspjelo!"_s);
    EXPECT_EQ(server.connections(), 0);
}

// An answer of HTTP 200 is a verdict only when it is XML that says whether the request was
// taken: a proxy's page, a cut or an empty answer, or one without its status is a failure, and
// so is one that does not take the request, whether or not it names an error.
TEST(EFiskalizacija2024, a_200_answer_is_a_success_only_when_it_takes_the_request)
{
    ASSERT_TRUE(fiscalPki().made);
    QByteArray answer;
    test::LoopbackServer server(
        [&](const QByteArray &) { return test::LoopbackServer::answer(200, answer, "text/xml"); });
    // The good answer from which most cases are derived by a single replacement, so each of those
    // differs from it in one respect.
    const QByteArray accepted =
        "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
        "<eiz:EvidentirajNaplatuOdgovor xmlns:eiz=\"urn:e\"><eiz:Odgovor>"
        "<eiz:idZahtjeva>3ac87da8-8056-40ec-9e68-2a0cfcc086b3</eiz:idZahtjeva>"
        "<eiz:prihvacenZahtjev>true</eiz:prihvacenZahtjev></eiz:Odgovor>"
        "</eiz:EvidentirajNaplatuOdgovor></s:Body></s:Envelope>";
    const QString notXml = u"Odgovor porezne uprave nije ispravan XML dokument."_s;
    const QString noStatus = u"Odgovor porezne uprave ne sadrži status zahtjeva."_s;
    const QByteArray refused = QByteArray(accepted).replace(">true<", ">false<");
    // Put in front of the closing Odgovor tag, this makes a refusal with a code, a record number
    // and a text.
    const QByteArray error = "<eiz:greska><eiz:sifra>S006</eiz:sifra>"
                             "<eiz:redniBrojZapisa>1</eiz:redniBrojZapisa>"
                             "<eiz:opis>Neispravan OIB primatelja.</eiz:opis></eiz:greska>";
    // Four groups follow. "true" and "1" accept the request. A body cut short, empty or not closed
    // is not XML. Well-formed XML lacks a status when the element is absent, renamed, empty or
    // inside the answer to another request. "false" and "0" refuse it.
    const struct
    {
        QByteArray body;
        QString said; // empty: the answer is read and the request was taken
        QString code = QString();
    } cases[] = {
        {accepted, QString()},
        {QByteArray(accepted).replace(">true<", ">1<"), QString()},
        {"<html>", notXml},
        {"", notXml},
        {accepted.left(accepted.indexOf("</eiz:Odgovor>")), notXml},
        {"<html><body>502 Bad Gateway</body></html>", noStatus},
        {QByteArray(accepted).replace("prihvacenZahtjev", "prihvacen"), noStatus},
        {QByteArray(accepted).replace(">true<", "><"), noStatus},
        {QByteArray(accepted).replace("NaplatuOdgovor", "OdbijanjeOdgovor"), noStatus},
        {refused, u"Zahtjev nije prihvaćen."_s},
        {QByteArray(accepted).replace(">true<", ">0<"), u"Zahtjev nije prihvaćen."_s},
        {QByteArray(refused).replace("</eiz:Odgovor>", error + "</eiz:Odgovor>"),
         u"Zahtjev nije prihvaćen. Zapis 1: Neispravan OIB primatelja."_s, u"S006"_s},
    };
    SyLibFiskalizacija fis(context2026());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/e"_s;
    useCertificate2024(fis);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        answer = c.body;
        fillPayments(fis, 1);
        // The expected result comes from the expected message: the call may return true only where
        // `said` is empty, and a success has to leave the status text empty.
        EXPECT_EQ(fis.Fiskalizacija_Cis_EvidentirajNaplatuZahtjev(), c.said.isEmpty());
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, c.said);
        // After HTTP 200 the status field holds the service's error code or nothing. The number
        // itself is read from lastHttpStatus().
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, c.code);
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString::fromUtf8(c.body));
        EXPECT_EQ(fis.lastHttpStatus(), 200);
    }
    // One request for each case shows that every failure above comes from the answer and none from
    // a refusal before sending.
    EXPECT_EQ(server.requests().size(), qsizetype(std::size(cases)));
}

// Sets `column` in one row (from 1) of the set and goes back to its first row.
void setInRow(core::Recordset &rs, int row, const QString &column, const QVariant &value)
{
    // Rows count from 1, so row 2 takes a single step forward and row 1 none. The set must have at
    // least `row` rows, or a fatal failure ends the helper.
    ASSERT_TRUE(rs.moveFirst());
    for (int i = 1; i < row; ++i)
        ASSERT_TRUE(rs.moveNext());
    ASSERT_TRUE(rs.setValue(column, value));
    ASSERT_TRUE(rs.update());
    // The set is left on its first row, as setInEveryRow() does.
    ASSERT_TRUE(rs.moveFirst());
}

// The exemption reason of a VAT row follows its category as the schemas' notes say, which the
// schemas cannot check: a reverse-charge row gives its text, a code needs its text, a text
// alone does (the tax administration's samples of a reverse charge and of a refundable fee
// carry only it), a standard-rate row gives neither. A row that breaks this is refused before
// anything is signed (the key's password is wrong here, so signing would say so) and the
// server sees nothing; the rest are signed, checked against the schema and sent.
TEST(EFiskalizacija2024, exemption_reasons_follow_the_category_or_the_request_is_not_signed)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(acceptingAnswer);
    const QString code = u"PDV_RAZLOGOSLOBODENJA"_s;
    const QString text = u"PDV_TEKSTRAZLOGAOSLOBODENJA"_s;
    // %1 takes the row number, and the endings below complete the sentence. Row 2 without its text
    // gives "podatak PDV_TEKSTRAZLOGAOSLOBODENJA u retku 2 (element »tekstRazlogaOslobodenja«)
    // nije upisan, a obavezan je uz kategoriju PDV-a AE."
    const QString codeField =
        u"podatak PDV_RAZLOGOSLOBODENJA u retku %1 (element »razlogOslobodenja«)"_s;
    const QString textField =
        u"podatak PDV_TEKSTRAZLOGAOSLOBODENJA u retku %1 (element »tekstRazlogaOslobodenja«)"_s;
    const QString forAE = u" nije upisan, a obavezan je uz kategoriju PDV-a AE."_s;
    const QString onS = u" ne smije biti upisan uz kategoriju PDV-a S (standardna stopa)."_s;
    // Row 1 is a standard-rate row, row 2 a reverse-charge one with its reason, as filled.
    struct Case
    {
        int row;
        const char16_t *category;
        const char16_t *code; // nullptr: Null
        const char16_t *text;
        QString refused; // empty: it goes out
    };
    // Category E differs from AE in that both reasons may be missing. Once a code is given, its
    // text is required for E as well.
    const Case cases[] = {
        {2, u"AE", nullptr, nullptr, textField.arg(2) + forAE},
        {2, u"AE", u"VATEX-EU-AE", nullptr, textField.arg(2) + forAE},
        {2, u"E", u"VATEX-EU-132", nullptr,
         textField.arg(2) + u" nije upisan, a obavezan je uz šifru razloga oslobođenja."_s},
        {1, u"S", u"VATEX-EU-AE", u"Prijenos porezne obveze", codeField.arg(1) + onS},
        {1, u"S", nullptr, u"Prijenos porezne obveze", textField.arg(1) + onS},
        // Shaped like the samples "Prijenos_porezne_obveze" and "NEOP_Povratna_Naknada_Stavka"
        // / "NEOP_PP_Trosak": a text without its code.
        {2, u"AE", nullptr, u"Prijenos porezne obveze po članku...", QString()},
        {2, u"E", nullptr, u"#HR:POVNAK#", QString()},
        {2, u"E", nullptr, nullptr, QString()},
        {2, u"E", u"VATEX-EU-132", u"Oslobođeno po čl. 40.", QString()},
        {2, u"AE", u"VATEX-EU-AE", u"Prijenos porezne obveze", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.category).toStdString() + " in row " +
                     std::to_string(c.row));
        const auto fis = client2024(server, Kind2024::ERacun);
        core::Recordset &pdv = *fis->Fiskalizacija_eRacun_Pdv;
        // Only the VAT row changes. Its rate, and the category of the third line, stay as filled,
        // so the rows with E go out beside a line that still says AE.
        setInRow(pdv, c.row, u"PDV_KATEGORIJAPDV"_s, QString::fromUtf16(c.category));
        setInRow(pdv, c.row, code, c.code ? QVariant(QString::fromUtf16(c.code)) : QVariant());
        setInRow(pdv, c.row, text, c.text ? QVariant(QString::fromUtf16(c.text)) : QVariant());
        const int before = int(server.requests().size());
        if (!c.refused.isEmpty())
            fis->Fiskalizacija_Cert_Apl_Filekey = u"kriva"_s;
        const bool sent = fis->Fiskalizacija_Cis_EvidentirajERacunZahtjev();
        const QString said = fis->Fiskalizacija_Cis_HttpWebRequest_StatusText;
        if (!c.refused.isEmpty()) {
            EXPECT_FALSE(sent);
            // The whole message is compared and not a part of it, so a wrong row number, element
            // or rule would show.
            EXPECT_EQ(said, u"Zahtjev nije poslan: "_s + c.refused);
            EXPECT_EQ(server.requests().size(), before);
            continue;
        }
        EXPECT_TRUE(sent) << said.toStdString();
        ASSERT_EQ(server.requests().size(), before + 1);
        // A reason left out leaves its element out.
        const QString row = u"Envelope/Body/EvidentirajERacunZahtjev/ERacun/RaspodjelaPdv/"_s;
        const QByteArray body = bodyOf(server.requests().last());
        // The path covers both VAT rows. In the cases that are sent row 1 has no reason, so the
        // count is that of row 2 alone: 1 with a code, 0 without.
        EXPECT_EQ(texts2024(body, row + u"razlogOslobodenja"_s).size(), c.code ? 1 : 0);
        EXPECT_EQ(texts2024(body, row + u"tekstRazlogaOslobodenja"_s),
                  c.text ? QStringList{QString::fromUtf16(c.text)} : QStringList());
    }
    // The supply without an e-invoice keeps the same rules.
    const auto supply = client2024(server, Kind2024::Isporuka);
    // Row 1 is the standard-rate row, which may carry no reason, so the text alone is enough for a
    // refusal.
    setInRow(*supply->Fiskalizacija_eRacun_Pdv, 1, text, u"Prijenos porezne obveze"_s);
    const int before = int(server.requests().size());
    EXPECT_FALSE(supply->Fiskalizacija_Cis_EvidentirajIsporukuZaKojuNijeIzdanERacunZahtjev());
    EXPECT_EQ(supply->Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije poslan: "_s + textField.arg(1) + onS);
    EXPECT_EQ(server.requests().size(), before);
}

// A report of payments or rejections takes at most 100 records a request: more are refused
// before anything is built, saying so and what to do, rather than as the schema's refusal of
// the record after the last one it allows.
TEST(EFiskalizacija2024, a_report_of_more_than_100_records_is_refused_naming_the_limit)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(acceptingAnswer);
    SyLibFiskalizacija fis(context2026());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/e"_s;
    useCertificate2024(fis);
    const QString tooMany = u"Zahtjev nije poslan: jedan zahtjev smije sadržavati najviše 100 "
                            u"zapisa, a ovdje ih je 101. Podijelite zapise u više zahtjeva."_s;

    fillPayments(fis, 101);
    // Building a request puts a new UUID here. A marker that survives the call shows that the
    // limit was checked before any building began.
    fis.Fiskalizacija_Sys_Uuid = u"prije"_s;
    EXPECT_FALSE(fis.Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, tooMany);
    EXPECT_EQ(fis.Fiskalizacija_Sys_Uuid, u"prije"_s) << "built all the same";

    // The same client and the same wording serve both reports, as the message names the number of
    // records and not their kind.
    fillRejections(fis, 101);
    EXPECT_FALSE(fis.Fiskalizacija_Cis_EvidentirajOdbijanjeZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, tooMany);
    EXPECT_EQ(server.connections(), 0);

    // A hundred go out in one request.
    fillPayments(fis, 100);
    // The limit itself is allowed: 100 records go out and 101 do not. Counting the elements the
    // server received shows that they were not split up or cut.
    EXPECT_TRUE(fis.Fiskalizacija_Cis_EvidentirajNaplatuZahtjev())
        << fis.Fiskalizacija_Cis_HttpWebRequest_StatusText.toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(children2024(bodyOf(server.requests().first()),
                           u"Envelope/Body/EvidentirajNaplatuZahtjev"_s)
                  .count(u"Naplata"_s),
              100);
}

// A refusal quotes a value in part: a value of megabytes makes a message of a line.
TEST(EFiskalizacija2024, a_refusal_quotes_a_long_value_in_part)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(acceptingAnswer);
    const auto fis = client2024(server, Kind2024::Naplata);
    // The number given to fillPayments() also lifts the width limit of the text columns, so the 52
    // million digits reach the request whole.
    fillPayments(*fis, 1, QString(52'000'000, u'7'));
    EXPECT_FALSE(fis->Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    const QString said = fis->Fiskalizacija_Cis_HttpWebRequest_StatusText;
    // The length is checked first, and only the first 1000 characters are compared below, so a
    // failure does not print megabytes.
    EXPECT_LT(said.size(), 1000);
    EXPECT_EQ(said.left(1000), u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi.\n"
                               u"Element »Naplata/brojDokumenta«: »"_s +
                                   QString(60, u'7') + u"…« je predugo (najviše 100 znakova)"_s);

    // A value the checker's own text quotes whole (a pattern's refusal): cut alike, and that
    // English text still stays out of the message.
    fillPayments(*fis, 1, u"R-1"_s);
    // The 5000 digits fit because the set was filled with a given number, "R-1", and so has no
    // width limit. The message keeps the first 60 and an ellipsis, as it does for the text that is
    // too long.
    setInRow(*fis->Fiskalizacija_eIzv_Naplata, 1, u"NAPLATA_OIBPOREZNIBROJPRIMATELJA"_s,
             QString(5'000, u'1'));
    EXPECT_FALSE(fis->Fiskalizacija_Cis_EvidentirajNaplatuZahtjev());
    EXPECT_EQ(fis->Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi.\n"
              u"Element »Naplata/oibPorezniBrojPrimatelja«: vrijednost »"_s +
                  QString(60, u'1') + u"…« nije ispravna"_s);
    EXPECT_EQ(server.connections(), 0);
}

// The fiscal number's marks read from the units and the document kinds on both engines.
class FiscalMarks : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that method, so it has to
        // be looked up here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char16_t *code : {u"TABLE104", u"TABLE121"})
            ASSERT_TRUE(schema::TableByCode(db(), QString::fromUtf16(code), QString(),
                                            schema::TableRunSettings{}));
        // The units cover both settings of PJED_FISDEF: '01' has 0 beside the mark 'X', and '02'
        // has 1 beside a mark with a leading space. The rows of RISP do the same for devices, with
        // the year setting the other way round.
        run(u"INSERT INTO PJED (PJED_SIF, PJED_FISDEF, PJED_FISOPP) VALUES ('01', 0, 'X'), "
            u"('02', 1, ' POSL1')"_s);
        run(u"INSERT INTO RISP (RISP_SIF, RISP_FISDEF, RISP_FISBNU, RISP_FISGOD) VALUES "
            u"('R1', 0, '7', 1), ('P2', 1, ' 22 ', 0)"_s);
    }

    // A failing statement stops only this method, and the database's own error text is added to
    // the failure.
    void run(const QString &statement)
    {
        QSqlQuery q(db().Connection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
};

TEST_P(FiscalMarks, premises_device_and_year_marks_come_from_their_rows)
{
    using namespace sy_util;
    // The row of "01" has its setting at 0, so its mark 'X' is passed over and the unit's code is
    // the answer.
    EXPECT_EQ(GetFiscalPremisesCode(&db(), u"01"_s), u"01"_s);
    // Spaces are cut from both sides of the lookup: the key "02  " finds its row, and the stored "
    // POSL1" comes back as "POSL1".
    EXPECT_EQ(GetFiscalPremisesCode(&db(), u"02  "_s), u"POSL1"_s);
    // A unit without a row gives its own code, trimmed, and so does a call without a database.
    EXPECT_EQ(GetFiscalPremisesCode(&db(), u" 09 "_s), u"09"_s);
    EXPECT_EQ(GetFiscalPremisesCode(nullptr, u"02"_s), u"02"_s);
    // With the setting at 0 the mark '7' is not used and the digits of the code count: "R1" gives
    // 1 and "301" gives 301. "MP" has no digits and gives 1.
    EXPECT_EQ(GetFiscalDeviceCode(&db(), u"R1"_s), u"1"_s);
    EXPECT_EQ(GetFiscalDeviceCode(&db(), u"MP"_s), u"1"_s);
    EXPECT_EQ(GetFiscalDeviceCode(&db(), u"301"_s), u"301"_s);
    // With the setting at 1 the stored mark is used, again without its spaces.
    EXPECT_EQ(GetFiscalDeviceCode(&db(), u"P2"_s), u"22"_s);
    // The year comes from the date passed in and only where the row's RISP_FISGOD is 1. A row with
    // 0 and a code without a row both give an empty prefix.
    EXPECT_EQ(GetFiscalYearPrefix(&db(), u"R1"_s, QDate(2024, 3, 5)), u"2024/"_s);
    EXPECT_EQ(GetFiscalYearPrefix(&db(), u"P2"_s, QDate(2024, 3, 5)), QString());
    EXPECT_EQ(GetFiscalYearPrefix(&db(), u"XX"_s, QDate(2024, 3, 5)), QString());
    // A key that cannot be found by its text finds nothing, whatever it holds.
    EXPECT_EQ(GetFiscalPremisesCode(&db(), u"01' OR '1'='1"_s), u"01' OR '1'='1"_s);
}

ZORVU_ENGINE_TESTS(FiscalMarks);

TEST(FiscalTexts2024, digits_bakery_kinds_and_terminal_fields)
{
    using namespace sy_util;
    // Letters and signs are dropped and the rest is read as a number, so "007" becomes 7. A number
    // above 2147483647, the largest 32-bit int, gives 0, and a text without digits gives 1.
    EXPECT_EQ(DigitsOfText(u"A-007"_s), 7);
    EXPECT_EQ(DigitsOfText(u"12345678901"_s), 0);
    EXPECT_EQ(DigitsOfText(u"2147483647"_s), 2147483647);
    EXPECT_EQ(DigitsOfText(u"bez"_s), 1);
    // In these cases the digits after the first one choose the kind: "111" gives 11 and "24" gives
    // 4, while "28" matches no kind and gives an empty text.
    EXPECT_EQ(GetBakeryProductKindText(u"111"_s), u"11-Proizvodi iz koncentrata"_s);
    EXPECT_EQ(GetBakeryProductKindText(u"24"_s), u"4-Raženo brašno"_s);
    EXPECT_EQ(GetBakeryProductKindText(u"28"_s), QString());
    // `instalments` matters for field 14, where the value 1 reads as a plain sale with "0" and as
    // a sale in instalments with "3".
    struct Case
    {
        int field;
        const char16_t *value;
        const char16_t *instalments;
        const char16_t *shown;
    };
    // Field 3 takes its last two digits as decimals, so 123456789 reads 1.234.567,89, and a text
    // that is no number is only trimmed. An unknown code in field 13 stays as it is. Field 99
    // keeps even its spaces, while field 2 loses them.
    for (const Case &c : std::initializer_list<Case>{
             {14, u"1", u"0", u"PRODAJA"},
             {14, u"1 ", u"3", u"PRODAJA NA RATE"},
             {14, u"6", u"0", u"PONIŠTENA PRODAJA"},
             {13, u"9", u"0", u"9"},
             {13, u" 1", u"0", u"ODOBRENO"},
             {3, u"12345", u"0", u"123,45"},
             {3, u"123456789", u"0", u"1.234.567,89"},
             {3, u"abc ", u"0", u"abc"},
             {36, u"3", u"0", u"AUTORIZIRANO PIN-om"},
             {2, u"  12 ", u"0", u"12"},
             {99, u"  12 ", u"0", u"  12 "},
             // The two bytes of "Š" in UTF-8, each read as Windows-1250.
             {27, u"\u0139\u00a0kola", u"0", u"Škola"},
         })
        EXPECT_EQ(FormatCardTerminalField(std::int16_t(c.field), QString::fromUtf16(c.value),
                                          QString::fromUtf16(c.instalments)),
                  QString::fromUtf16(c.shown))
            << c.field << ' ' << QString::fromUtf16(c.value).toStdString();
}

} // namespace
} // namespace zorvu::eservices
