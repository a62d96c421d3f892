/*
 * Sorts libcurl's result codes into five Croatian sentences for the user and gives an empty text
 * for a code outside those groups.
 */
#include "transferfailure.h"

#include <curl/curl.h>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

QString transferFailureText(int code)
{
    switch (CURLcode(code)) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return u"Adresa poslužitelja nije ispravna."_s;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return u"Poslužitelj nije dostupan."_s;
    case CURLE_OPERATION_TIMEDOUT:
        return u"Poslužitelj nije odgovorio na vrijeme."_s;
    case CURLE_LOGIN_DENIED:
        return u"Poslužitelj je odbio prijavu."_s;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CACERT_BADFILE:
        return u"Sigurna veza s poslužiteljem nije uspostavljena."_s;
    // CURLE_OK lands here too, so an empty text does not tell success from failure; the caller
    // must have tested the code itself.
    default:
        return QString();
    }
}

} // namespace zorvu::common
