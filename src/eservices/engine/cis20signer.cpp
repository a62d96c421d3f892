/*
 * Signs SOAP requests with an XML signature placed inside the request element, and builds one such
 * request, the receiver list query. The query runs from finaReceiverListEnvelope() through the
 * certificate file loader to signEnvelope(), which works on a parsed copy and returns new bytes.
 * Failures come back as results: a certificate failure is passed on unchanged, while those raised
 * here pair one common user text with a technical detail. registerEServiceSigners() makes the
 * query available to the common library through a small adapter.
 */
#include "cis20signer.h"

#include "cissigner.h"

#include <common/engine/einvoicesettings.h>

#include <QXmlStreamWriter>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>

#include <memory>

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Signing2024Failed = u"Potpisivanje zahtjeva nije uspjelo."_s;

// libxml2 takes its UTF-8 text as unsigned characters; the cast changes only the type, so the text
// must outlive the use of the pointer.
const xmlChar *xmlName2024(const char *text)
{
    return reinterpret_cast<const xmlChar *>(text);
}

// Text and comment nodes are skipped, as an indented envelope has whitespace between Body and the
// request. A null parent gives null, so the caller may pass a Body it did not find.
xmlNode *firstElementChild(xmlNode *parent)
{
    for (xmlNode *child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            return child;
    return nullptr;
}

// Local name and namespace address both have to match; the prefix plays no part, so soap:Body and
// soapenv:Body are equal here.
bool isSoapElement(const xmlNode *node, const char *local)
{
    static const QByteArray soap = QString::fromUtf16(SoapEnvelopeNamespace).toUtf8();
    return node && node->ns && xmlStrEqual(node->name, xmlName2024(local)) &&
           xmlStrEqual(node->ns->href, xmlName2024(soap.constData()));
}

// The attribute named "id" of the element, in whatever namespace.
xmlAttr *idAttributeOf(xmlNode *element)
{
    for (xmlAttr *attribute = element->properties; attribute; attribute = attribute->next)
        if (xmlStrEqual(attribute->name, xmlName2024("id")))
            return attribute;
    return nullptr;
}

} // namespace

core::Result<QByteArray> Cis20Signer::Fiskalizacija20PotpisiXmlDokumentCertifikatDatoteka(
    const QByteArray &envelope, const QString &pfxPath, const QString &pfxPassword)
{
    const auto certificate = FiscalCertificate::fromPkcs12File(pfxPath, pfxPassword);
    if (!certificate)
        return certificate.failure();
    return signEnvelope(envelope, *certificate.value());
}

// The request is the first element inside the first Body directly under Envelope, and it must
// carry a non-empty id. The node pointers all point into the tree of doc and are not freed one by
// one; only the strings libxml2 allocates need xmlFree().
core::Result<QByteArray> Cis20Signer::signEnvelope(const QByteArray &envelope,
                                                   const FiscalCertificate &certificate)
{
    const core::Result<XmlSigningDocument> parsed =
        xmlDocumentToSign(envelope, certificate, Signing2024Failed);
    if (!parsed)
        return parsed.failure();
    const XmlSigningDocument &doc = parsed.value();
    xmlNode *root = xmlDocGetRootElement(doc.get());
    if (!isSoapElement(root, "Envelope"))
        return core::Failure{Signing2024Failed, u"the request is not a SOAP envelope"_s};
    xmlNode *body = nullptr;
    for (xmlNode *child = root->children; child && !body; child = child->next)
        if (child->type == XML_ELEMENT_NODE && isSoapElement(child, "Body"))
            body = child;
    xmlNode *request = firstElementChild(body);
    xmlAttr *id = request ? idAttributeOf(request) : nullptr;
    xmlChar *idValue = id ? xmlNodeListGetString(doc.get(), id->children, 1) : nullptr;
    // A missing Body, an empty Body, a missing id and an empty id all end here.
    if (!idValue || !*idValue) {
        xmlFree(idValue);
        return core::Failure{Signing2024Failed, u"the request element carries no id"_s};
    }
    // Without a DTD the parser does not know that this attribute is an ID. Registering it lets the
    // "#..." reference find the request element when the signature is computed.
    xmlAddID(nullptr, doc.get(), idValue, id);
    // An id of "id-7" gives the reference "#id-7". The value is copied here, so the libxml2 string
    // can be freed at once.
    const QByteArray uri = "#" + QByteArray(reinterpret_cast<const char *>(idValue));
    xmlFree(idValue);

    xmlNode *signature =
        xmlSecTmplSignatureCreateNsPref(doc.get(), xmlSecTransformExclC14NId,
                                        xmlSecTransformRsaSha256Id, nullptr, xmlName2024("ds"));
    if (!signature)
        return core::Failure{Signing2024Failed, u"xmlsec: no signature template"_s};
    // The schemas want the signature as the request element's last child.
    xmlAddChild(request, signature);
    // The reference covers the request element only, not the envelope around it. The enveloped
    // transform must come first, to take the signature itself out of the digest, and exclusive
    // canonicalisation then turns the rest into bytes. Its result does not depend on unused
    // namespace declarations of the outer elements.
    xmlNode *reference = xmlSecTmplSignatureAddReference(
        signature, xmlSecTransformSha256Id, nullptr, xmlName2024(uri.constData()), nullptr);
    // These nodes are placeholders that tell xmlsec to put the signing certificate into the
    // signature.
    xmlNode *keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
    xmlNode *x509Data = keyInfo ? xmlSecTmplKeyInfoAddX509Data(keyInfo) : nullptr;
    if (!reference || !x509Data ||
        !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId) ||
        !xmlSecTmplReferenceAddTransform(reference, xmlSecTransformExclC14NId) ||
        !xmlSecTmplX509DataAddCertificate(x509Data))
        return core::Failure{Signing2024Failed, u"xmlsec: the signature template is incomplete"_s};

    if (const core::Status signedNow = signXmlTemplate(signature, certificate, Signing2024Failed);
        !signedNow)
        return signedNow.failure();

    xmlChar *text = nullptr;
    int size = 0;
    // The document is written without added indentation, since new whitespace inside the request
    // would change the digested content and break the signature.
    xmlDocDumpMemoryEnc(doc.get(), &text, &size, "UTF-8");
    if (!text || size <= 0) {
        xmlFree(text);
        return core::Failure{Signing2024Failed, u"the signed request could not be written"_s};
    }
    QByteArray result(reinterpret_cast<const char *>(text), size);
    xmlFree(text);
    return result;
}

