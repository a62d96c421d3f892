/*
 * Signs fiscalization requests, sends them as SOAP messages and picks single values out of the
 * answers. A send runs from the PKCS#12 file through signRequest and the envelope to post, and a
 * failure at one step ends the call before the next. signRequest lets xmlDocumentToSign set up the
 * libraries and parse, builds an empty signature template in that tree and has signXmlTemplate
 * fill it in. This order is required: xmlsec1 must be initialised before its template functions
 * are called, and the template must sit in the document before it is signed. The sending methods
 * are const but overwrite m_last, so one object holds one exchange at a time and should not be
 * shared by parallel sends.
 */
#include "cissigner.h"

#include "xmlsecondemand.h"

#include <common/engine/xml2ondemand.h>

#include <QCryptographicHash>
#include <QUuid>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <openssl/crypto.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <array>
#include <memory>
#include <mutex>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

// The general text for a failure in signRequest. xmlDocumentToSign puts a more exact text in its
// place when a library is missing.
const QString SigningFailed = u"Potpisivanje zahtjeva nije uspjelo."_s;
const QString NoStoreCertificate =
    u"Certifikat iz osobnog spremišta nije dostupan; odaberite certifikat iz datoteke."_s;

// The closing slash matters because soapActionOf appends the operation name directly: RacunZahtjev
// gives an action ending in "FiskalizacijaService/racuni".
constexpr char SoapActionBase[] =
    "http://e-porezna.porezna-uprava.hr/fiskalizacija/2012/services/FiskalizacijaService/";

// The operations of the service by their request element. The business-premises request
// left the service description in 2013; its action keeps the operation's old name.
struct FiscalOperation
{
    // The local name of the request's root element, without a prefix; the comparison is
    // case-sensitive.
    const char16_t *request;
    const char *operation;
};
// The size is written out and has to change with the rows. A size larger than the number of rows
// would compile and leave entries with null pointers, which soapActionOf would then read.
constexpr std::array<FiscalOperation, 5> FiscalOperations{{
    {u"RacunZahtjev", "racuni"},
    {u"PromijeniNacPlacZahtjev", "promijeniNacPlac"},
    {u"NapojnicaZahtjev", "napojnica"},
    {u"PoslovniProstorZahtjev", "poslovniProstor"},
    {u"EchoRequest", "echo"},
}};

using SigningContext = std::unique_ptr<xmlSecDSigCtx, decltype(&xmlSecDSigCtxDestroy)>;

// Only casts the pointer, since libxml2's characters are unsigned; nothing is copied, so the
// source text must outlive the call that uses the result.
const xmlChar *xmlText(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// The text of the first `local` element (2012 namespace) inside the first `container`
// element; "" when either is missing or the answer is not XML.
QString fiscalAnswerText(const QString &answer, const QString &container, const QString &local)
{
    // Reads forward and stops at the first match. Elements before the container are passed over,
    // which is why an answer works with or without its SOAP envelope.
    const QString ns = QString::fromUtf16(FiscalNamespace2012);
    QXmlStreamReader reader(answer);
    // 0 means outside the container, 1 directly inside it. For a container with one child that has
    // one child of its own, the count runs 1, 2, 3, 2, 1, 0.
    int depthInside = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depthInside > 0) {
                // Counted before the name is tested, so that the matching end element always
                // brings the count back down for elements that do not match.
                ++depthInside;
                if (reader.namespaceUri() == ns && reader.name() == local)
                    return reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (reader.namespaceUri() == ns && reader.name() == container) {
                depthInside = 1;
            }
        } else if (reader.isEndElement() && depthInside > 0) {
            // The container closed without a match. The search ends here, so a second container of
            // the same name is not looked at.
            if (--depthInside == 0)
                return QString();
        }
    }
    // Reached when no container was found, or when the reader stopped early at malformed XML.
    return QString();
}

// Sets up xmlsec1 with OpenSSL (and the legacy providers) once; false when it cannot work.
bool initialiseXmlSecurity()
{
    // Written once inside call_once and only read afterwards, so parallel callers see a finished
    // value. A failed set-up is not tried again: the answer stays false until the program
    // restarts.
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        loadLegacyCryptoProviders();
        // libxml2 comes first because xmlsec1 is built on it.
        xmlInitParser();
        // The chain stops at the first step that fails, and each later step relies on the ones
        // before it. The version check yields 1 when the loaded library fits the headers.
        ready = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 &&
                xmlSecCryptoAppInit(nullptr) >= 0 && xmlSecCryptoInit() >= 0;
    });
    return ready;
}

