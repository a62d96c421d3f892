/*
 * Sends one blocking HTTP request through libcurl and returns the status, reason phrase and body.
 * SendHttpRequest first checks the address, then gathers the headers, sets the transfer options
 * and runs the transfer. While it runs, two callbacks fill one shared HttpTransfer: one keeps the
 * status line, the other collects the body up to the size limit. Afterwards the transfer result is
 * sorted into too large, timed out, failed or answered, in that order. The remaining functions
 * supply the workstation's limits and turn texts and JSON values into strings.
 */
#include "httpclient.h"

#include "sy_json.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QRegularExpression>
#include <QUrl>

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// Both callbacks reach this through their userData pointer, so it has to stay alive until
// curl_easy_perform returns.
struct HttpTransfer
{
    QByteArray body;
    QByteArray statusLine;
    qint64 limit = 0;
    bool tooLarge = false;
};

// Keeps the last status line, so the reason phrase of the final answer survives a "100".
size_t receiveHttpHeader(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<HttpTransfer *>(userData);
    // libcurl hands over one complete header line without a terminating zero, hence the explicit
    // length.
    const QByteArray line(data, qsizetype(size * count));
    if (line.startsWith("HTTP/"))
        transfer->statusLine = line.trimmed();
    // Returning any other count would make libcurl abort the transfer, so lines that are not kept
    // are still reported as taken.
    return size * count;
}

// "HTTP/1.1 500 Internal Server Error" gives "Internal Server Error".
QString reasonPhrase(const QByteArray &statusLine)
{
    // "HTTP/1.1 404 Not Found" splits into four parts; the phrase starts after 8 + 3 characters
    // and two blanks, at offset 13, and so keeps its own blank. "HTTP/2 200" has only two parts
    // and gives an empty text.
    const QList<QByteArray> parts = statusLine.split(' ');
    return parts.size() < 3
               ? QString()
               : QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2));
}

size_t receiveHttpBlock(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<HttpTransfer *>(userData);
    const qint64 bytes = qint64(size * count);
    // The test comes before the append, so the body never grows past the limit; exactly `limit`
    // bytes still pass. This also stops an answer that declares no length in advance.
    if (transfer->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer
    }
    transfer->body.append(data, bytes);
    return size_t(bytes);
}

bool isLiteralLoopback(const QString &host)
{
    static const QRegularExpression loopbackV4(
        u"\\A127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\z"_s);
    return host == u"::1"_s || loopbackV4.match(host).hasMatch();
}

using CurlHeaders = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

} // namespace

HttpOptions workstationHttpOptions()
{
    HttpOptions options;
    options.allowLoopbackHttp = true;
    if (!core::AppServices::exists())
        return options;
    const core::WorkstationOptions &workstation = core::app().options;
    // Zero or a negative option keeps the default of 60 seconds; libcurl would read 0 as no time
    // limit at all.
    if (workstation.OptHttpTimeout > 0)
        options.timeoutSeconds = workstation.OptHttpTimeout;
    options.caFile = workstation.OptHttpCafile.trimmed();
    return options;
}

