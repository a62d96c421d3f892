/*
 * Drives the fiscalization client and its signing helper against test certificates and a loopback
 * HTTP server, so no test needs the real service. A test builds a client from a context with a
 * frozen clock, points it at a certificate file, fills the invoice fields, and then either
 * inspects the XML it builds or sends it and checks what the stub received. Results are read back
 * from the client's own public fields (JIR, protective code, status, status text, response text),
 * which persist between requests, so several tests plant stale values first to see whether they
 * are cleared. Certificate files come from one shared PKI folder that tests also use for scratch
 * files. The last part reads the certificate settings from a database row instead of from fields
 * set by hand.
 */
#include "fiscalpki.h"

#include "../common/loopbackserver.h"

#include <common/engine/xmlvalidation.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclscompany.h>
#include <eservices/engine/cissigner.h>
#include <eservices/engine/sylibfiskalizacija.h>
#include <schema/engine/tabledefinition.h>
#include <schema/engine/tableregistry.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::eservices {
namespace {

// A client with a PFX certificate set directly, as Fiskalizacija_Cert_Read leaves it.
FiskalizacijaContext fixedContext()
{
    // No database, company folder or save flag is set here, so a client made from this context
    // loads no certificate row and stores no copies unless the test adds those settings itself.
    FiskalizacijaContext context;
    // The frozen clock makes exact expectations possible: it supplies the default invoice date and
    // time, the message timestamp 31.01.2024T14:05:09 and the 20240131140509 in the names of saved
    // copies.
    context.clock = [] { return QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)); };
    context.http.caFile = test::testPki().caFile;
    context.http.allowLoopbackHttp = true;
    context.http.timeoutSeconds = 10;
    return context;
}

// Only fills in the certificate fields; the file is opened later, when a code is calculated or a
// request is signed. That is why a test can call this and then spoil a single field, such as the
// password, to reach a failure path.
void useTestCertificate(SyLibFiskalizacija &fis, const QString &file = u"app.p12"_s)
{
    fis.Fiskalizacija_Cert_Apl_Store = 1;
    fis.Fiskalizacija_Cert_Apl_Filename = fiscalPki().path(file);
    fis.Fiskalizacija_Cert_Apl_Filekey = FiscalPassword;
    // The OIB is given by hand rather than taken from the certificate. It opens the input of the
    // protective code and stands in as the operator's OIB when none is set.
    fis.Fiskalizacija_Cert_Apl_SubjectName_Oib = u"12345678903"_s;
}

// Sets the minimum an invoice needs to pass the schema. Tax arrays, tip fields, the JIR and the
// protective code are left as they are, so calling it again on a used client repairs the basic
// fields but keeps earlier results.
void fillInvoice(SyLibFiskalizacija &fis)
{
    fis.Fiskalizacija_Racun_USustPdv = u"true"_s;
    fis.Fiskalizacija_Racun_OznSlijed = u"P"_s;
    fis.Fiskalizacija_Racun_Dat = QDate(2024, 1, 31);
    fis.Fiskalizacija_Racun_Vrijeme = u"14:05:09"_s;
    // Number 15, premises PP1 and device 2 together identify the invoice. They sit side by side in
    // the protective code input as 15PP12.
    fis.Fiskalizacija_Racun_BrOznRac = 15;
    fis.Fiskalizacija_Racun_OznPosPr = u"PP1"_s;
    fis.Fiskalizacija_Racun_OznNapUr = u"2"_s;
    fis.Fiskalizacija_Racun_IznosUkupno = core::Money::fromUnits(1250);
    fis.Fiskalizacija_Racun_NacinPlac = u"G"_s;
}

// Builds a path without checking that it exists. The shared data may be absent on a machine, so
// callers test for the file and leave out or skip the part that depends on it.
QString sharedData(const QString &relative)
{
    return test::sharedDataPath(u"fiskalizacija-cis-2012-v1.9/"_s + relative);
}

TEST(FiscalTexts, write_numbers_with_a_point_and_fixed_places)
{
    using core::Decimal;
    // A table of function pointers lets one loop cover formatters that differ only in their number
    // of decimals: two for amounts and rates, three for quantities, six for unit prices. The 0.125
    // row is an exact tie and must become 0.13, which rounding to the even digit would turn into
    // 0.12.
    const struct
    {
        QString (*format)(const Decimal &);
        const char16_t *value;
        const char16_t *expected;
    } cases[] = {
        {fiscalAmountText, u"-3.456", u"-3.46"},
        {fiscalAmountText, u"1250", u"1250.00"},
        {fiscalAmountText, u"0.5", u"0.50"},
        {fiscalAmountText, u"0.125", u"0.13"},
        {fiscalRateText, u"5", u"5.00"},
        {fiscalQuantityText, u"2", u"2.000"},
        {fiscalUnitPriceText, u"1.5", u"1.500000"},
    };
    // The parsed value is dereferenced without a check, so each text in the table has to be a
    // valid decimal. The source text is printed on failure because the loop gives no other hint of
    // which row broke.
    for (const auto &c : cases)
        EXPECT_EQ(c.format(*Decimal::parse(QString::fromUtf16(c.value))),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.value).toStdString();
    EXPECT_EQ(fiscalMessageTime(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9))),
              u"31.01.2024T14:05:09"_s);
    // A floating-point variant must come out as the short text 6.5, without the binary tail that a
    // conversion could expose.
    EXPECT_EQ(fiscalNumber(QVariant(6.5)).toString(), u"6.5"_s);
    // The raw form of Money counts ten-thousandths, so 65000 stands for 6.5. Reading the raw
    // integer as the amount would give a number 10000 times too large.
    EXPECT_EQ(fiscalNumber(QVariant::fromValue(core::Money::fromRaw(65000))),
              *Decimal::parse(u"6.5"_s));
}

TEST(FiskalizacijaClient, a_new_object_has_the_defaults_and_the_url_setting)
{
    FiskalizacijaContext context = fixedContext();
    SyLibFiskalizacija plain(context);
    // With no URL setting in the context the client falls back to the production address, so a
    // test that sends anything must set its own URL first.
    EXPECT_EQ(plain.Fiskalizacija_Cis_Url,
              u"https://cis.porezna-uprava.hr:8449/FiskalizacijaService"_s);
    EXPECT_EQ(plain.Fiskalizacija_Cis_Fis, 1);
    EXPECT_EQ(plain.Fiskalizacija_Racun_Dat, QDate(2024, 1, 31));
    EXPECT_EQ(plain.Fiskalizacija_Racun_Vrijeme, u"14:05:09"_s);
    EXPECT_EQ(plain.Fiskalizacija_Cert_Apl_Store, 0);
    EXPECT_TRUE(plain.Fiskalizacija_Racun_Pdv_Stopa.isEmpty());
    // The certificate object exists even when nothing has been loaded. Callers can ask it for a
    // private key without a null check and get false.
    ASSERT_TRUE(plain.Fiskalizacija_Cert_Apl_Certificate);
    EXPECT_FALSE(plain.Fiskalizacija_Cert_Apl_Certificate->hasPrivateKey());
    ASSERT_TRUE(plain.Fiskalizacija_eIzv_Odbijanje);
    EXPECT_TRUE(SyLibFiskalizacija::Fiskalizacija_DigitalSignature(QByteArray()));
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Utf8(u"Čađa žuč"_s), u"Čađa žuč"_s);

    // The setting is read while the client is being constructed, which is why a second client is
    // made instead of changing the context behind the first.
    context.cisUrlSetting = u"https://cistest.apis-it.hr:8449/FiskalizacijaServiceTest"_s;
    SyLibFiskalizacija configured(context);
    EXPECT_EQ(configured.Fiskalizacija_Cis_Url, context.cisUrlSetting);
}

