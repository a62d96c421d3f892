/*
 * Sends one e-mail and reports its progress as rows to a sink. SendMail chooses between SMTP and a
 * web service; on both roads BuildMailMessage makes the complete MIME text and libcurl carries it,
 * blocking until the transfer ends. The web road first renews the access token that MailTokenStore
 * keeps in an INI file, then posts the message as base64url inside JSON. Inner functions report a
 * fault through a MailError or a core::Failure, and SendMail turns it into the closing error row.
 */
#include "mailsender.h"

#include "sy_json.h"
#include "transferfailure.h"

#include <core/engine/heldfiles.h>
#include <core/engine/workstationoptions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QSettings>
#include <QUrl>

#include <optional>

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed boundary is enough because the body and every attachment are written as base64, whose
// alphabet has no "-": no content line can look like a boundary line.
const QString Boundary = u"granica-1"_s;
const QByteArray Crlf = "\r\n";

// The number and text of the failure row. Numbers of transfers are libcurl's own; the others
// are those the user saw for the same fault before.
struct MailError
{
    int number = 0;
    QString description;
};

constexpr int ErrInvalidArgument = 5;
constexpr int ErrFileNotFound = 53;
constexpr int ErrObjectRequired = 424;

// transferFailureText has the first say; the switch serves only the codes for which it gives an
// empty text.
QString curlDescription(CURLcode code)
{
    if (const QString text = transferFailureText(code); !text.isEmpty())
        return text;
    switch (code) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return u"Veza s poslužiteljem je prekinuta ili je poslužitelj odbio poruku."_s;
    default:
        return u"Poslužitelj nije primio poruku."_s;
    }
}

MailError curlError(CURLcode code)
{
    return {int(code), curlDescription(code)};
}

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using CurlList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// A new transfer handle, with libcurl set up once for the process.
CurlHandle newTransfer(MailError *error)
{
    // The global set-up has to be finished before the first curl_easy_init.
    initCurl();
    CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        *error = curlError(CURLE_FAILED_INIT);
    return curl;
}

// On failure the list keeps the lines it had and stays owned by the caller. libcurl copies the
// line, so a temporary may be passed.
bool appendLine(CurlList &list, const QByteArray &line, MailError *error)
{
    curl_slist *next = curl_slist_append(list.get(), line.constData());
    if (!next) {
        *error = curlError(CURLE_OUT_OF_MEMORY);
        return false;
    }
    (void)list.release();
    // The release has to come first: once the list has entries, `next` is the pointer it already
    // held, and reset alone would free the nodes just extended.
    list.reset(next);
    return true;
}

// libcurl delivers a body in blocks of its own choosing, so each one is appended; returning the
// full count tells it to go on.
size_t appendAnswer(char *data, size_t size, size_t count, void *userData)
{
    static_cast<QByteArray *>(userData)->append(data, qsizetype(size * count));
    return size * count;
}

// A read position over the finished message. It does not own the bytes, so the array has to
// outlive the transfer.
struct Upload
{
    const QByteArray *bytes;
    qsizetype offset = 0;
};

size_t readUpload(char *buffer, size_t size, size_t count, void *userData)
{
    auto *upload = static_cast<Upload *>(userData);
    // Copies what fits or what is left, whichever is less. With a 16384-byte buffer, a message of
    // 20000 bytes goes out as 16384 and 3616; a further call gives 0, which libcurl takes as the
    // end.
    const qsizetype n = qMin(qsizetype(size * count), upload->bytes->size() - upload->offset);
    memcpy(buffer, upload->bytes->constData() + upload->offset, size_t(n));
    upload->offset += n;
    return size_t(n);
}

// Shared by the web posts and SMTP, so that certificate checks, proxy exceptions and time limits
// are the same on both roads. The connect limit runs inside the total limit.
void secureTransfer(CURL *h, const QByteArray &caFile, int connectTimeout, int timeout)
{
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate's name matches the host; the line above checks only
    // who issued it.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,::1,localhost");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(connectTimeout));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(timeout));
}

// Accepts just these two spellings: "localhost" and other 127.x.x.x addresses give false, so plain
// http to them is refused.
bool isLoopbackHost(const QString &host)
{
    return host == "127.0.0.1"_L1 || host == "::1"_L1;
}

