/*
 * Carries an already built SOAP message to the service and hands back the answer without judging
 * it. The limits from fiscalHttpOptions apply only when the caller passes them in as `options`.
 */
#include "fiscaltransport.h"

namespace zorvu::eservices {

using namespace Qt::Literals::StringLiterals;

common::HttpOptions fiscalHttpOptions()
{
    common::HttpOptions options = common::workstationHttpOptions();
    // The service answers within seconds; a dead line should not hold the desk for a minute.
    options.connectTimeoutSeconds = 10;
    return options;
}

core::Result<SoapExchange> PostSoapMessage(const QString &url, const QByteArray &message,
                                           const QString &soapAction,
                                           const common::HttpOptions &options)
{
    common::HttpRequest request;
    request.method = u"POST"_s;
    request.url = url;
    request.headers = {{"Content-Type", "text/xml; charset=utf-8"}};
    // SOAP 1.1 wants the action quoted, so urn:x goes out as "urn:x"; the 2024 requests pass none.
    if (!soapAction.isEmpty())
        request.headers.append({"SOAPAction", '"' + soapAction.toUtf8() + '"'});
    request.body = message;
    const core::Result<common::HttpResponse> answer = common::SendHttpRequest(request, options);
    // Passed on unchanged, because sendSigned2024 takes its status text from this failure's
    // userText.
    if (!answer)
        return answer.failure();
    return SoapExchange{answer.value().status, answer.value().statusText, answer.value().text()};
}

} // namespace zorvu::eservices