TEST(FiskalizacijaClient, takes_url_saving_folder_and_limits_from_the_open_company)
{
    // Has to stand before the first use of the application object, since the test then changes
    // that shared object's company, settings and options directly.
    test::TestServices services;
    core::AppServices &app = core::app();
    if (!app.CurrentCompany)
        app.CurrentCompany = std::make_unique<core::SyLibClsCompany>();
    // The folder name contains a space, so an expectation on the unchanged text also shows that
    // the path is not encoded or cut on its way into the context.
    app.CurrentCompany->CompanyPath = u"/srv/zorvu/tvrtka mala"_s;
    app.settings.DcfgFisCisPurl = u"https://cistest.apis-it.hr:8449/FiskalizacijaServiceTest"_s;
    app.settings.ScfgFisCisSavexml = 1;
    app.options.OptHttpTimeout = 7;
    app.options.OptHttpCafile = u"/etc/zorvu/ca.pem"_s;

    const FiskalizacijaContext context = FiskalizacijaContext::current();
    EXPECT_EQ(context.companyPath, u"/srv/zorvu/tvrtka mala"_s);
    EXPECT_EQ(context.saveXml, 1);
    EXPECT_EQ(context.http.timeoutSeconds, 7);
    EXPECT_EQ(context.http.caFile, u"/etc/zorvu/ca.pem"_s);
    EXPECT_EQ(context.database, app.CompanyDatabase.get());
    // A client made without arguments takes its settings from the application, so it picks up the
    // same URL that the explicit context was just checked against.
    EXPECT_EQ(SyLibFiskalizacija().Fiskalizacija_Cis_Url, app.settings.DcfgFisCisPurl);

    // An emptied setting counts as not set: the next client goes back to the production address
    // instead of holding an empty URL.
    app.settings.DcfgFisCisPurl.clear();
    EXPECT_EQ(SyLibFiskalizacija().Fiskalizacija_Cis_Url,
              u"https://cis.porezna-uprava.hr:8449/FiskalizacijaService"_s);
}

// Recomputes the protective code with the openssl tool and compares it with the client's result,
// so the expected value does not come from the code under test. The chain is joined text, then
// RSA-SHA1 signature, then MD5 of the raw signature bytes as 32 hex digits.
TEST(FiskalizacijaClient, protective_code_is_the_md5_of_the_rsa_sha1_signature)
{
    ASSERT_TRUE(fiscalPki().made) << "openssl could not make the test certificates";
    SyLibFiskalizacija fis(fixedContext());
    useTestCertificate(fis);
    fillInvoice(fis);
    const QString joined = fis.zastitniKodUlaz();
    // The parts are joined without separators: OIB 12345678903, then 31.01.2024 14:05:09, number
    // 15, premises PP1, device 2 and amount 1250.00. Date and time are parted by a space here,
    // whereas the messages use a T between them.
    EXPECT_EQ(joined, u"1234567890331.01.2024 14:05:0915PP121250.00"_s);

    QFile data(fiscalPki().path(u"zki.txt"_s));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(joined.toUtf8());
    // Closing flushes the text to disk; openssl runs as a separate process and could otherwise
    // sign an empty or partial file.
    data.close();
    QByteArray md5;
    ASSERT_TRUE(runTool(
        u"openssl"_s, fiscalPki().folder.path(),
        {u"dgst"_s, u"-sha1"_s, u"-sign"_s, u"app.key"_s, u"-out"_s, u"zki.sig"_s, u"zki.txt"_s}));
    // The -r option prints the digest before the file name, so the first 32 characters of the
    // output are the whole MD5 in hex.
    ASSERT_TRUE(runTool(u"openssl"_s, fiscalPki().folder.path(),
                        {u"dgst"_s, u"-md5"_s, u"-r"_s, u"zki.sig"_s}, &md5));
    const QString expected = QString::fromLatin1(md5.left(32));
    EXPECT_EQ(fis.Fiskalizacija_ZastitniKodIzracunaj(), expected);
    // The calculation returns the code without storing it. A caller that builds a message by hand
    // has to assign it to the field, as the signing test does, while the invoice request fills it
    // by itself.
    EXPECT_TRUE(fis.Fiskalizacija_Racun_ZastKod.isEmpty());
    // The legacy file holds the same key.
    useTestCertificate(fis, u"legacy.p12"_s);
    // This kind of RSA signature has no random part, so the same key and text must give the same
    // code whichever container the key was read from.
    EXPECT_EQ(fis.Fiskalizacija_ZastitniKodIzracunaj(), expected);

    // A number beyond single precision stays whole.
    fis.Fiskalizacija_Racun_BrOznRac = 16777217;
    // 16777217 is 2 to the power 24 plus 1, the first whole number a single-precision float cannot
    // hold. Passing through one would turn it into 16777216 in both the code input and the XML.
    EXPECT_TRUE(fis.zastitniKodUlaz().contains(u"14:05:0916777217PP1"_s));
    EXPECT_TRUE(fis.racunZahtjevXml().contains("<tns:BrOznRac>16777217</tns:BrOznRac>"));

    // A wrong password is named in no failure text.
    const auto wrong =
        FiscalCertificate::fromPkcs12File(fiscalPki().path(u"app.p12"_s), u"kriva-lozinka-9"_s);
    // Asserted, not merely expected, because the failure object read on the next lines exists only
    // when loading failed.
    ASSERT_FALSE(wrong);
    EXPECT_FALSE(wrong.failure().detail.contains(u"kriva-lozinka-9"_s));
    EXPECT_FALSE(wrong.failure().userText.contains(u"kriva-lozinka-9"_s));

    // No code without the file's key, and none from a store on this system.
    fis.Fiskalizacija_Cert_Apl_Filekey = u"kriva"_s;
    // The failure shows as an empty string, so a caller must test the result before putting it on
    // an invoice.
    EXPECT_EQ(fis.Fiskalizacija_ZastitniKodIzracunaj(), QString());
    useTestCertificate(fis);
    fis.Fiskalizacija_Cert_Apl_Store = 0;
    EXPECT_EQ(fis.Fiskalizacija_ZastitniKodIzracunaj(), QString());
    EXPECT_FALSE(
        CisSigner().ZastitniKodIzracun(u"FISKAL 1"_s, u"12345678903"_s, {}, {}, {}, {}, {}));
}

