#pragma once

#include "fiscalcertificate.h"
#include "fiscaltransport.h"

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace zorvu::eservices {

// The namespace of the 2012 fiscalization messages and the SOAP 1.1 envelope.
inline constexpr char16_t FiscalNamespace2012[] = u"http://www.apis-it.hr/fin/2012/types/f73";
inline constexpr char16_t SoapEnvelopeNamespace[] = u"http://schemas.xmlsoap.org/soap/envelope/";

// The two signers' shared steps of an enveloped XML signature by xmlsec1. Each failure carries
// the caller's text for the user and a detail for the log, never a key or a password.

// A parsed document that a signature template is added to, freed with its holder.
using XmlSigningDocument = std::unique_ptr<_xmlDoc, void (*)(_xmlDoc *)>;
// `text` parsed for signing (no network, no parser messages), once the certificate holds its
// private key and xmlsec1 (with OpenSSL and its legacy providers) is set up; a failure when
// either is missing or the text is not well-formed XML.
core::Result<XmlSigningDocument> xmlDocumentToSign(const QByteArray &text,
                                                   const FiscalCertificate &certificate,
                                                   const QString &failureText);
// Signs the complete signature template, already placed in its document, with the
// certificate's key; the template's X509Data gets the certificate.
core::Status signXmlTemplate(_xmlNode *signature, const FiscalCertificate &certificate,
                             const QString &failureText);

// The signing and sending side of the 2012 fiscalization service: protective codes, XML
// signatures of the requests and their SOAP exchange, and the readers of the answers. Works
// only with a certificate from a PKCS#12 file: this system has no personal certificate store,
// so the store operations always fail. Keys and passwords never reach a failure text.
class CisSigner
{
public:
    explicit CisSigner(common::HttpOptions options = fiscalHttpOptions());

    // The service's address; every send goes there.
    QString CisUrl;

    // A new message identifier: a random UUID in lower case with hyphens.
    static QString GenerirajUuid();

    // The protective code: the six inputs joined without separators, signed RSA-SHA1 with the
    // file's private key, the MD5 of the signature as 32 lower-case hexadecimal digits.
    core::Result<QString>
    ZastitniKodIzracunCertifikatDatoteka(const QString &pfxPath, const QString &pfxPassword,
                                         const QString &oib, const QString &dateTime,
                                         const QString &number, const QString &premises,
                                         const QString &device, const QString &total) const;
    // The same with a certificate already loaded.
    static core::Result<QString> zastitniKod(const FiscalCertificate &certificate,
                                             const QString &joinedInputs);
    // With a store certificate: always a failure here.
    core::Result<QString> ZastitniKodIzracun(const QString &subject, const QString &oib,
                                             const QString &dateTime, const QString &number,
                                             const QString &premises, const QString &device,
                                             const QString &total) const;

    // Signs the request (its root carries Id "signXmlId"), wraps it in a SOAP envelope and
    // posts it with the operation's SOAPAction; the answer text. Nothing is sent when the
    // request does not parse, the certificate does not load or the signature fails.
    core::Result<QString> PosaljiSoapPorukuCertifikatDatoteka(const QByteArray &request,
                                                              const QString &pfxPath,
                                                              const QString &pfxPassword) const;
    core::Result<QString> posaljiPotpisano(const QByteArray &request,
                                           const FiscalCertificate &certificate) const;
    // With a store certificate: always a failure here, and nothing is sent.
    core::Result<QString> PosaljiSoapPoruku(const QByteArray &request,
                                            const QString &subject) const;
    // An echo request carrying `text` (escaped); the answer text.
    core::Result<QString> PosaljiEcho(const QString &text) const;
    // The full exchange of the last send (status and reason phrase).
    const SoapExchange &lastExchange() const { return m_last; }

    // Readers of an answer (bare or in its envelope), by namespace and local name inside the
    // named answer element (such as "RacunOdgovor"); "" when absent or not XML.
    static QString DohvatiJir(const QString &answer);
    static QString DohvatiSifruGreske(const QString &answer, const QString &answerElement);
    static QString DohvatiPorukuGreske(const QString &answer, const QString &answerElement);

    // The enveloped XML signature of a request: reference "#signXmlId", enveloped-signature
    // and exclusive canonicalisation, RSA-SHA1 with a SHA-1 digest, the certificate with its
    // issuer and serial number in X509Data; the signed root element as UTF-8 text.
    static core::Result<QByteArray> signRequest(const QByteArray &request,
                                                const FiscalCertificate &certificate);
    // A request's SOAPAction from the service description, by its root element's local name;
    // empty for an unknown request.
    static QString soapActionOf(const QString &requestElement);

private:
    core::Result<QString> post(const QByteArray &envelope, const QString &action) const;

    common::HttpOptions m_options;
    mutable SoapExchange m_last;
};

} // namespace zorvu::eservices