struct HttpAnswer
{
    long status = 0;
    QByteArray body;
};

// One POST; the answer whatever its status, or the transfer's failure.
bool httpPost(const QString &url, const QList<QByteArray> &headers, const QByteArray &body,
              const WebMailSettings &settings, HttpAnswer *answer, MailError *error)
{
    // The address is checked before a handle exists. A refused one is reported with libcurl's own
    // code for an unsupported protocol, so the user gets a number and text as for any failed
    // transfer.
    const QUrl parsed(url);
    const bool allowed =
        parsed.isValid() && (parsed.scheme() == "https"_L1 ||
                             (parsed.scheme() == "http"_L1 && settings.allowLoopbackHttp &&
                              isLoopbackHost(parsed.host())));
    if (!allowed) {
        *error = curlError(CURLE_UNSUPPORTED_PROTOCOL);
        return false;
    }
    CurlHandle curl = newTransfer(error);
    if (!curl)
        return false;
    CURL *h = curl.get();
    CurlList list(nullptr, curl_slist_free_all);
    // "Expect:" keeps libcurl from waiting for a "100 Continue" before a larger body.
    for (const QByteArray &header : headers + QList<QByteArray>{"Expect:"})
        if (!appendLine(list, header, error))
            return false;
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray caFile = QFile::encodeName(settings.caFile);
    curl_easy_setopt(h, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects come back as their 3xx status. The headers may hold the access token, which must
    // not travel on to another address.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so the caller's body has to live until curl_easy_perform
    // returns.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendAnswer);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer->body);
    secureTransfer(h, caFile, settings.connectTimeoutSeconds, settings.timeoutSeconds);
    const CURLcode result = curl_easy_perform(h);
    // Only transfer faults end here. A status such as 401 or 500 still counts as CURLE_OK, so
    // callers have to test answer->status themselves.
    if (result != CURLE_OK) {
        *error = curlError(result);
        return false;
    }
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer->status);
    return true;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Cuts the encoding into lines of 76 characters, each closed by CR LF. 100 bytes encode to 136
// characters, giving lines of 76 and 60; empty input gives no line at all.
QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // Two bytes for each full line and two for a last partial one: 136 + 2 + 2 = 140 in the
    // example above.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + Crlf;
    return out;
}

// Accepts blank to tilde, so a tab or line break fails; an empty text passes.
bool isPlainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A header text as it stands, or as RFC 2047 encoded words of whole characters, folded onto
// continuation lines; 39 bytes a word keep even the first line, after "Subject: ", within 76.
QByteArray headerText(const QString &text)
{
    if (isPlainAscii(text)) {
        // Plain text is folded before blanks; a run too long to fold is encoded instead.
        QByteArray folded;
        qsizetype lineLength = 9; // "Subject: "
        bool fits = true;
        const QList<QByteArray> words = text.toLatin1().split(' ');
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QByteArray &word = words[i];
            // The 1 stands for the blank before the word. The break goes in front of that blank
            // because a line that starts with a blank continues the header, and unfolding then
            // restores the text unchanged.
            if (i > 0 && lineLength + 1 + word.size() > 76) {
                folded += "\r\n";
                lineLength = 0;
            }
            if (i > 0) {
                folded += ' ';
                ++lineLength;
            }
            folded += word;
            lineLength += word.size();
            // Stays false once a line has been too long. A single word of 80 characters cannot be
            // folded, so the whole text goes on to the encoded form.
            fits = fits && lineLength <= 76;
        }
        if (fits)
            return folded;
    }
    QList<QByteArray> words;
    QByteArray chunk;
    // Working in code points keeps the bytes of one character in the same encoded word, also for
    // characters that take two UTF-16 units.
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const char32_t one[] = {char32_t(point)};
        const QByteArray bytes = QString::fromUcs4(one, 1).toUtf8();
        // 39 bytes become 52 base64 characters; with 12 of framing and 9 for "Subject: " that
        // makes 73. Twenty letters "č" of two bytes each split into words of 19 and 1, since 38 +
        // 2 exceeds 39.
        if (chunk.size() + bytes.size() > 39) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    // Readers drop the white space between neighbouring encoded words, so these folds do not show
    // up in the text.
    return words.join("\r\n ");
}