// Checks the exact layout of the message first, then its structure through parsed elements, so a
// change in whitespace and a change in content fail at different lines. No certificate is loaded:
// building a request needs only the fields.
TEST(FiskalizacijaMessages, business_premises_writes_what_is_set_escaped_in_the_layout)
{
    SyLibFiskalizacija fis(fixedContext());
    fis.Fiskalizacija_Cert_Apl_SubjectName_Oib = u"12345678903"_s;
    fis.Fiskalizacija_PoslovniProstor_Oznaka = u"PP1"_s;
    fis.Fiskalizacija_PoslovniProstor_Ulica = u"Ulica 1 & 2"_s;
    fis.Fiskalizacija_PoslovniProstor_RadnoVrijeme = u"Pon-Pet 8-16"_s;
    fis.Fiskalizacija_PoslovniProstor_DatumPocetkaPrimjene = u"01.02.2024"_s;
    const QByteArray xml = fis.poslovniProstorZahtjevXml();

    // The prologue, the CRLF line ends and the Id signXmlId are compared byte for byte. The Id
    // matters beyond layout, because the signature refers to the root element through it.
    EXPECT_TRUE(xml.startsWith("<?xml version='1.0' encoding='UTF-8'?>\r\n"
                               "<tns:PoslovniProstorZahtjev xmlns:tns=\"http://www.apis-it.hr/"
                               "fin/2012/types/f73\" Id=\"signXmlId\">\r\n"
                               "  <tns:Zaglavlje>\r\n    <tns:IdPoruke>"))
        << xml.left(300).constData();
    EXPECT_TRUE(xml.endsWith("</tns:PoslovniProstorZahtjev>\r\n"));
    // Equal counts mean that every line feed is preceded by a carriage return, so no bare line
    // feed slipped in.
    EXPECT_EQ(xml.count("\n"), xml.count("\r\n"));
    EXPECT_TRUE(xml.contains("<tns:Ulica>Ulica 1 &amp; 2</tns:Ulica>"));
    EXPECT_TRUE(xml.contains("<tns:DatumVrijeme>31.01.2024T14:05:09</tns:DatumVrijeme>"));

    const QList<XmlElement> e = elementsOf(xml);
    const QString root = u"PoslovniProstorZahtjev"_s;
    // The message id is also kept on the client, which lets a caller match a stored request to
    // what was sent.
    EXPECT_EQ(textsAt(e, root + u"/Zaglavlje/IdPoruke"_s), QStringList{fis.Fiskalizacija_Sys_Uuid});
    // The house number is not set, so its element is left out altogether instead of being written
    // empty.
    EXPECT_EQ(childrenOf(e, root + u"/PoslovniProstor/AdresniPodatak/Adresa"_s),
              QStringList{u"Ulica"_s});
    // List comparison is sensitive to order, so this pins the sequence of the elements as well as
    // their presence.
    EXPECT_EQ(childrenOf(e, root + u"/PoslovniProstor"_s),
              (QStringList{u"Oib"_s, u"OznPoslProstora"_s, u"AdresniPodatak"_s, u"RadnoVrijeme"_s,
                           u"DatumPocetkaPrimjene"_s}));

    // Setting two more fields on the same client adds their elements in the right place, which
    // shows that each build starts again from the current fields.
    fis.Fiskalizacija_PoslovniProstor_KucniBroj = u"3"_s;
    fis.Fiskalizacija_PoslovniProstor_OznakaZatvaranja = u"Z"_s;
    const QList<XmlElement> full = elementsOf(fis.poslovniProstorZahtjevXml());
    EXPECT_EQ(childrenOf(full, root + u"/PoslovniProstor/AdresniPodatak/Adresa"_s),
              (QStringList{u"Ulica"_s, u"KucniBroj"_s}));
    EXPECT_EQ(textsAt(full, root + u"/PoslovniProstor/OznakaZatvaranja"_s), QStringList{u"Z"_s});
}

TEST(FiskalizacijaMessages, invoice_writes_tax_lines_operator_and_recipient_by_date)
{
    SyLibFiskalizacija fis(fixedContext());
    useTestCertificate(fis);
    fillInvoice(fis);
    const QString racun = u"RacunZahtjev/Racun"_s;
    // With the tax arrays still empty, whole groups must be missing. An empty wrapper element
    // would fail this check too.
    const QList<XmlElement> bare = elementsOf(fis.racunZahtjevXml());
    for (const QString &group : {u"Pdv"_s, u"Pnp"_s, u"OstaliPor"_s, u"Naknade"_s,
                                 u"IznosOslobPdv"_s, u"IznosMarza"_s, u"IznosNePodlOpor"_s})
        EXPECT_TRUE(textsAt(bare, racun + u'/' + group).isEmpty()) << group.toStdString();
    // No operator has been set, so the OIB of the certificate holder is written instead; further
    // down a value set explicitly replaces it.
    EXPECT_EQ(textsAt(bare, racun + u"/OibOper"_s), QStringList{u"12345678903"_s});
    EXPECT_EQ(textsAt(bare, racun + u"/NakDost"_s), QStringList{u"false"_s});
    EXPECT_EQ(textsAt(bare, racun + u"/DatVrijeme"_s), QStringList{u"31.01.2024T14:05:09"_s});

    // The three arrays are read in parallel: the first line is 25 percent of 100.00 giving 25.00,
    // the second 13 percent of 50.00 giving 6.50. Each value is written as text with two decimals.
    fis.Fiskalizacija_Racun_Pdv_Stopa = EArray(0, {25, 13});
    fis.Fiskalizacija_Racun_Pdv_Osnovica = EArray(0, {100, 50});
    fis.Fiskalizacija_Racun_Pdv_Iznos = EArray(0, {25, 6.5});
    fis.Fiskalizacija_Racun_NakDost = true;
    fis.Fiskalizacija_Racun_OibOper = u"98765432106"_s;
    fis.Fiskalizacija_Racun_ParagonBrRac = u"12/1/1"_s;
    fis.Fiskalizacija_Racun_OibPrimateljaRacuna = u"11111111119"_s;
    // The recipient's OIB is already set, but the invoice date decides whether it is written. For
    // the last day of 2025 it must be absent, and for 2 January 2026 present as the last element
    // of the invoice.
    fis.Fiskalizacija_Racun_Dat = QDate(2025, 12, 31);
    QList<XmlElement> e = elementsOf(fis.racunZahtjevXml());
    EXPECT_EQ(textsAt(e, racun + u"/Pdv/Porez/Stopa"_s), (QStringList{u"25.00"_s, u"13.00"_s}));
    EXPECT_EQ(textsAt(e, racun + u"/Pdv/Porez/Osnovica"_s), (QStringList{u"100.00"_s, u"50.00"_s}));
    EXPECT_EQ(textsAt(e, racun + u"/Pdv/Porez/Iznos"_s), (QStringList{u"25.00"_s, u"6.50"_s}));
    EXPECT_EQ(textsAt(e, racun + u"/NakDost"_s), QStringList{u"true"_s});
    EXPECT_EQ(textsAt(e, racun + u"/OibOper"_s), QStringList{u"98765432106"_s});
    EXPECT_EQ(textsAt(e, racun + u"/ParagonBrRac"_s), QStringList{u"12/1/1"_s});
    EXPECT_FALSE(childrenOf(e, racun).contains(u"OibPrimateljaRacuna"_s));

    fis.Fiskalizacija_Racun_Dat = QDate(2026, 1, 2);
    e = elementsOf(fis.racunZahtjevXml());
    EXPECT_EQ(childrenOf(e, racun).last(), u"OibPrimateljaRacuna"_s);
    EXPECT_EQ(textsAt(e, racun + u"/OibPrimateljaRacuna"_s), QStringList{u"11111111119"_s});

    // An index outside a companion array leaves out only its own element.
    fis.Fiskalizacija_Racun_Pdv_Iznos = EArray(0, {25});
    e = elementsOf(fis.racunZahtjevXml());
    EXPECT_EQ(textsAt(e, racun + u"/Pdv/Porez/Stopa"_s).size(), 2);
    EXPECT_EQ(textsAt(e, racun + u"/Pdv/Porez/Iznos"_s), QStringList{u"25.00"_s});
}

