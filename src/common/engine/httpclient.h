#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace zorvu::common {

class JsonValue;

// One request to an outside service. The body is sent whenever it is not empty, also with a
// GET (some services read one there). Header values and the certificate's password are never
// logged or shown.
struct HttpRequest
{
    QString method = QStringLiteral("GET");
    QString url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A PKCS#12 file holding the client certificate and its key, and the file's password.
    QString clientCertificateFile;
    QString clientCertificatePassword;
};

struct HttpResponse
{
    int status = 0;
    // The reason phrase of the status line ("Internal Server Error"); empty under HTTP/2.
    QString statusText;
    QByteArray body;
    // The body as UTF-8 text.
    QString text() const { return QString::fromUtf8(body); }
};

// The limits of a request. https always checks the peer's certificate and its host name; plain
// http is taken only to a literal loopback address (127.x.x.x or ::1) and only when allowed,
// since nothing sent there leaves the machine.
struct HttpOptions
{
    int timeoutSeconds = 60;
    int connectTimeoutSeconds = 15;
    qint64 maxBytes = 32 * 1024 * 1024;
    // A CA file trusted beside the system's store; empty: the system store only.
    QString caFile;
    bool allowLoopbackHttp = false;
};

// The options of the workstation (Http_Timeout, Http_CaFile), plain http to loopback allowed;
// the defaults without process services.
HttpOptions workstationHttpOptions();

// Sends one request and waits for the whole answer. Any HTTP status is an answer; a refused
// address, no connection, a refused certificate, the time-out or a too large answer is a
// failure whose user text names the reason and whose detail holds libcurl's words and the
// address (without user information), never a header, the body or a password.
core::Result<HttpResponse> SendHttpRequest(const HttpRequest &request,
                                           const HttpOptions &options = HttpOptions());

// A piece of an address path as UTF-8 with every character but letters, digits and "-._~"
// percent-encoded ("Šibenik d.o.o." gives "%C5%A0ibenik%20d.o.o.").
QString EncodePathPiece(const QString &text);

// A member of a JSON answer as text: texts as they are, truth values "true" or "false",
// numbers in their decimal form; anything else (missing, null, objects) empty.
QString JsonMemberText(const JsonValue &value);

} // namespace zorvu::common
