#pragma once

#include "fiscalcertificate.h"

#include <core/engine/result.h>

#include <QByteArray>
#include <QString>

namespace zorvu::eservices {

// The namespaces of the tax administration's e-fiscalization and e-reporting services of 2024.
inline constexpr char16_t EFiskalizacijaNamespace[] =
    u"http://www.porezna-uprava.gov.hr/fin/2024/types/eFiskalizacija";
inline constexpr char16_t EIzvjestavanjeNamespace[] =
    u"http://www.porezna-uprava.gov.hr/fin/2024/types/eIzvjestavanje";
// The namespaces of FINA's e-invoice web service: its shared components (the header of every
// message) and its receiver-list message.
inline constexpr char16_t FinaB2BNamespace[] =
    u"http://fina.hr/eracun/b2b/invoicewebservicecomponents/v0.1";
inline constexpr char16_t FinaGetReceiverListNamespace[] =
    u"http://fina.hr/eracun/b2b/pki/GetReceiverList/v0.1";

// The signing side of the 2024 services and of FINA's e-invoice service: an enveloped XML
// signature of the request element inside a SOAP envelope, made by xmlsec1 with the
// certificate of a PKCS#12 file. Keys and passwords never reach a failure text.
class Cis20Signer
{
public:
    // The envelope with its request element (the first element inside soapenv:Body, which
    // carries an attribute `id` in any namespace) signed: a ds:Signature as the element's last
    // child, referencing "#" + the id, exclusive canonicalisation, RSA-SHA256 with a SHA-256
    // digest, the certificate in X509Data. Fails, and nothing is to be sent, when the file or
    // its password cannot be used, the envelope is not well-formed or has no such element.
    static core::Result<QByteArray> Fiskalizacija20PotpisiXmlDokumentCertifikatDatoteka(
        const QByteArray &envelope, const QString &pfxPath, const QString &pfxPassword);
    static core::Result<QByteArray> signEnvelope(const QByteArray &envelope,
                                                 const FiscalCertificate &certificate);

    // FINA's receiver-list request (message type 50041) for the partner, from the company: the
    // supplier header with a new message identifier and the company's OIB in the scheme
    // "9934:", and a filter on the partner's OIB; signed as above with the certificate of the
    // file, the whole SOAP envelope as text.
    static core::Result<QString> FinaGetReceiverListMsgCOM(const QString &pfxPath,
                                                           const QString &pfxPassword,
                                                           const QString &companyOib,
                                                           const QString &partnerOib);
    // The same request unsigned, with the message identifier given.
    static QByteArray finaReceiverListEnvelope(const QString &messageId, const QString &companyOib,
                                               const QString &partnerOib);
};

// Makes this signer the one the partner look-ups use for FINA's receiver list (at start-up).
void registerEServiceSigners();

} // namespace zorvu::eservices