// The file-name parameter with the blank or line break before it: quoted when plain and
// short, else the RFC 2231 form in UTF-8, cut into numbered continuation lines when it would
// not fit on the header's line ("Content-Disposition: attachment;" is 32 characters).
QByteArray fileNameParameter(const QString &name)
{
    // The 12 counts the blank, filename= and both quotes, which leaves room for 32 characters.
    // Names with a quote or backslash take the encoded form, so nothing needs escaping here.
    if (isPlainAscii(name) && !name.contains(u'"') && !name.contains(u'\\') &&
        32 + 12 + name.size() <= 76)
        return " filename=\"" + name.toLatin1() + '"';
    // The listed characters may stand as they are in such a parameter. Others, apart from letters,
    // digits and "-._~", become %XX bytes: "Š" gives "%C5%A0".
    const QByteArray encoded = QUrl::toPercentEncoding(name, "!#$&+^`|~");
    if (32 + 19 + encoded.size() <= 76)
        return " filename*=utf-8''" + encoded;
    QByteArray out;
    qsizetype at = 0;
    for (int part = 0; at < encoded.size(); ++part) {
        // Never cut inside a %XX triple.
        qsizetype end = std::min(at + 50, encoded.size());
        if (end < encoded.size()) {
            // A "%" in the last or second-last place means the piece ends inside a triple, so the
            // end moves back before it: a piece of 50 ending in "%C" shrinks to 48. A cut piece
            // thus keeps at least 48 characters and the loop always advances.
            if (encoded[end - 1] == '%')
                end -= 1;
            else if (encoded[end - 2] == '%')
                end -= 2;
        }
        // Gives filename*0*=, filename*1*= and so on; only part 0 names the character set. Later
        // parts start with the ";" that separates them from the one before, while the caller's
        // "attachment;" already supplies it for the first.
        out += (part > 0 ? ";" : "") + QByteArray("\r\n filename*") + QByteArray::number(part) +
               "*=" + (part == 0 ? "utf-8''" : "") + encoded.mid(at, end - at);
        at = end;
    }
    return out;
}

// The display name of a sender: the address's part before its "@", quoted when it holds
// anything but letters, digits and the few other characters a bare word may hold.
QByteArray displayName(const QString &address)
{
    // Without an "@" the whole address counts as the local part. "sales-1" stays bare, while
    // "web.shop" is quoted because the dot is not in the list below.
    const QString local = address.section(u'@', 0, 0);
    static const QByteArray atext = "!#$%&'*+-/=?^_`{|}~";
    bool bare = !local.isEmpty() && isPlainAscii(local);
    for (const QChar c : local)
        bare = bare && (c.isLetterOrNumber() || atext.contains(char(c.unicode())));
    if (bare)
        return local.toLatin1();
    if (isPlainAscii(local)) {
        QString quoted = local;
        // Backslashes are doubled first; in the other order, those just added before the quotes
        // would be doubled as well.
        quoted.replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s);
        return '"' + quoted.toLatin1() + '"';
    }
    return headerText(local);
}

QByteArray rfc5322Date(const QDateTime &now)
{
    const int offset = now.offsetFromUtc() / 60;
    const int magnitude = std::abs(offset);
    // Adding 100 and keeping the last two digits pads with a zero: 330 minutes give 105 and 130,
    // so "+0530"; -90 gives "-0130". The sign is taken from the offset because the magnitude has
    // lost it.
    const QString zone = (offset < 0 ? u"-"_s : u"+"_s) +
                         QString::number(100 + magnitude / 60).right(2) +
                         QString::number(100 + magnitude % 60).right(2);
    // The C locale gives the English day and month names that mail headers require, whatever the
    // user's language.
    return (QLocale::c().toString(now, u"ddd, d MMM yyyy hh:mm:ss"_s) + u' ' + zone).toLatin1();
}