// Tip and payment change reuse the invoice body and append one element of their own at its end.
// The test checks that each request carries its own addition, and that the tip repeats the
// invoice's protective code.
TEST(FiskalizacijaMessages, tip_and_payment_change_carry_their_own_closing_elements)
{
    SyLibFiskalizacija fis(fixedContext());
    useTestCertificate(fis);
    fillInvoice(fis);
    // Building a message does not calculate the code, so a recognizable value is planted here and
    // must come back unchanged in the tip request.
    fis.Fiskalizacija_Racun_ZastKod = u"0123456789abcdef0123456789abcdef"_s;
    fis.Fiskalizacija_Napojnica_IznosNapojnice = core::Money::fromUnits(5);
    fis.Fiskalizacija_Napojnica_NacinPlacanjaNapojnice = u"G"_s;
    fis.Fiskalizacija_PromijeniNacPlac_PromijenjeniNacinPlac = u"K"_s;
    const QList<XmlElement> tip = elementsOf(fis.napojnicaZahtjevXml());
    EXPECT_EQ(childrenOf(tip, u"NapojnicaZahtjev/Racun"_s).last(), u"Napojnica"_s);
    EXPECT_EQ(textsAt(tip, u"NapojnicaZahtjev/Racun/Napojnica/iznosNapojnice"_s),
              QStringList{u"5.00"_s});
    EXPECT_EQ(textsAt(tip, u"NapojnicaZahtjev/Racun/ZastKod"_s),
              QStringList{fis.Fiskalizacija_Racun_ZastKod});
    const QList<XmlElement> change = elementsOf(fis.promijeniNacPlacZahtjevXml());
    EXPECT_EQ(textsAt(change, u"PromijeniNacPlacZahtjev/Racun/PromijenjeniNacinPlac"_s),
              QStringList{u"K"_s});
}

// A stub of the service that keeps what it was sent and answers an invoice with a JIR.
QByteArray invoiceAnswer(const QByteArray &)
{
    // The request content is ignored and the same JIR is returned for whatever arrives, which is
    // why tests compare against this fixed value. The answer is wrapped in a SOAP envelope, so the
    // reader has to find the answer element below the root.
    return test::LoopbackServer::answer(
        200,
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<tns:RacunOdgovor xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\">"
        "<tns:Zaglavlje><tns:IdPoruke>x</tns:IdPoruke></tns:Zaglavlje>"
        "<tns:Jir>2cf55235-9470-4b5c-a539-463f52b109d2</tns:Jir></tns:RacunOdgovor>"
        "</soap:Body></soap:Envelope>",
        "text/xml");
}

// Signs an invoice and judges it three ways: by the parts the signature must contain, by the
// published schema, and by the independent xmlsec1 tool. The last two run only where the schema
// file and the tool are present.
TEST(FiskalizacijaSigning, signed_invoice_validates_and_verifies_and_a_changed_one_fails)
{
    ASSERT_TRUE(fiscalPki().made);
    SyLibFiskalizacija fis(fixedContext());
    useTestCertificate(fis, u"legacy.p12"_s);
    fillInvoice(fis);
    // The tax line adds up to the invoice total: 25 percent of 1000 is 250, and together they make
    // the 1250 set by fillInvoice.
    fis.Fiskalizacija_Racun_Pdv_Stopa = EArray(1, {25});
    fis.Fiskalizacija_Racun_Pdv_Osnovica = EArray(1, {1000});
    fis.Fiskalizacija_Racun_Pdv_Iznos = EArray(1, {250});
    // Has to follow fillInvoice, since the code covers the date, number, premises, device and
    // total, and precede the building of the XML, which copies the field.
    fis.Fiskalizacija_Racun_ZastKod = fis.Fiskalizacija_ZastitniKodIzracunaj();
    const auto certificate =
        FiscalCertificate::fromPkcs12File(fiscalPki().path(u"legacy.p12"_s), FiscalPassword);
    ASSERT_TRUE(certificate) << certificate.failure().detail.toStdString();
    // Called directly instead of through a request, so the signed bytes can be examined without a
    // server or a SOAP envelope around them.
    const core::Result<QByteArray> signedXml =
        CisSigner::signRequest(fis.racunZahtjevXml(), *certificate.value());
    ASSERT_TRUE(signedXml) << signedXml.failure().detail.toStdString();
    const QByteArray &xml = signedXml.value();
    // The issuer name and the decimal serial number must match the certificate made for the test
    // PKI; changing how that PKI is generated means changing these texts.
    for (const char *part :
         {"Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"",
          "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"", "URI=\"#signXmlId\"",
          "http://www.w3.org/2000/09/xmldsig#enveloped-signature",
          "http://www.w3.org/2001/10/xml-exc-c14n#", "<X509Certificate>",
          "<X509IssuerName>CN=Fiskal Test CA,O=Testni CA,C=HR</X509IssuerName>",
          "<X509SerialNumber>1730245601</X509SerialNumber>"})
        EXPECT_TRUE(xml.contains(part)) << part;

    if (QFile::exists(sharedData(u"schema/FiskalizacijaSchema.xsd"_s))) {
        const common::sy_util::XmlValidation validation =
            common::sy_util::validateXml(xml, sharedData(u"schema/FiskalizacijaSchema.xsd"_s));
        // Checked apart from the problem list, because a schema that failed to load could
        // otherwise look like a document without problems.
        EXPECT_TRUE(validation.schemaLoaded);
        for (const auto &problem : validation.problems)
            ADD_FAILURE() << problem.reason.toStdString();
    }

    // Skipping leaves the test function at once, so the checks that need no tool come before it;
    // failures they recorded still count.
    if (QStandardPaths::findExecutable(u"xmlsec1"_s).isEmpty())
        GTEST_SKIP() << "the xmlsec1 tool is not installed";
    // Writes the document into the PKI folder, where the tool runs, so both the file and ca.pem
    // can be named without a path. The Id attribute of the invoice root must be declared by
    // option, as no DTD is there to mark it as an identifier and the reference #signXmlId would
    // not resolve.
    const auto verifies = [](const QByteArray &document) {
        QFile file(fiscalPki().path(u"signed.xml"_s));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(document);
        file.close();
        return runTool(u"xmlsec1"_s, fiscalPki().folder.path(),
                       {u"--verify"_s, u"--trusted-pem"_s, u"ca.pem"_s, u"--id-attr:Id"_s,
                        u"http://www.apis-it.hr/fin/2012/types/f73:RacunZahtjev"_s,
                        u"signed.xml"_s});
    };
    EXPECT_TRUE(verifies(xml));
    QByteArray changed = xml;
    // The altered document stays well formed and of the same length, so only the digest can give
    // the change away.
    changed.replace("<tns:OznPosPr>PP1<", "<tns:OznPosPr>PP2<");
    // Guards the replacement itself: if the layout changed and the text were no longer found, the
    // document would stay as it was and the last check would fail for a misleading reason.
    ASSERT_NE(changed, xml);
    EXPECT_FALSE(verifies(changed));
}

