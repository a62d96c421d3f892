/*
 * Fetches an address by libcurl into a file or into memory, and adds small helpers for GUIDs,
 * e-mail addresses and EU country prefixes. Both downloads first pass the address through
 * isAllowedAddress, then let performGet run one blocking GET whose blocks arrive in writeBlock. A
 * Transfer carries the target, the byte count and the cause of an abort between them, since
 * libcurl reports either abort by writeBlock with the same code. DownloadUrlToFile shows and logs
 * its failures itself, while FetchUrl hands them to the caller.
 */
#include "webutil.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/textfiles.h>

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;

namespace {

// The user sees `text` and the log gets `detail`, or `text` again when there is no detail. Without
// services the failure is reported by the caller's return value alone.
void showAndLog(const QString &text, const QString &detail)
{
    if (!core::AppServices::exists())
        return;
    auto &services = core::app();
    if (services.ErrorLog)
        services.ErrorLog->Log(0, detail.isEmpty() ? text : detail, core::executableName(),
                               u"sy_util"_s, u"DownloadUrlToFile"_s, u"sy_util"_s, false);
    if (services.MessageService)
        services.MessageService->MsgBox(text, 0, QString());
}

// State of one transfer, filled by writeBlock and read after performGet. `limit` starts at 0,
// which refuses the first byte, so it must be set before use.
struct Transfer
{
    core::WholeFileWriter *file = nullptr; // null: the answer is kept in `body`
    QByteArray body;
    qint64 received = 0;
    qint64 limit = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

// libcurl goes on only while the returned count equals the bytes it handed over; any other count
// ends the transfer as a write error. The flags record which of the two causes it was.
size_t writeBlock(char *data, size_t size, size_t count, void *userData)
{
    auto *transfer = static_cast<Transfer *>(userData);
    const qint64 bytes = qint64(size * count);
    // Tested before the block is stored, so the target never exceeds the limit. With a limit of
    // 100 and 90 received, a block of 10 is taken and one of 11 aborts.
    if (transfer->received + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer
    }
    if (transfer->file) {
        if (transfer->file->write(data, bytes) != bytes) {
            transfer->writeFailed = true;
            return 0;
        }
    } else {
        transfer->body.append(data, bytes);
    }
    transfer->received += bytes;
    return size_t(bytes);
}

// One GET with the limits of `options`; the answer goes where `transfer` says. The curl
// result, with `detail` set on failure and `status` to the answer's HTTP status.
CURLcode performGet(const QUrl &parsed, const DownloadOptions &options, Transfer &transfer,
                    bool failOnHttpError, long *status, QString *detail)
{
    // curl_global_init is meant to run once per process, and call_once keeps that true when two
    // threads start their first download together.
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        *detail = u"curl_easy_init failed"_s;
        return CURLE_FAILED_INIT;
    }
    const QByteArray urlBytes = parsed.toEncoded();
    const QByteArray agent = core::executableName().toUtf8();
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
    // The first request is tied to the address's own scheme, already narrowed to http or https by
    // isAllowedAddress.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR,
                     parsed.scheme().toLower() == u"http"_s ? "http" : "https");
    // Redirects may lead to https only, so even a permitted loopback http address cannot pass the
    // request on to another http one.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // curl_easy_setopt is variadic and reads numeric options as long, hence the L suffixes and the
    // long casts below; a plain int would be the wrong type.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Loopback requests go straight to this machine even when the environment names a proxy.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
    // When on, a status of 400 or more ends as a curl error and the error page does not reach the
    // file. FetchUrl leaves it off so that it can name the status.
    curl_easy_setopt(h, CURLOPT_FAILONERROR, failOnHttpError ? 1L : 0L);
    // Keeps libcurl from using signals for its timeouts, which matters in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Covers the whole transfer, connecting included; the connect timeout below is a shorter limit
    // within it.
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(options.timeoutSeconds));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutSeconds));
    // Stops early when the server announces a length over the limit; writeBlock counts what really
    // arrives. A maxBytes of 0 means no limit to libcurl, yet writeBlock still refuses the first
    // byte.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer.data());

    const CURLcode result = curl_easy_perform(h);
    *status = 0;
    // Stays 0 when no HTTP answer came; after redirects it is the status of the last answer.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, status);
    if (result != CURLE_OK)
        *detail = QString::fromLatin1(curl_easy_strerror(result)) + u": "_s +
                  QString::fromLocal8Bit(errorBuffer.data()) + u" ("_s +
                  parsed.toString(QUrl::RemoveUserInfo) + u')';
    return result;
}

bool isAllowedAddress(const QUrl &url, const DownloadOptions &options)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return true;
    if (scheme == u"http"_s && options.allowLoopbackHttp) {
        // Literal loopback addresses only: a name could resolve anywhere.
        static const QRegularExpression loopbackV4(
            u"\\A127\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\z"_s);
        const QString host = url.host();
        return host == u"::1"_s || loopbackV4.match(host).hasMatch();
    }
    return false;
}

} // namespace