QString attachmentName(const QString &path)
{
    // Turning backslashes into slashes makes a Windows path give its last part on other systems
    // too: "C:\docs\a.pdf" becomes "a.pdf".
    return QFileInfo(QDir::fromNativeSeparators(QString(path).replace(u'\\', u'/'))).fileName();
}

MailError failureOf(const core::Failure &failure)
{
    return {failure.number, failure.userText};
}

// A sender, recipient or subject holding a line break would add header lines of its own.
std::optional<core::Failure> headerLineBreak(const MailMessage &message)
{
    if (hasLineBreak(message.senderAddress) || hasLineBreak(message.recipientAddress) ||
        hasLineBreak(message.subject))
        return core::Failure{u"Adresa ili naslov poruke ne smije sadržavati prijelaz u novi red."_s,
                             u"line break in a mail header value"_s, ErrInvalidArgument};
    return std::nullopt;
}

bool sendSmtp(const MailMessage &message, const SmtpSettings &smtp, MailError *error)
{
    // Refused before the message is built or a connection opened, so the password never crosses an
    // unencrypted link.
    if (smtp.authenticate && smtp.tls == MailTls::None) {
        *error = {int(CURLE_USE_SSL_FAILED),
                  u"Prijava na poslužitelj e-pošte dozvoljena je samo preko šifrirane veze "
                  u"(SSL/TLS). Poruka nije poslana."_s};
        return false;
    }
    // Also refuses line breaks in the sender and recipient, which are used below for the envelope
    // addresses.
    const auto built = BuildMailMessage(message, true, QDateTime::currentDateTime());
    if (!built) {
        *error = failureOf(built.failure());
        return false;
    }
    CurlHandle curl = newTransfer(error);
    if (!curl)
        return false;
    CURL *h = curl.get();
    const QString host = smtp.server.contains(u':') ? u'[' + smtp.server + u']' : smtp.server;
    const QByteArray url = ((smtp.tls == MailTls::Implicit ? u"smtps://"_s : u"smtp://"_s) + host +
                            u':' + QString::number(smtp.port))
                               .toUtf8();
    const QByteArray from = '<' + message.senderAddress.toUtf8() + '>';
    CurlList recipients(nullptr, curl_slist_free_all);
    // These envelope addresses decide who receives the message; the Cc header from
    // BuildMailMessage only shows the copy. Both therefore depend on the same copyToSender flag.
    QStringList to{message.recipientAddress};
    if (message.copyToSender)
        to.append(message.senderAddress);
    for (const QString &address : to)
        if (!appendLine(recipients, '<' + address.toUtf8() + '>', error))
            return false;
    const QByteArray user = smtp.user.toUtf8();
    const QByteArray password = smtp.password.toUtf8();
    const QByteArray caFile = QFile::encodeName(smtp.caFile);
    // Points into `built`, which therefore has to stay in place until the transfer is over.
    Upload upload{&built.value()};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail when the server offers no encryption, instead of
    // carrying on in the clear.
    curl_easy_setopt(h, CURLOPT_USE_SSL,
                     long(smtp.tls == MailTls::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    if (smtp.authenticate) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(built.value().size()));
    secureTransfer(h, caFile, smtp.connectTimeoutSeconds, smtp.timeoutSeconds);
    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK) {
        *error = curlError(result);
        return false;
    }
    return true;
}