// Follows an invoice from the filled fields to the wire and back: code calculation, signing, SOAP
// wrapping, sending, reading the JIR, and the copies left on disk.
TEST(FiskalizacijaSigning, invoice_is_sent_signed_with_its_action_and_the_jir_is_read)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(invoiceAnswer);
    FiskalizacijaContext context = fixedContext();
    QTemporaryDir company;
    // The folder with a space in its name does not exist yet; the client has to create it together
    // with its TMP subfolder.
    context.companyPath = company.filePath(u"tvrtka mala"_s);
    context.saveXml = 1;
    SyLibFiskalizacija fis(context);
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/f"_s;
    useTestCertificate(fis);
    fillInvoice(fis);
    ASSERT_TRUE(fis.Fiskalizacija_Cis_RacunZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Racun_Jir, u"2cf55235-9470-4b5c-a539-463f52b109d2"_s);
    // fillInvoice sets no protective code, so the 32 characters show that the request calculated
    // it before building the message; the same code must also appear in the bytes sent.
    EXPECT_EQ(fis.Fiskalizacija_Racun_ZastKod.size(), 32);
    // After a signed request this field carries the service's error code, so it is empty on
    // success. The direct transport puts the HTTP status there instead.
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, QString());
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray sent = server.requests().first();
    EXPECT_TRUE(sent.contains("SOAPAction: \"http://e-porezna.porezna-uprava.hr/fiskalizacija/"
                              "2012/services/FiskalizacijaService/racuni\""));
    EXPECT_TRUE(sent.contains("Content-Type: text/xml"));
    // The request must follow the Body tag immediately, with no XML declaration or whitespace
    // carried in from the standalone message.
    EXPECT_TRUE(sent.contains("<soapenv:Body><tns:RacunZahtjev"));
    EXPECT_TRUE(sent.contains("<SignatureValue>"));
    EXPECT_TRUE(sent.contains(fis.Fiskalizacija_Racun_ZastKod.toLatin1()));

    // The copies go to TMP of the company folder as it is named, without the password.
    const QStringList copies =
        QDir(context.companyPath + u"/TMP"_s).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    // The names combine the message name with the frozen clock. Sorting by name puts the answer
    // before the request, which is the order expected here.
    EXPECT_EQ(copies, (QStringList{u"RacunOdgovor20240131140509.xml"_s,
                                   u"RacunZahtjev20240131140509.xml"_s}));
    for (const QString &copy : copies) {
        QFile file(context.companyPath + u"/TMP/"_s + copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(FiscalPassword.toUtf8()));
        // Masks the group and other read bits and expects none of them to remain, so only the
        // owner can open the copies.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                  QFileDevice::Permissions())
            << copy.toStdString() << " is readable by others";
    }
}

TEST(FiskalizacijaSigning, premises_go_out_signed_and_no_copy_is_kept_while_saving_is_off)
{
    ASSERT_TRUE(fiscalPki().made);
    // This answer comes without a SOAP envelope and holds an error in place of a confirmation, so
    // it exercises the reader on a bare root element and on the error fields.
    test::LoopbackServer server(test::LoopbackServer::answer(
        200,
        "<tns:PoslovniProstorOdgovor xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\">"
        "<tns:Greske><tns:Greska><tns:SifraGreske>s005</tns:SifraGreske>"
        "<tns:PorukaGreske>Neispravan OIB</tns:PorukaGreske></tns:Greska></tns:Greske>"
        "</tns:PoslovniProstorOdgovor>",
        "text/xml"));
    FiskalizacijaContext context = fixedContext();
    QTemporaryDir company;
    context.companyPath = company.path();
    SyLibFiskalizacija fis(context);
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/"_s;
    useTestCertificate(fis);
    fis.Fiskalizacija_PoslovniProstor_Oznaka = u"PP1"_s;
    // The request reports success although the service rejected the premises: a readable answer
    // with errors is still an answer. Callers must look at the status code, here s005, to learn
    // the outcome.
    ASSERT_TRUE(fis.Fiskalizacija_Cis_PoslovniProstorZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, u"s005"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, u"Neispravan OIB"_s);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().contains("FiskalizacijaService/poslovniProstor\""));
    EXPECT_TRUE(server.requests().first().contains("<SignatureValue>"));
    // The company folder is set but saving is left off, so not even the TMP folder may be created.
    EXPECT_FALSE(QDir(company.path()).exists(u"TMP"_s));
}

TEST(FiskalizacijaSigning, nothing_is_sent_without_a_signature)
{
    test::LoopbackServer server(invoiceAnswer);
    SyLibFiskalizacija fis(fixedContext());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/f"_s;
    fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText = u"staro"_s;
    fis.Fiskalizacija_Racun_Jir = u"stari"_s;
    // A store certificate (none on this system), then a wrong password.
    EXPECT_FALSE(fis.Fiskalizacija_Cis_PoslovniProstorZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());
    useTestCertificate(fis);
    fis.Fiskalizacija_Cert_Apl_Filekey = u"kriva"_s;
    // Pointers to the member functions run the invoice and the tip through identical checks; the
    // stale text is planted again for each, since the previous call has already cleared it.
    for (bool (SyLibFiskalizacija::*request)() :
         {&SyLibFiskalizacija::Fiskalizacija_Cis_RacunZahtjev,
          &SyLibFiskalizacija::Fiskalizacija_Cis_NapojnicaZahtjev}) {
        // An answer left by an earlier request must not pass for this one's.
        fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText = u"staro"_s;
        EXPECT_FALSE((fis.*request)());
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());
    }
    // A request whose root is not the signed one.
    const auto certificate =
        FiscalCertificate::fromPkcs12File(fiscalPki().path(u"app.p12"_s), FiscalPassword);
    ASSERT_TRUE(certificate);
    // The first document has a root with another Id, the second has the right Id but a bare
    // ampersand that makes it malformed. Both must be refused although the certificate itself is
    // valid.
    EXPECT_FALSE(CisSigner().posaljiPotpisano("<a Id='x'/>", *certificate.value()));
    EXPECT_FALSE(CisSigner().posaljiPotpisano("<a Id='signXmlId'>&</a>", *certificate.value()));
    // Counts connections and not requests, so even opening a socket without sending would be
    // noticed.
    EXPECT_EQ(server.connections(), 0);
}

// An invoice whose certificate cannot be read is not sent: it says why as the other requests
// do, and what the invoice before it was told, its JIR among it, is gone.
TEST(FiskalizacijaSigning, an_invoice_without_its_certificate_says_why_and_keeps_no_earlier_jir)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(invoiceAnswer);
    const QString missing = QDir(fiscalPki().folder.path()).filePath(u"nema/app.p12"_s);
    // Covers a path that does not exist, an existing file with a wrong password, and the
    // certificate store. Both file cases give the same message naming the path, so the user is not
    // told which of the two went wrong.
    const struct
    {
        std::int16_t store;
        QString file;
        QString key;
        QString said;
    } cases[] = {
        {1, missing, FiscalPassword,
         u"Certifikat se ne može učitati iz datoteke "_s + missing + u'.'},
        {1, fiscalPki().path(u"app.p12"_s), u"kriva"_s,
         u"Certifikat se ne može učitati iz datoteke "_s + fiscalPki().path(u"app.p12"_s) + u'.'},
        {0, QString(), QString(),
         u"Certifikat iz osobnog spremišta nije dostupan; odaberite certifikat iz datoteke."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        SyLibFiskalizacija fis(fixedContext());
        fis.Fiskalizacija_Cis_Url =
            u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/f"_s;
        useTestCertificate(fis);
        fillInvoice(fis);
        // First sends a good invoice, so the JIR and protective code to be cleared are real
        // results. Without the assertions after it the later checks for emptiness could pass on
        // fields that were never filled.
        ASSERT_TRUE(fis.Fiskalizacija_Cis_RacunZahtjev());
        ASSERT_FALSE(fis.Fiskalizacija_Racun_Jir.isEmpty());
        ASSERT_FALSE(fis.Fiskalizacija_Racun_ZastKod.isEmpty());
        // The server outlives the loop and its list keeps growing, so the count is taken afresh in
        // each round and compared after the failed attempt.
        const qsizetype sent = server.requests().size();
        // What a refused earlier invoice would have left beside it.
        fis.Fiskalizacija_Cis_HttpWebRequest_Status = u"s006"_s;
        fis.Fiskalizacija_Cis_HttpWebRequest_StatusText = u"Greška u certifikatu"_s;

        fis.Fiskalizacija_Cert_Apl_Store = c.store;
        fis.Fiskalizacija_Cert_Apl_Filename = c.file;
        fis.Fiskalizacija_Cert_Apl_Filekey = c.key;
        fis.Fiskalizacija_Racun_BrOznRac = 16;
        EXPECT_FALSE(fis.Fiskalizacija_Cis_RacunZahtjev());
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, c.said);
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, QString());
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());
        EXPECT_EQ(fis.Fiskalizacija_Racun_Jir, QString());
        // A tip or payment change sent after it must not carry the earlier invoice's code.
        EXPECT_EQ(fis.Fiskalizacija_Racun_ZastKod, QString());
        // Zero means that no HTTP exchange took place, which separates this failure from one
        // reported by the service.
        EXPECT_EQ(fis.lastHttpStatus(), 0);
        EXPECT_EQ(server.requests().size(), sent);
    }
}