// The certificate's private key with the certificate, as xmlsec1 signs with them (the caller
// owns it, a signing context once given it); null when xmlsec1 cannot take them.
xmlSecKeyPtr xmlSecKeyOf(const FiscalCertificate &certificate)
{
    // Not const, because the buffer is overwritten below.
    QByteArray keyPem = certificate.privateKeyPem();
    const QByteArray certificatePem = certificate.certificatePem();
    // The three trailing nulls stand for the password, the password callback and its context: the
    // PEM text is expected to be unencrypted.
    xmlSecKeyPtr key = xmlSecCryptoAppKeyLoadMemory(
        reinterpret_cast<const xmlSecByte *>(keyPem.constData()),
        static_cast<xmlSecSize>(keyPem.size()), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
    // Placed before the null check so that the failure path passes through it too. OPENSSL_cleanse
    // is used because a compiler may drop a plain memset on a buffer that is not read again.
    OPENSSL_cleanse(keyPem.data(), size_t(keyPem.size()));
    if (!key)
        return nullptr;
    // The certificate is attached to the key because xmlsec1 takes the content of the template's
    // X509Certificate from the key it signs with.
    if (xmlSecCryptoAppKeyCertLoadMemory(
            key, reinterpret_cast<const xmlSecByte *>(certificatePem.constData()),
            static_cast<xmlSecSize>(certificatePem.size()), xmlSecKeyDataFormatPem) < 0) {
        // The key has not been handed to anyone yet, so it must be freed here.
        xmlSecKeyDestroy(key);
        return nullptr;
    }
    return key;
}

} // namespace