core::Result<HttpResponse> SendHttpRequest(const HttpRequest &request, const HttpOptions &options)
{
    const QUrl parsed(request.url, QUrl::StrictMode);
    // A user name and password in the address are never shown or logged.
    const QString shown = parsed.isValid() ? parsed.toString(QUrl::RemoveUserInfo) : request.url;
    const QString scheme = parsed.scheme().toLower();
    const bool https = scheme == u"https"_s;
    // Decided before any libcurl call, so a refused address causes no traffic. https passes for
    // any host; http needs both the option and a loopback address.
    const bool allowed = parsed.isValid() && !parsed.host().isEmpty() &&
                         (https || (scheme == u"http"_s && options.allowLoopbackHttp &&
                                    isLiteralLoopback(parsed.host())));
    if (!allowed)
        return core::Failure{u"Adresa servisa nije dopuštena (samo https): "_s + shown,
                             u"refused address "_s + shown};

    // Threads making their first request at the same time wait here until the one initialisation
    // is done.
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return core::Failure{u"Spajanje na servis nije moguće."_s, u"curl_easy_init failed"_s};
    CURL *h = curl.get();

    // The address goes to libcurl as it was given, so the caller's percent-encoding stays.
    const QByteArray urlBytes = request.url.toUtf8();
    // Upper case matters for the comparisons with "GET" and "HEAD" below: a caller's "get" has to
    // match as well.
    const QByteArray method = request.method.toUpper().toLatin1();
    const QByteArray agent = core::executableName().toUtf8();
    const QByteArray caFile = options.caFile.toLocal8Bit();
    const QByteArray certFile = request.clientCertificateFile.toLocal8Bit();
    const QByteArray certPassword = request.clientCertificatePassword.toUtf8();
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};

    CurlHeaders headers(nullptr, curl_slist_free_all);
    for (const auto &[name, value] : request.headers) {
        // libcurl takes "Name:" with nothing after it as an order to drop that header; "Name;" is
        // its notation for sending the header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        curl_slist *next = curl_slist_append(headers.get(), line.constData());
        if (!next)
            return core::Failure{u"Spajanje na servis nije moguće."_s, u"out of memory"_s};
        // For a list that already has entries, curl_slist_append returns the pointer already held
        // here. Without the release, reset would free the list it is meant to keep. On failure
        // above, the old list still has its owner and is freed normally.
        headers.release();
        headers.reset(next);
    }
    // libcurl would otherwise announce a body with "Expect: 100-continue" and wait for it.
    if (curl_slist *next = curl_slist_append(headers.get(), "Expect:")) {
        headers.release();
        headers.reset(next);
    }

    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
    // A redirect comes back to the caller as a 3xx answer. Following it would reach an address
    // that never went through the check above.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!certFile.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(h, CURLOPT_SSLCERT, certFile.constData());
        curl_easy_setopt(h, CURLOPT_KEYPASSWD, certPassword.constData());
    }
    // These hosts are reached directly even when the environment names a proxy.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
    // Keeps libcurl from using signals for its time-outs, which is needed in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // This limit covers the whole transfer, connecting included, so the connect limit only has an
    // effect when it is shorter.
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(options.timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutSeconds));
    // Refuses by the length the server declares, before the body arrives; receiveHttpBlock covers
    // answers that declare none.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    // Replaces only the method word on the request line. Whether a body is sent is decided by the
    // options that follow, which is how a GET can carry one.
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.constData());
    if (!request.body.isEmpty()) {
        // libcurl does not copy these bytes, so request.body must stay unchanged until the
        // transfer ends. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    } else if (method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (method != "HEAD") {
        // A POST or PUT without content still announces a body of length 0.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    HttpTransfer transfer;
    transfer.limit = options.maxBytes;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, receiveHttpBlock);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, receiveHttpHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer.data());

    const CURLcode result = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const QString detail = QString::fromLatin1(curl_easy_strerror(result)) + u": "_s +
                           QString::fromLocal8Bit(errorBuffer.data()) + u" ("_s + request.method +
                           u' ' + shown + u')';
    // Has to come first: the abort from receiveHttpBlock reaches us as a write error, which the
    // last check would report as a failed connection.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return core::Failure{u"Odgovor servisa je veći od dopuštenih "_s +
                                 QString::number(options.maxBytes) + u" bajtova."_s,
                             detail};
    if (result == CURLE_OPERATION_TIMEDOUT)
        return core::Failure{u"Servis nije odgovorio u "_s +
                                 QString::number(options.timeoutSeconds) + u" sekundi."_s,
                             detail};
    if (result != CURLE_OK)
        return core::Failure{u"Spajanje na servis "_s + shown + u" nije uspjelo."_s, detail};
    return HttpResponse{int(status), reasonPhrase(transfer.statusLine).trimmed(), transfer.body};
}

QString EncodePathPiece(const QString &text)
{
    // A slash is encoded too, so the text stays one path segment: "a/b" gives "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString JsonMemberText(const JsonValue &value)
{
    switch (value.kind()) {
    case JsonValue::Kind::Text:
        return value.toText();
    case JsonValue::Kind::Boolean:
        return value.toBool() ? u"true"_s : u"false"_s;
    case JsonValue::Kind::Number:
        return value.toDecimal().normalized().toString();
    default:
        return QString();
    }
}

} // namespace zorvu::common