// A request the schema refuses is neither signed nor sent, and the failing element is named.
// (The premises request, which the schema no longer has, goes out as it is built: see
// premises_go_out_signed_and_no_copy_is_kept_while_saving_is_off.)
TEST(FiskalizacijaSigning, a_request_its_schema_refuses_is_not_sent_and_names_the_element)
{
    ASSERT_TRUE(fiscalPki().made);
    test::LoopbackServer server(invoiceAnswer);
    SyLibFiskalizacija fis(fixedContext());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/f"_s;
    useTestCertificate(fis);
    fillInvoice(fis);
    // A single invalid value is enough: the other fields pass, so the message must name exactly
    // this element and the value it holds.
    fis.Fiskalizacija_Racun_OznSlijed = u"X"_s;
    fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText = u"staro"_s;
    fis.Fiskalizacija_Racun_Jir = u"stari"_s;
    EXPECT_FALSE(fis.Fiskalizacija_Cis_RacunZahtjev());
    // In Croatian alone: the schema checker's English stays out of what the user reads.
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi.\nElement "
              u"»Racun/OznSlijed«: vrijednost »X« nije ispravna"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());
    // A schema refusal leaves the earlier JIR alone, unlike a certificate that cannot be read,
    // where it is cleared.
    EXPECT_EQ(fis.Fiskalizacija_Racun_Jir, u"stari"_s);
    // Restores the valid sequence mark, so only the new gaps are reported: the emptied premises
    // field and the tip's payment method, which fillInvoice does not set. The path in the text
    // starts at Racun, and every failing element gets its own line.
    fillInvoice(fis);
    fis.Fiskalizacija_Racun_OznPosPr = QString();
    EXPECT_FALSE(fis.Fiskalizacija_Cis_NapojnicaZahtjev());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText,
              u"Zahtjev nije poslan: podaci nisu ispravni prema XSD šemi.\nElement "
              u"»Racun/BrRac/OznPosPr«: podatak nije upisan\nElement "
              u"»Racun/Napojnica/nacinPlacanjaNapojnice«: podatak nije upisan"_s);
    // Must come before the valid invoice below, which does open a connection.
    EXPECT_EQ(server.connections(), 0);

    // The same client sends successfully once its fields are valid again, so a refusal leaves no
    // lasting state behind.
    fillInvoice(fis);
    EXPECT_TRUE(fis.Fiskalizacija_Cis_RacunZahtjev())
        << fis.Fiskalizacija_Cis_HttpWebRequest_StatusText.toStdString();
    EXPECT_EQ(server.requests().size(), 1);
}

// An answer is one only when it is XML whose answer element gives a verdict: a JIR, or the
// service's errors. A proxy's page, a cut answer, or one without its verdict is a failure.
TEST(FiskalizacijaSigning, an_answer_without_a_verdict_is_a_failure)
{
    ASSERT_TRUE(fiscalPki().made);
    QByteArray answer;
    int status = 200;
    // Status and body are captured by reference, so the loop can change the reply before each
    // request while one server, and one port, serves all cases.
    test::LoopbackServer server([&](const QByteArray &) {
        return test::LoopbackServer::answer(status, answer, "text/xml");
    });
    const QByteArray jir =
        "<tns:RacunOdgovor xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\">"
        "<tns:Zaglavlje><tns:IdPoruke>x</tns:IdPoruke></tns:Zaglavlje>"
        "<tns:Jir>2cf55235-9470-4b5c-a539-463f52b109d2</tns:Jir></tns:RacunOdgovor>";
    const QString notXml = u"Odgovor porezne uprave nije ispravan XML dokument"_s;
    const QString noStatus = u"Odgovor porezne uprave ne sadrži status zahtjeva"_s;
    // Each row changes one thing about a good answer: not XML, cut short, a foreign root, a
    // renamed JIR element, a blank JIR, another namespace. The HTTP status is added to the message
    // only in the row answering 500. The replacements work on copies, since replace changes its
    // object in place.
    const struct
    {
        int status;
        QByteArray body;
        QString said; // empty: the answer is read
    } cases[] = {
        {200, jir, QString()},
        {200, "<html>", notXml + u'.'},
        {500, "<html>", notXml + u" (HTTP 500)."_s},
        {200, jir.left(jir.indexOf("</tns:Jir>")), notXml + u'.'},
        {200, "<html/>", noStatus + u'.'},
        {200, QByteArray(jir).replace("tns:Jir", "tns:Jr"), noStatus + u'.'},
        {200, QByteArray(jir).replace("2cf55235-9470-4b5c-a539-463f52b109d2", " "),
         noStatus + u'.'},
        {200, QByteArray(jir).replace("apis-it.hr", "example.org"), noStatus + u'.'},
    };
    SyLibFiskalizacija fis(fixedContext());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/f"_s;
    useTestCertificate(fis);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        status = c.status;
        answer = c.body;
        fillInvoice(fis);
        // The JIR of the invoice before: an answer without a verdict gives this one none.
        fis.Fiskalizacija_Racun_Jir = u"11111111-2222-3333-4444-555555555555"_s;
        // An empty expected message stands for success, so the same column drives the return
        // value, the status text and the JIR.
        EXPECT_EQ(fis.Fiskalizacija_Cis_RacunZahtjev(), c.said.isEmpty());
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, c.said);
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, QString());
        // The body is kept even when it could not be understood, which leaves the raw answer
        // available for diagnosis.
        EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString::fromUtf8(c.body));
        EXPECT_EQ(fis.Fiskalizacija_Racun_Jir,
                  c.said.isEmpty() ? u"2cf55235-9470-4b5c-a539-463f52b109d2"_s : QString());
    }
    // One request per case: a poor answer must not trigger a second attempt, which could submit
    // the same invoice again.
    EXPECT_EQ(server.requests().size(), qsizetype(std::size(cases)));

    // No answer at all: why, in Croatian, and nothing said of the answer before.
    int closedPort = 0;
    {
        // A server is started only to learn a free port and is destroyed at the end of the block,
        // so the address that follows has nobody listening.
        test::LoopbackServer gone(test::LoopbackServer::answer(200, ""));
        closedPort = gone.port();
    }
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(closedPort) + u"/f"_s;
    fillInvoice(fis);
    EXPECT_FALSE(fis.Fiskalizacija_Cis_RacunZahtjev());
    // Only the beginning is compared; the remainder of the message is left open and printed if the
    // check fails.
    EXPECT_TRUE(
        fis.Fiskalizacija_Cis_HttpWebRequest_StatusText.startsWith(u"Spajanje na servis "_s))
        << fis.Fiskalizacija_Cis_HttpWebRequest_StatusText.toStdString();
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, QString());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());
}