QString CreateGuid()
{
    const QUuid id = QUuid::createUuid();
    if (id.isNull())
        return QString();
    // Id128 leaves out braces and dashes but writes lower-case digits.
    return QString::fromLatin1(id.toByteArray(QUuid::Id128)).toUpper();
}

bool DownloadUrlToFile(const QString &url, const QString &path, const DownloadOptions &options)
{
    if (url.isEmpty() || path.isEmpty()) {
        showAndLog(u"Invalid procedure call or argument"_s, QString());
        return false;
    }
    // StrictMode makes a malformed address invalid instead of repairing it, so the check judges
    // the address as it was given.
    const QUrl parsed(url, QUrl::StrictMode);
    if (!isAllowedAddress(parsed, options)) {
        showAndLog(u"Preuzimanje je dopušteno samo sa sigurne (https) adrese: "_s + url,
                   u"refused address "_s + url);
        return false;
    }

    // The file is opened before the request, so a target that cannot be written fails without any
    // network traffic.
    core::WholeFileWriter file(path);
    if (const core::Status begun = file.begin(); !begun) {
        showAndLog(begun.failure().userText, begun.failure().detail);
        return false;
    }
    Transfer transfer;
    transfer.file = &file;
    transfer.limit = options.maxBytes;
    long status = 0;
    QString detail;
    const CURLcode result = performGet(parsed, options, transfer, true, &status, &detail);
    if (result != CURLE_OK) {
        const core::Status abandoned = file.abandon(detail);
        // An oversized answer and a failed write both come back as curl's write error, so the
        // flags are tested before the general message. After a failed write the writer's own
        // failure says more than curl's text.
        if (result == CURLE_FAILED_INIT)
            showAndLog(u"An error occurred calling InternetOpen function"_s, detail);
        else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            showAndLog(u"Preuzeta datoteka je veća od dopuštenih "_s +
                           QString::number(options.maxBytes) + u" bajtova!"_s,
                       detail);
        else if (transfer.writeFailed)
            showAndLog(abandoned.failure().userText, abandoned.failure().detail);
        else
            showAndLog(u"An error occurred calling InternetOpenUrl function"_s, detail);
        return false;
    }
    if (const core::Status written = file.commit(); !written) {
        showAndLog(written.failure().userText, written.failure().detail);
        return false;
    }
    return true;
}

core::Result<QByteArray> FetchUrl(const QString &url, const DownloadOptions &options)
{
    const QUrl parsed(url, QUrl::StrictMode);
    // A user name and password in the address are never shown or logged.
    const QString shown = parsed.isValid() ? parsed.toString(QUrl::RemoveUserInfo) : url;
    if (url.isEmpty() || !isAllowedAddress(parsed, options))
        return core::Failure{u"Adresa nije dopuštena (samo https): "_s + shown,
                             u"refused address "_s + shown};
    Transfer transfer;
    transfer.limit = options.maxBytes;
    long status = 0;
    QString detail;
    const CURLcode result = performGet(parsed, options, transfer, false, &status, &detail);
    // Tested before the general failure, because an abort by writeBlock is also a result other
    // than CURLE_OK and would read as an unreachable address.
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return core::Failure{u"Odgovor je veći od dopuštenih "_s +
                                 QString::number(options.maxBytes) + u" bajtova."_s,
                             detail};
    if (result != CURLE_OK)
        return core::Failure{u"Adresa "_s + shown + u" nije dostupna."_s, detail};
    // Even other successful statuses, such as 204, are refused here.
    if (status != 200)
        return core::Failure{u"Poslužitelj je odgovorio statusom "_s + QString::number(status) +
                                 u'.',
                             u"HTTP "_s + QString::number(status) + u" ("_s + shown + u')'};
    return transfer.body;
}

bool IsValidEmail(const QString &address)
{
    const qsizetype at = address.indexOf(u'@');
    if (at < 0)
        return false;
    // Searches start at the second character after the "@".
    const qsizetype from = at + 2;
    if (address.indexOf(u'.', from) < 0 || address.indexOf(u".."_s, from) >= 0)
        return false;
    return !address.endsWith(u'.');
}

const QStringList &EuVatPrefixes()
{
    static const QStringList codes = {
        u"AT"_s, u"BE"_s, u"BG"_s, u"CY"_s, u"CZ"_s, u"DE"_s, u"DK"_s, u"EE"_s, u"ES"_s,
        u"FI"_s, u"FR"_s, u"GB"_s, u"EL"_s, u"HU"_s, u"IE"_s, u"IT"_s, u"LT"_s, u"LU"_s,
        u"LV"_s, u"MT"_s, u"NL"_s, u"PL"_s, u"PT"_s, u"RO"_s, u"SE"_s, u"SI"_s, u"SK"_s,
    };
    return codes;
}

bool IsEuCountry(const QString &text)
{
    // Cut first and trimmed afterwards, with case kept: "DE123" gives "DE" and matches, while "
    // DE" gives "D" and "de" stays lower case, so neither does. "HR" is not in the list and gives
    // false.
    return EuVatPrefixes().contains(text.left(2).trimmed());
}
} // namespace zorvu::common::sy_util