// Tokens and secrets may hold "+", "&" or "=", which would change the meaning of a form body if
// they went in unencoded.
QByteArray formValue(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// The order is: check the header values, renew the token, build the message, post it. Each service
// answer to the post is shown as a row of its own, with picture 1 for status 200 and 2 otherwise.
bool sendWeb(const MailMessage &message, const MailSettings &settings,
             const std::function<void(const QString &, int)> &row, MailError *error)
{
    // A message that cannot be sent causes no traffic, not even the token refresh.
    if (const auto refused = headerLineBreak(message)) {
        *error = failureOf(*refused);
        return false;
    }
    MailTokenStore store(settings.tokenStorePath);
    QString accessToken = store.accessToken();
    const QByteArray refresh = "refresh_token=" + formValue(store.refreshToken()) +
                               "&client_id=" + formValue(store.clientId()) +
                               "&client_secret=" + formValue(store.clientSecret()) +
                               "&grant_type=refresh_token";
    HttpAnswer tokenAnswer;
    // A failed connection ends the sending here, unlike an answer with another status, after which
    // the stored token is tried.
    if (!httpPost(settings.web.tokenUrl, {"Content-Type: application/x-www-form-urlencoded"},
                  refresh, settings.web, &tokenAnswer, error))
        return false;
    // A refused refresh is not reported: the stored token may still be good.
    if (tokenAnswer.status == 200) {
        const JsonValue parsed = sy_json::ParseJson(QString::fromUtf8(tokenAnswer.body));
        if (!parsed.object() && !parsed.array()) {
            *error = {ErrObjectRequired, u"Odgovor na obnovu pristupnog tokena nije ispravan."_s};
            return false;
        }
        // An array or an empty object leaves the stored token in use. A new token is used from
        // memory even when saving it fails, so that failure does not stop the message.
        if (parsed.object() && parsed.object()->Count() > 0) {
            accessToken = parsed.object()->Item(u"access_token"_s).toText();
            (void)store.saveAccessToken(accessToken);
        }
    }
    // BuildMailMessage accepts an address without "@" and puts localhost in the message id; this
    // road refuses it.
    if (!message.senderAddress.contains(u'@')) {
        *error = {ErrInvalidArgument, u"Adresa pošiljatelja nije ispravna."_s};
        return false;
    }
    // The token becomes part of a request header, where a line break would start another header
    // line. It may come from the file or from the answer, so it is tested after both.
    if (hasLineBreak(accessToken)) {
        *error = {ErrInvalidArgument, u"Pristupni token nije ispravan."_s};
        return false;
    }
    // The false leaves the Cc and receipt headers out of the message on this road.
    const auto built = BuildMailMessage(message, false, QDateTime::currentDateTime());
    if (!built) {
        *error = failureOf(built.failure());
        return false;
    }
    // The URL variant of base64 writes "-" and "_" for "+" and "/". None of its characters needs
    // escaping, so the text can stand directly between JSON quotes.
    const QByteArray body =
        "{ \"raw\" : \"" + built.value().toBase64(QByteArray::Base64UrlEncoding) + "\" }\r\n";
    HttpAnswer sendAnswer;
    if (!httpPost(
            settings.web.sendUrl,
            {"Authorization: Bearer " + accessToken.toUtf8(), "Content-Type: application/json"},
            body, settings.web, &sendAnswer, error))
        return false;
    const QString answer = QString::fromUtf8(sendAnswer.body);
    if (sendAnswer.status == 200) {
        row(answer, 1);
        return true;
    }
    // The service's own answer explains the fault, so the error is left with number 0 and no text;
    // SendMail still adds its closing row.
    row(answer, 2);
    *error = {};
    return false;
}

} // namespace

MailSettings mailSettingsFromOptions(const core::WorkstationOptions &options)
{
    MailSettings settings;
    // Only the value 1 selects the web road; any other leads to SMTP.
    settings.webRoad = options.OptGoogleGmailApiInd == 1;
    SmtpSettings &smtp = settings.smtp;
    // Blanks around the server name are cut off, while the user name and password below are taken
    // exactly as stored.
    smtp.server = options.OptEmailServerSmtp.trimmed();
    // The option is a 16-bit integer: read unsigned, so every port number can be set.
    smtp.port = quint16(options.OptEmailServerPort);
    // Port 465 means encryption from the first byte and wins over the SSL option. Port 587 with
    // the option at 1 starts plain and must upgrade; with any other option value it stays
    // unencrypted.
    smtp.tls = smtp.port == 465                 ? MailTls::Implicit
               : options.OptEmailServerSsl == 1 ? MailTls::StartTlsRequired
                                                : MailTls::None;
    // Together with MailTls::None this leads to a refusal in sendSmtp, not to an unencrypted
    // login.
    smtp.authenticate = options.OptEmailServerAut == 1;
    smtp.user = options.OptEmailServerUsername;
    smtp.password = options.OptEmailServerPassword;
    return settings;
}

// An empty path selects the user's own store; any other path is used as given.
MailTokenStore::MailTokenStore(const QString &path)
    : m_path(path.isEmpty() ? userStorePath() : path)
{}