// Tests the direct transport below the signing layer. It sends the given bytes as they are and
// treats any HTTP reply as success, so a 500 returns true with its status in the fields, while a
// failed connection returns false.
TEST(FiskalizacijaTransport, an_http_error_is_an_answer_and_no_answer_clears_the_texts)
{
    test::LoopbackServer failing(test::LoopbackServer::answer(500, "<greska/>", "text/xml"));
    SyLibFiskalizacija fis(fixedContext());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(failing.port()) + u"/"_s;
    ASSERT_TRUE(fis.Fiskalizacija_HttpWebRequest_SendSoapMessage("<a/>"));
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, u"500"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, u"X"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, u"<greska/>"_s);
    ASSERT_EQ(failing.requests().size(), 1);
    EXPECT_TRUE(failing.requests().first().startsWith("POST / HTTP/1.1"));
    // The body must follow the header block directly and end there, which shows that this call
    // adds no envelope of its own.
    EXPECT_TRUE(failing.requests().first().endsWith("\r\n\r\n<a/>"));

    int closedPort = 0;
    {
        test::LoopbackServer gone(test::LoopbackServer::answer(200, ""));
        closedPort = gone.port();
    }
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(closedPort) + u"/"_s;
    EXPECT_FALSE(fis.Fiskalizacija_HttpWebRequest_SendSoapMessage("<a/>"));
    // These fields still held the 500 answer from the first call, so empty values show that a
    // failed connection wipes them.
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, QString());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_StatusText, QString());
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText, QString());

    // Plain http leaves the machine never.
    fis.Fiskalizacija_Cis_Url = u"http://cis.porezna-uprava.hr:8449/FiskalizacijaService"_s;
    // The context does allow http for loopback, so this shows that the permission does not extend
    // to other hosts. The refusal has to come before any traffic, since the address is that of the
    // real service.
    EXPECT_FALSE(fis.Fiskalizacija_HttpWebRequest_SendSoapMessage("<a/>"));
}

TEST(FiskalizacijaTransport, a_server_of_an_unknown_ca_is_refused_before_anything_is_sent)
{
    const test::TestPki &pki = test::testPki();
    ASSERT_FALSE(pki.caFile.isEmpty());
    test::LoopbackServer server(
        [](const QByteArray &) { return test::LoopbackServer::answer(200, "<ok/>"); },
        test::LoopbackTls{pki.serverCertificate, pki.serverKey, QString(), false});
    FiskalizacijaContext context = fixedContext();
    // Without the test CA the server's certificate has no known issuer. The handshake must fail,
    // and the list of received requests must stay empty.
    context.http.caFile.clear();
    SyLibFiskalizacija fis(context);
    fis.Fiskalizacija_Cis_Url = u"https://127.0.0.1:"_s + QString::number(server.port()) + u"/"_s;
    EXPECT_FALSE(fis.Fiskalizacija_HttpWebRequest_SendSoapMessage("<a/>"));
    EXPECT_TRUE(server.requests().isEmpty());

    // The same server and URL with the test CA configured must work. This counterpart shows that
    // the refusal above was due to the unknown issuer and not to a broken server.
    SyLibFiskalizacija trusting(fixedContext());
    trusting.Fiskalizacija_Cis_Url = fis.Fiskalizacija_Cis_Url;
    EXPECT_TRUE(trusting.Fiskalizacija_HttpWebRequest_SendSoapMessage("<a/>"));
    EXPECT_EQ(trusting.Fiskalizacija_Cis_HttpWebRequest_Status, u"200"_s);
}

// Plays the echo service: finds the end of the opening EchoRequest tag, takes everything up to the
// closing tag and returns it inside EchoResponse. The text is copied still escaped, so A &amp; B
// stays valid XML in the answer and is decoded only by the client's reader.
QByteArray echoBack(const QByteArray &request)
{
    const qsizetype start = request.indexOf("<tns:EchoRequest");
    const qsizetype open = request.indexOf('>', start) + 1;
    const QByteArray text = request.mid(open, request.indexOf("</tns:EchoRequest>") - open);
    return test::LoopbackServer::answer(
        200,
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\n  <soap:Body>\n"
        "    <tns:EchoResponse xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\">" +
            text + "</tns:EchoResponse>\n  </soap:Body>\n</soap:Envelope>",
        "text/xml");
}

TEST(FiskalizacijaEcho, both_echoes_bring_the_text_back_and_the_readers_tolerate_rubbish)
{
    test::LoopbackServer server(echoBack);
    SyLibFiskalizacija fis(fixedContext());
    fis.Fiskalizacija_Cis_Url = u"http://127.0.0.1:"_s + QString::number(server.port()) + u"/"_s;
    // This echo goes through the direct transport and the other through the signing component.
    // Their order matters below, where requests are picked by position.
    ASSERT_TRUE(fis.Fiskalizacija_Cis_EchoZahtjev2(u"Test"_s));
    EXPECT_EQ(fis.Fiskalizacija_Cis_HttpWebRequest_Status, u"200"_s);
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(
                  fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText),
              u"Test"_s);
    ASSERT_TRUE(fis.Fiskalizacija_Cis_EchoZahtjev(u"A & B"_s));
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(
                  fis.Fiskalizacija_Cis_HttpWebRequest_ResponseText),
              u"A & B"_s);
    ASSERT_EQ(server.requests().size(), 2);
    // The direct transport names no operation; the signing component's request does.
    EXPECT_FALSE(server.requests().at(0).contains("SOAPAction"))
        << server.requests().at(0).constData();
    EXPECT_TRUE(server.requests().at(1).contains("FiskalizacijaService/echo\""))
        << server.requests().at(1).constData();
    // The echo element declares its own prefixes; nothing follows the closing envelope.
    const QByteArray direct = server.requests().first();
    EXPECT_TRUE(direct.contains(
        "\r\n    <tns:EchoRequest xmlns:tns=\"http://www.apis-it.hr/fin/2012/types/f73\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.apis-it.hr/fin/2012/types/f73 "
        "http://www.apis-it.hr/fin/2012/types/f73/FiskalizacijaSchema.xsd\">Test"
        "</tns:EchoRequest>\r\n  </soapenv:Body>\r\n</soapenv:Envelope>"))
        << direct.constData();
    EXPECT_TRUE(direct.endsWith("</soapenv:Envelope>"));
    // Feeds the reader the request message itself, without a server, to check that escaping on
    // writing and decoding on reading cancel out for a less-than sign, an ampersand and quotes.
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(
                  QString::fromUtf8(fis.echoZahtjev2Xml(u"a<b & \"c\""_s))),
              u"a<b & \"c\""_s);

    // Text that is not XML and tags that do not match both give an empty string, so callers need
    // no check of their own before reading.
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(u"nije xml"_s), QString());
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_EchoOdgovor(u"<a>Test</b>"_s), QString());
    // A template whose %1 is either left empty or filled with a code element. The payment change
    // reader is given the tip's answer on purpose and still finds p001, so it does not depend on
    // the name of the root.
    const QString tip = u"<tns:NapojnicaOdgovor xmlns:tns=\"http://www.apis-it.hr/fin/2012/"
                        u"types/f73\"><tns:PorukaOdgovora>%1</tns:PorukaOdgovora>"
                        u"</tns:NapojnicaOdgovor>"_s;
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_NapojnicaOdgovor(tip.arg(QString())),
              QString());
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_PromijeniNacPlacOdgovor(
                  tip.arg(u"<tns:SifraPoruke>p001</tns:SifraPoruke>"_s)),
              u"p001"_s);
    EXPECT_EQ(SyLibFiskalizacija::Fiskalizacija_Cis_NapojnicaOdgovor(u"<<"_s), QString());
}