// Returns the unsigned query as UTF-8 text; signEnvelope() depends on its shape, a Body whose
// first element carries the id.
QByteArray Cis20Signer::finaReceiverListEnvelope(const QString &messageId,
                                                 const QString &companyOib,
                                                 const QString &partnerOib)
{
    const QString soap = QString::fromUtf16(SoapEnvelopeNamespace);
    const QString fina = QString::fromUtf16(FinaB2BNamespace);
    const QString list = QString::fromUtf16(FinaGetReceiverListNamespace);
    QByteArray text;
    QXmlStreamWriter w(&text);
    // The indentation is there before signing and so becomes part of the signed content; it must
    // not be altered afterwards.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    // Namespaces written before the first element are declared on Envelope, so the elements below
    // use these three prefixes without declaring them again.
    w.writeNamespace(soap, u"soapenv"_s);
    w.writeNamespace(fina, u"iwsc"_s);
    w.writeNamespace(list, u"grl"_s);
    w.writeStartElement(soap, u"Envelope"_s);
    w.writeEmptyElement(soap, u"Header"_s);
    w.writeStartElement(soap, u"Body"_s);
    w.writeStartElement(list, u"GetReceiverListMsg"_s);
    // The attribute is written with a namespace, which is why idAttributeOf() compares only the
    // local name. An XML ID may not begin with a digit, as a UUID can, hence the "id-" in front.
    w.writeAttribute(list, u"id"_s, u"id-"_s + messageId);
    w.writeStartElement(fina, u"HeaderSupplier"_s);
    w.writeTextElement(fina, u"MessageID"_s, messageId);
    w.writeTextElement(fina, u"SupplierID"_s, u"9934:"_s + companyOib);
    w.writeTextElement(fina, u"MessageType"_s, u"50041"_s);
    w.writeEndElement();
    w.writeStartElement(list, u"Data"_s);
    w.writeStartElement(list, u"ReceiverList"_s);
    w.writeStartElement(list, u"Filter"_s);
    w.writeStartElement(list, u"TextSearch"_s);
    w.writeTextElement(list, u"SearchField"_s, u"OIB"_s);
    w.writeTextElement(list, u"SearchValue"_s, partnerOib);
    // This also closes the seven elements still open, from TextSearch out to Envelope.
    w.writeEndDocument();
    return text;
}

core::Result<QString> Cis20Signer::FinaGetReceiverListMsgCOM(const QString &pfxPath,
                                                             const QString &pfxPassword,
                                                             const QString &companyOib,
                                                             const QString &partnerOib)
{
    // Each call generates a new UUID, which serves both as the MessageID and within the id the
    // signature refers to.
    const core::Result<QByteArray> signedText = Fiskalizacija20PotpisiXmlDokumentCertifikatDatoteka(
        finaReceiverListEnvelope(CisSigner::GenerirajUuid(), companyOib, partnerOib), pfxPath,
        pfxPassword);
    if (!signedText)
        return signedText.failure();
    return QString::fromUtf8(signedText.value());
}

namespace {

// The adapter holds no state and only forwards, so one shared instance serves all callers.
class FinaRequestSigner : public common::FinaReceiverListSigner
{
public:
    core::Result<QString> receiverListRequest(const QString &certificateFile,
                                              const QString &certificatePassword,
                                              const QString &companyOib,
                                              const QString &partnerOib) override
    {
        return Cis20Signer::FinaGetReceiverListMsgCOM(certificateFile, certificatePassword,
                                                      companyOib, partnerOib);
    }
};

} // namespace

// Has to run before the common library asks for a receiver list request; the shared pointer keeps
// the signer alive for as long as it is held there.
void registerEServiceSigners()
{
    common::registerFinaReceiverListSigner(std::make_shared<FinaRequestSigner>());
}

} // namespace zorvu::eservices