core::Result<XmlSigningDocument> xmlDocumentToSign(const QByteArray &text,
                                                   const FiscalCertificate &certificate,
                                                   const QString &failureText)
{
    // Tested first, so a certificate that cannot sign fails without loading a library or parsing
    // the text.
    if (!certificate.hasPrivateKey())
        return core::Failure{failureText, u"no certificate with a private key is loaded"_s};
    if (!initialiseXmlSecurity()) {
        // A missing library is said as such; the user can do something about it. xmlsec1 needs
        // libxml2, so a missing libxml2 is named first.
        QString detail;
        if (const QString missing = common::xmlLibraryMissingText(&detail); !missing.isEmpty())
            return core::Failure{missing, u"libxml2 could not be loaded: "_s + detail};
        const QString missing = xmlSecurityMissingText(&detail);
        if (!missing.isEmpty())
            return core::Failure{missing, u"xmlsec could not be loaded: "_s + detail};
        // Both libraries are there but the set-up still failed, so the user gets the caller's
        // general text.
        return core::Failure{failureText, u"xmlsec could not be initialised"_s};
    }
    // "request.xml" is just a label for the document; the text comes from memory. Blank nodes are
    // not stripped, so the whitespace of the request is part of what gets signed.
    XmlSigningDocument doc(xmlReadMemory(text.constData(), int(text.size()), "request.xml", nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                           xmlFreeDoc);
    // The root is checked here so that callers can use xmlDocGetRootElement without a null test.
    if (!doc || !xmlDocGetRootElement(doc.get()))
        return core::Failure{failureText, u"the request is not well-formed XML"_s};
    return doc;
}

// The digest, the signature value and the certificate are written into the caller's tree, not
// returned. After a failure the tree may be partly filled and should be dropped.
core::Status signXmlTemplate(xmlNode *signature, const FiscalCertificate &certificate,
                             const QString &failureText)
{
    // A raw pointer without an owner until it is given to the context, so an exit before that
    // point must destroy it.
    xmlSecKeyPtr key = xmlSecKeyOf(certificate);
    if (!key)
        return core::Failure{failureText, u"xmlsec could not take the key and certificate"_s};
    // No key manager is passed; the key is set directly on the context below.
    SigningContext context(xmlSecDSigCtxCreate(nullptr), xmlSecDSigCtxDestroy);
    if (!context) {
        xmlSecKeyDestroy(key);
        return core::Failure{failureText, u"xmlsec: no signing context"_s};
    }
    context->signKey = key; // the context owns it from here
    if (xmlSecDSigCtxSign(context.get(), signature) < 0)
        return core::Failure{failureText, u"xmlSecDSigCtxSign failed"_s};
    return core::Status::success();
}

// CisUrl starts out empty and must be assigned before the first send.
CisSigner::CisSigner(common::HttpOptions options)
    : m_options(std::move(options))
{}

QString CisSigner::GenerirajUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

core::Result<QString> CisSigner::zastitniKod(const FiscalCertificate &certificate,
                                             const QString &joinedInputs)
{
    const core::Result<QByteArray> signature = certificate.signSha1(joinedInputs.toUtf8());
    if (!signature)
        return signature.failure();
    // The MD5 is taken over the raw signature bytes, not over a hexadecimal or Base64 form of
    // them; its 16 bytes give the 32 digits.
    return QString::fromLatin1(
        QCryptographicHash::hash(signature.value(), QCryptographicHash::Md5).toHex());
}

core::Result<QString>
CisSigner::ZastitniKodIzracunCertifikatDatoteka(const QString &pfxPath, const QString &pfxPassword,
                                                const QString &oib, const QString &dateTime,
                                                const QString &number, const QString &premises,
                                                const QString &device, const QString &total) const
{
    // The file is read on each call. With many codes to compute, load the certificate once and
    // call zastitniKod.
    const auto certificate = FiscalCertificate::fromPkcs12File(pfxPath, pfxPassword);
    if (!certificate)
        return certificate.failure();
    // The order is fixed and the values go in exactly as given, without trimming or formatting: a
    // total of "10.5" and one of "10.50" produce different codes.
    return zastitniKod(*certificate.value(), oib + dateTime + number + premises + device + total);
}

core::Result<QString> CisSigner::ZastitniKodIzracun(const QString &subject, const QString &,
                                                    const QString &, const QString &,
                                                    const QString &, const QString &,
                                                    const QString &) const
{
    return core::Failure{NoStoreCertificate, u"no personal certificate store for "_s + subject};
}

QString CisSigner::soapActionOf(const QString &requestElement)
{
    for (const FiscalOperation &operation : FiscalOperations)
        if (requestElement == QStringView(operation.request))
            return QString::fromLatin1(SoapActionBase) + QString::fromLatin1(operation.operation);
    return QString();
}

core::Result<QByteArray> CisSigner::signRequest(const QByteArray &request,
                                                const FiscalCertificate &certificate)
{
    const core::Result<XmlSigningDocument> parsed =
        xmlDocumentToSign(request, certificate, SigningFailed);
    if (!parsed)
        return parsed.failure();
    // Refers into `parsed`, which owns the document; the root, the template and its nodes below
    // live only as long as it does.
    const XmlSigningDocument &doc = parsed.value();
    xmlNode *root = xmlDocGetRootElement(doc.get());
    xmlAttr *id = xmlHasProp(root, xmlText("Id"));
    // libxml2 returns a newly allocated copy here, which is freed below.
    xmlChar *idValue = id ? xmlNodeListGetString(doc.get(), id->children, 1) : nullptr;
    const bool rightId = idValue && xmlStrEqual(idValue, xmlText("signXmlId"));
    // Without a DTD libxml2 does not know that "Id" is an identifier. Registering it lets the
    // reference "#signXmlId" find the root when the digest is made.
    if (idValue)
        xmlAddID(nullptr, doc.get(), idValue, id);
    // The comparison was stored beforehand, so the copy can be freed before either exit.
    xmlFree(idValue);
    if (!rightId)
        return core::Failure{SigningFailed, u"the request's root has no Id \"signXmlId\""_s};

    xmlNode *signature = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformExclC14NId,
                                                   xmlSecTransformRsaSha1Id, nullptr);
    if (!signature)
        return core::Failure{SigningFailed, u"xmlsec: no signature template"_s};
    // From here the document owns the template. It has to be in the tree before signing, as the
    // enveloped transform locates the signature there.
    xmlAddChild(root, signature);
    xmlNode *reference = xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr,
                                                         xmlText("#signXmlId"), nullptr);
    xmlNode *keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    // Each step yields null when the one before it did, so a single check below covers the chain.
    xmlNode *x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    xmlNode *issuerSerial = x509Data ? xmlSecTmplX509DataAddIssuerSerial(x509Data) : nullptr;
    // The transforms apply in the order they are added: the enveloped one first takes the
    // signature out of the digest input, then the rest is canonicalised. The temporary byte arrays
    // of the issuer name and serial number live until the whole condition is evaluated, so their
    // pointers hold during the calls.
    if (!reference || !x509Data || !issuerSerial ||
        !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformExclC14NId) ||
        !xmlSecTmplX509DataAddCertificate(x509Data) ||
        !xmlSecTmplX509IssuerSerialAddIssuerName(
            issuerSerial, xmlText(certificate.issuerNameRfc2253().toUtf8().constData())) ||
        !xmlSecTmplX509IssuerSerialAddSerialNumber(
            issuerSerial, xmlText(certificate.serialNumberDecimal().toLatin1().constData())))
        return core::Failure{SigningFailed, u"xmlsec: the signature template is incomplete"_s};

    if (const core::Status signedNow = signXmlTemplate(signature, certificate, SigningFailed);
        !signedNow)
        return signedNow.failure();

    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    // Dumping the root instead of the document leaves out the XML declaration, which could not
    // stand inside a SOAP body. Formatting is off because whitespace added after signing would
    // break the digest.
    if (!buffer || xmlNodeDump(buffer.get(), doc.get(), root, 0, 0) < 0)
        return core::Failure{SigningFailed, u"the signed request could not be written"_s};
    // Copied out with its length before the buffer is freed on return.
    return QByteArray(reinterpret_cast<const char *>(xmlBufferContent(buffer.get())),
                      qsizetype(xmlBufferLength(buffer.get())));
}