QString MailTokenStore::userStorePath()
{
    // The QSettings object serves only to work out where the platform keeps the user's INI file.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"zorvu"_s, u"Google Oauth 2.0"_s)
        .fileName();
}

QString MailTokenStore::value(const QString &key) const
{
    // A missing file or key gives an empty string, which the callers do not tell apart from a
    // stored empty value.
    return QSettings(m_path, QSettings::IniFormat).value(u"Tokens/"_s + key, QString()).toString();
}

QString MailTokenStore::clientId() const
{
    return value(u"GOOGLE_CLIENT_ID"_s);
}

QString MailTokenStore::clientSecret() const
{
    return value(u"GOOGLE_CLIENT_SECRET"_s);
}

QString MailTokenStore::accessToken() const
{
    return value(u"GOOGLE_USER_TOKEN"_s);
}

QString MailTokenStore::refreshToken() const
{
    return value(u"GOOGLE_REFRESH_TOKEN"_s);
}

bool MailTokenStore::saveAccessToken(const QString &token)
{
    constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // A new file is created empty and limited to its owner before the token is written, so the
    // token never lies in a file with wider rights.
    if (!QFileInfo::exists(m_path)) {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly))
            return false;
    }
    QSettings settings(m_path, QSettings::IniFormat);
    settings.setValue(u"Tokens/GOOGLE_USER_TOKEN"_s, token);
    // Writes at once, so that the status tested below covers the write itself.
    settings.sync();
    // The rights are set again because QSettings may replace the file when it writes, and because
    // an older file may have had wider ones.
    return settings.status() == QSettings::NoError && QFile::setPermissions(m_path, ownerOnly);
}

QString mailStatusTime(const QTime &time)
{
    return u'[' + time.toString(u"hh:mm:ss:zzz"_s) + u']';
}

MailButtons mailButtonsWhileSending()
{
    return {false, false, u"&Odustani"_s};
}

MailButtons mailButtonsAfterSending()
{
    return {false, true, u"&Zatvori"_s};
}

core::Result<QByteArray> BuildMailMessage(const MailMessage &message, bool smtpHeaders,
                                          const QDateTime &now)
{
    // sendSmtp relies on this check, while sendWeb has already made it before its token request.
    if (const auto refused = headerLineBreak(message))
        return *refused;
    const QString sender = message.senderAddress;
    // Takes the part after the last "@"; a sender without one gets "localhost", so the message id
    // still has a right-hand side.
    const QString domain = sender.contains(u'@') ? sender.section(u'@', -1) : u"localhost"_s;

    QByteArray out;
    // Every line ends in CR LF as mail requires. An empty argument gives the blank line that
    // separates headers from content.
    const auto line = [&out](const QByteArray &text) { out += text + Crlf; };
    line("Message-Id: <" + GenerateRandomString(15).toLatin1() + "1@" + domain.toUtf8() + '>');
    line("Mime-Version: 1.0");
    line("Content-Type: multipart/mixed; boundary=\"" + Boundary.toLatin1() + '"');
    line("Date: " + rfc5322Date(now));
    line("From: " + displayName(sender) + " <" + sender.toUtf8() + '>');
    line("To: " + message.recipientAddress.toUtf8());
    if (smtpHeaders && message.copyToSender)
        line("Cc: " + sender.toUtf8());
    if (smtpHeaders && message.readReceipt) {
        line("Disposition-Notification-To: " + sender.toUtf8());
        line("Return-Receipt-To: " + sender.toUtf8());
    }
    line("Subject: " + headerText(message.subject));
    line({});
    line("--" + Boundary.toLatin1());
    line("Content-Type: text/plain; charset=\"utf-8\"");
    line("Content-Transfer-Encoding: base64");
    line({});
    QString body = message.body;
    // The order matters: pairs shrink to LF, lone CRs follow, and only then does each LF become CR
    // LF. "a\r\nb\rc\n" gives "a\r\nb\r\nc\r\n"; without the first step a pair would end up as two
    // breaks.
    body.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    out += base64Lines(body.toUtf8());
    line({});
    for (const QString &path : message.attachments) {
        // Empty entries are skipped, so a form may pass its unused attachment boxes along.
        if (path.isEmpty())
            continue;
        // A database this program works on is not opened (closing a descriptor of it would drop
        // this program's locks on it, and its file without its log is not the company's data),
        // nor is a pipe waited on: a backup is what goes by mail.
        if (core::Status refused = core::checkReadSource(path, core::ReadSource::UserNamed,
                                                         core::SourceAdvice::UseBackup);
            !refused)
            return core::Failure{refused.failure().userText, refused.failure().detail,
                                 ErrFileNotFound};
        QFile file(path);
        // One unreadable attachment fails the whole message, so nothing is sent with a part
        // missing.
        if (!file.open(QIODevice::ReadOnly))
            return core::Failure{u"Priložena datoteka se ne može pročitati: "_s + path,
                                 file.errorString(), ErrFileNotFound};
        // The whole file is held in memory, and its base64 form adds about a third more.
        const QByteArray content = file.readAll();
        line("--" + Boundary.toLatin1());
        line("Content-Type: application/octet-stream");
        line("Content-Disposition: attachment;" + fileNameParameter(attachmentName(path)));
        line("Content-Transfer-Encoding: base64");
        line({});
        out += base64Lines(content);
        line({});
    }
    // The two trailing hyphens mark the end of the last part; the plain boundary line only opens
    // another one.
    line("--" + Boundary.toLatin1() + "--");
    return out;
}

