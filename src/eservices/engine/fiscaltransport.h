#pragma once

#include <common/engine/httpclient.h>
#include <core/engine/result.h>

#include <QByteArray>
#include <QString>

namespace zorvu::eservices {

// What came back from the fiscalization service: the HTTP status, its reason phrase and the
// answer text. Any status is an answer; the caller reads the service's verdict from the body.
struct SoapExchange
{
    int status = 0;
    QString statusText;
    QString body;
};

// The limits of the fiscalization transport: the workstation's total time-out and CA file, a
// connect time-out of its own; https only, plain http only to a literal loopback address.
common::HttpOptions fiscalHttpOptions();

// Posts one SOAP 1.1 message ("text/xml", UTF-8) to `url`, with the SOAPAction header when one
// is given; the peer's certificate and host are always checked. Fails when the address is not
// allowed or no answer came (refused, time-out, refused certificate).
core::Result<SoapExchange> PostSoapMessage(const QString &url, const QByteArray &message,
                                           const QString &soapAction,
                                           const common::HttpOptions &options);

} // namespace zorvu::eservices