TEST(FiskalizacijaAnswers, the_signer_reads_jir_and_errors_of_the_named_answer)
{
    // The conditional and the lambda called in place fold a missing folder and an unreadable file
    // into one empty string, which the next check turns into a skip.
    const QString withError = QFile::exists(sharedData(u"primjeri-iz-specifikacije-v2.6"_s))
                                  ? [] {
                                        QFile f(sharedData(u"primjeri-iz-specifikacije-v2.6/"
                                                           u"RacunOdgovor_s_greskom.xml"_s));
                                        return f.open(QIODevice::ReadOnly)
                                                   ? QString::fromUtf8(f.readAll())
                                                   : QString();
                                    }()
                                  : QString();
    if (withError.isEmpty())
        GTEST_SKIP() << "../shared/data is not there";
    EXPECT_EQ(CisSigner::DohvatiSifruGreske(withError, u"RacunOdgovor"_s), u"s002"_s);
    EXPECT_TRUE(CisSigner::DohvatiPorukuGreske(withError, u"RacunOdgovor"_s)
                    .startsWith(u"Certifikat nije izdan"_s));
    // The error is looked up under the answer element that is named, so asking for the tip's
    // answer in an invoice answer finds nothing.
    EXPECT_EQ(CisSigner::DohvatiSifruGreske(withError, u"NapojnicaOdgovor"_s), QString());
    EXPECT_EQ(CisSigner::DohvatiJir(withError), QString());
    EXPECT_EQ(CisSigner::DohvatiJir(u"nije xml"_s), QString());
}

// The certificate read from the CERT row on both engines.
class FiskalizacijaCertRead : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base class only ends its own function, so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(fiscalPki().made);
        ASSERT_TRUE(
            schema::TableByCode(db(), u"TABLE165"_s, QString(), schema::TableRunSettings{}));
    }

    // Replaces the content of CERT with one row. The prefix chooses which family of columns is
    // filled, for example CERT_FPC_ gives CERT_FPC_STORE, and the other families stay unset.
    void writeRow(const QString &prefix, const QVariant &store, const QString &file,
                  const QString &password, const QVariant &validTo)
    {
        QSqlQuery clear(db().Connection());
        ASSERT_TRUE(clear.exec(u"DELETE FROM CERT"_s));
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO CERT (%1STORE, %1FILENAME, %1FILEKEY, %1SUBJECT, "
                  u"%1SUBJECTNAME_OIB, %1ISSUER, %1VALIDTODATE, %1SERIALNUMBER) "
                  u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s.arg(prefix));
        // The order of this list must follow the column list above, because the placeholders are
        // positional. An empty variant for the validity date is stored as Null.
        for (const QVariant &value : {store, QVariant(file), QVariant(password),
                                      QVariant(u"FISKAL 1"_s), QVariant(u"12345678903"_s),
                                      QVariant(u"Fiskal Test CA"_s), validTo, QVariant(u"0A1B"_s)})
            q.addBindValue(value);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    FiskalizacijaContext context()
    {
        FiskalizacijaContext c = fixedContext();
        // Giving the client a database makes it load the certificate row while it is constructed;
        // the context only points to the fixture's database and does not own it.
        c.database = &db();
        return c;
    }
};

TEST_P(FiskalizacijaCertRead, loads_the_pfx_of_the_chosen_set_and_keeps_all_on_failure)
{
    const QVariant validTo(QDateTime(QDate(2027, 1, 1), QTime(0, 0)));
    writeRow(u"CERT_FPC_"_s, 1, fiscalPki().path(u"legacy.p12"_s), FiscalPassword, validTo);
    SyLibFiskalizacija fis(context());
    // No read has been requested yet, so these values come from the constructor. The later
    // explicit read must succeed on the same row.
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Store, 1);
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Subject, u"FISKAL 1"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_SubjectName_Oib, u"12345678903"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_SerialNumber, u"0A1B"_s);
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_ValidToDate.date(), QDate(2027, 1, 1));
    ASSERT_TRUE(fis.Fiskalizacija_Cert_Apl_Certificate->hasPrivateKey());
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Certificate->subjectCommonName(), u"FISKAL 1"_s);
    EXPECT_TRUE(fis.Fiskalizacija_Cert_Read());
    // Keeps a handle to the loaded certificate, so that the comparison after the failed reads can
    // tell whether the same object is still in place.
    const auto held = fis.Fiskalizacija_Cert_Apl_Certificate;

    // A wrong password, then a Null validity: false, everything as it was.
    writeRow(u"CERT_FPC_"_s, 1, fiscalPki().path(u"app.p12"_s), u"kriva"_s, validTo);
    EXPECT_FALSE(fis.Fiskalizacija_Cert_Read());
    writeRow(u"CERT_FPC_"_s, 1, fiscalPki().path(u"app.p12"_s), FiscalPassword, QVariant());
    EXPECT_FALSE(fis.Fiskalizacija_Cert_Read());
    // The rows that failed named app.p12, so finding legacy.p12 here shows that the fields are
    // taken over only after the whole read has succeeded.
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Filename, fiscalPki().path(u"legacy.p12"_s));
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Filekey, FiscalPassword);
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Certificate, held);

    // The 2024 set, a store certificate (none on this system), then no set at all.
    writeRow(u"CERT_FPC20_"_s, 1, fiscalPki().path(u"app.p12"_s), FiscalPassword, validTo);
    // The value 2 selects the CERT_FPC20_ columns, while the default 1 selects CERT_FPC_. Since
    // writeRow filled only the new family, reading the wrong one could not give this file name.
    fis.Fiskalizacija_Cis_Fis = 2;
    EXPECT_TRUE(fis.Fiskalizacija_Cert_Read());
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Filename, fiscalPki().path(u"app.p12"_s));
    writeRow(u"CERT_FPC20_"_s, 0, QString(), QString(), validTo);
    EXPECT_FALSE(fis.Fiskalizacija_Cert_Read());
    // This failure differs from the ones above: the row's settings are taken over, store 0 and the
    // subject among them, although no usable certificate comes with them and the result is false.
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Store, 0);
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Subject, u"FISKAL 1"_s);
    // No column family belongs to 3, so the fields are emptied instead of keeping the certificate
    // of the set chosen before.
    fis.Fiskalizacija_Cis_Fis = 3;
    EXPECT_FALSE(fis.Fiskalizacija_Cert_Read());
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Subject, QString());
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_Filename, QString());
    EXPECT_EQ(fis.Fiskalizacija_Cert_Apl_SubjectName_Oib, QString());
    EXPECT_FALSE(fis.Fiskalizacija_Cert_Apl_ValidToDate.isValid());
}

// The parameterized test above has no engines of its own; this instantiates it for them, and
// without it the test body would not run.
ZORVU_ENGINE_TESTS(FiskalizacijaCertRead);

} // namespace
} // namespace zorvu::eservices