core::Result<QString> CisSigner::post(const QByteArray &envelope, const QString &action) const
{
    // Cleared first, so that after a failed send lastExchange() does not show the previous one.
    m_last = SoapExchange{};
    const core::Result<SoapExchange> exchange =
        PostSoapMessage(CisUrl, envelope, action, m_options);
    if (!exchange)
        return exchange.failure();
    m_last = exchange.value();
    // The status is not judged here: the body is returned for whatever exchange PostSoapMessage
    // accepts, and the caller can look at lastExchange().
    return m_last.body;
}

core::Result<QString> CisSigner::posaljiPotpisano(const QByteArray &request,
                                                  const FiscalCertificate &certificate) const
{
    const core::Result<QByteArray> signedRequest = signRequest(request, certificate);
    if (!signedRequest)
        return signedRequest.failure();
    // Only the root's local name is needed, to choose the SOAPAction.
    QXmlStreamReader reader(signedRequest.value());
    reader.readNextStartElement();
    // The signed text is joined in as bytes, not parsed and written again, so it stays as signed.
    // Exclusive canonicalisation keeps the envelope's unused namespace declaration out of the
    // digest.
    const QByteArray envelope =
        "<soapenv:Envelope xmlns:soapenv=\"" + QString::fromUtf16(SoapEnvelopeNamespace).toUtf8() +
        "\"><soapenv:Body>" + signedRequest.value() + "</soapenv:Body></soapenv:Envelope>";
    return post(envelope, soapActionOf(reader.name().toString()));
}

core::Result<QString>
CisSigner::PosaljiSoapPorukuCertifikatDatoteka(const QByteArray &request, const QString &pfxPath,
                                               const QString &pfxPassword) const
{
    const auto certificate = FiscalCertificate::fromPkcs12File(pfxPath, pfxPassword);
    if (!certificate)
        return certificate.failure();
    return posaljiPotpisano(request, *certificate.value());
}

core::Result<QString> CisSigner::PosaljiSoapPoruku(const QByteArray &, const QString &subject) const
{
    return core::Failure{NoStoreCertificate, u"no personal certificate store for "_s + subject};
}

// The echo is neither signed nor tied to a certificate, so it goes straight to post.
core::Result<QString> CisSigner::PosaljiEcho(const QString &text) const
{
    QString body;
    QXmlStreamWriter writer(&body);
    writer.writeStartElement(QString::fromUtf16(SoapEnvelopeNamespace), u"Envelope"_s);
    writer.writeNamespace(QString::fromUtf16(SoapEnvelopeNamespace), u"soapenv"_s);
    writer.writeNamespace(QString::fromUtf16(FiscalNamespace2012), u"tns"_s);
    writer.writeStartElement(QString::fromUtf16(SoapEnvelopeNamespace), u"Body"_s);
    writer.writeTextElement(QString::fromUtf16(FiscalNamespace2012), u"EchoRequest"_s, text);
    writer.writeEndElement();
    writer.writeEndElement();
    return post(body.toUtf8(), soapActionOf(u"EchoRequest"_s));
}

QString CisSigner::DohvatiJir(const QString &answer)
{
    // An answer that carries errors instead of a Jir element gives "".
    return fiscalAnswerText(answer, u"RacunOdgovor"_s, u"Jir"_s).trimmed();
}

QString CisSigner::DohvatiSifruGreske(const QString &answer, const QString &answerElement)
{
    // When an answer lists several errors, the first one in document order is returned.
    return fiscalAnswerText(answer, answerElement, u"SifraGreske"_s).trimmed();
}

QString CisSigner::DohvatiPorukuGreske(const QString &answer, const QString &answerElement)
{
    // Uses the same first-match search as DohvatiSifruGreske, so pass both the same answer element
    // to get a code and message that belong together.
    return fiscalAnswerText(answer, answerElement, u"PorukaGreske"_s).trimmed();
}

} // namespace zorvu::eservices