// Blocks until the message is sent or has failed. The return value tells the outcome, also for a
// caller that passes no sink; picture 1 marks progress and 2 an error.
bool SendMail(const MailMessage &message, const MailSettings &settings, const MailRowSink &sink)
{
    // The time is taken when the row is handed over, so the rows show how long the steps between
    // them took.
    const auto row = [&sink](const QString &text, int picture) {
        if (sink)
            sink({mailStatusTime(QTime::currentTime()), text, picture});
    };
    row(u"Početak."_s, 1);
    row(u"Slanje e-mail poruke u toku..."_s, 1);
    MailError error;
    // Only the web road gets `row`, because it shows the service's answer; SMTP faults come back
    // through `error` alone.
    const bool sent = settings.webRoad ? sendWeb(message, settings, row, &error)
                                       : sendSmtp(message, settings.smtp, &error);
    if (sent) {
        row(u"Slanje e-mail poruke uspješno završeno."_s, 1);
        row(u"Kraj."_s, 1);
        return true;
    }
    row(u"Error "_s + QString::number(error.number) + u" sending mail.\r\n"_s + error.description,
        2);
    return false;
}

QString GenerateRandomString(int pvar_x)
{
    // Of these 65 characters only the first 62 can be drawn, since the loop asks for 1 to 62 and
    // subtracts 1. The result holds just letters and digits, which may stand unquoted in a message
    // id.
    static const QString alphabet =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="_s;
    QString out;
    // A negative length counts as 0 here and the loop then does not run, giving an empty string.
    out.reserve(qMax(pvar_x, 0));
    for (int i = 0; i < pvar_x; ++i)
        out += alphabet.at(RandomNumber(1, 62) - 1);
    return out;
}

// Both bounds are included and may come in either order; equal bounds give that value.
int RandomNumber(int pvar_minval, int pvar_maxval)
{
    if (pvar_maxval < pvar_minval)
        std::swap(pvar_minval, pvar_maxval);
    for (;;) {
        const float r = float(QRandomGenerator::global()->generateDouble());
        // Rounding to the nearest number gives the two ends half the chance of the others: for 1
        // to 3, draws below 1.5 give 1, those up to 2.5 give 2 and the rest give 3, so 2 comes up
        // about half the time.
        const double drawn =
            std::nearbyint(double(pvar_maxval - pvar_minval) * double(r) + pvar_minval);
        // A rounded value outside the bounds is thrown away and drawn again, so callers may use
        // the result as an index without a check.
        if (drawn >= pvar_minval && drawn <= pvar_maxval)
            return int(drawn);
    }
}

QString EncBase64(const QByteArray &bytes)
{
    // Gives one unbroken line, unlike base64Lines, which folds its output for a mail body.
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace zorvu::common
