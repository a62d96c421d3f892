#pragma once

#include <core/engine/result.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

namespace zorvu::core {
struct WorkstationOptions;
}

namespace zorvu::common {

// How the SMTP connection is secured: TLS from the first byte (port 465), a plain connection
// that must switch to TLS (STARTTLS) before anything else is said, or no TLS at all.
enum class MailTls { Implicit, StartTlsRequired, None };

struct SmtpSettings
{
    QString server{};
    int port = 25;
    MailTls tls = MailTls::None;
    bool authenticate = false; // log in with user and password (only ever over TLS)
    QString user{};
    QString password{};
    QString caFile{}; // certificate authorities to trust; empty: the system's
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 120;
};

struct WebMailSettings
{
    QString tokenUrl = QStringLiteral("https://oauth2.googleapis.com/token");
    QString sendUrl =
        QStringLiteral("https://gmail.googleapis.com/gmail/v1/users/me/messages/send");
    QString caFile{};
    // Plain http is taken only from a literal loopback address, and only when allowed (local
    // test servers); everything else goes over https with the certificate checked.
    bool allowLoopbackHttp = false;
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 120;
};

// Which road a message takes and how; tokens of the web road live in the token store.
struct MailSettings
{
    bool webRoad = false;
    SmtpSettings smtp{};
    WebMailSettings web{};
    QString tokenStorePath{}; // empty: the per-user store (MailTokenStore::userStorePath)
};

// The settings of the workstation options: the web road when OptGoogleGmailApiInd is 1; on
// SMTP implicit TLS on port 465, else STARTTLS required when OptEmailServerSsl is 1;
// authentication when OptEmailServerAut is 1.
MailSettings mailSettingsFromOptions(const core::WorkstationOptions &options);

// One message as the e-mail form composes it. Names of sender and recipient do not travel.
struct MailMessage
{
    QString senderAddress{};
    QString recipientAddress{};
    QString subject{};
    QString body{};
    QStringList attachments{}; // full paths, in order; empty ones are skipped
    bool readReceipt = false;
    bool copyToSender = false;
};

// The authorisation values of the web road, in the per-user store "Google Oauth 2.0",
// section "Tokens". The file is owner-only; only the access token is ever written.
class MailTokenStore
{
public:
    explicit MailTokenStore(const QString &path = QString());

    static QString userStorePath();
    QString path() const { return m_path; }

    QString clientId() const;
    QString clientSecret() const;
    QString accessToken() const;
    QString refreshToken() const;
    // Writes the access token; false when the file cannot be written.
    bool saveAccessToken(const QString &token);

private:
    QString value(const QString &key) const;
    QString m_path;
};

// One row of the sending's status list: its time "[hh:mm:ss:zzz]", its text and its picture
// (1 a normal step, 2 an error).
struct MailStatusRow
{
    QString time{};
    QString text{};
    int picture = 1;
};
using MailRowSink = std::function<void(const MailStatusRow &)>;

QString mailStatusTime(const QTime &time);

// The two buttons of the e-mail form while a send runs and after it ended, whatever its
// outcome: one opening sends at most once.
struct MailButtons
{
    bool sendEnabled = false;
    bool closeEnabled = false;
    QString closeCaption{};
};
MailButtons mailButtonsWhileSending();
MailButtons mailButtonsAfterSending();

// The whole message text, lines ended by CR LF: a multipart/mixed body with boundary
// "granica-1", a UTF-8 text part, each attachment in base64 lines of 76 under its own file
// name. With `smtpHeaders` the copy to the sender goes in "Cc:" and the read receipt in
// "Disposition-Notification-To:" and "Return-Receipt-To:". Fails for an address or subject
// holding CR or LF and for an attachment that cannot be read; an attachment this process holds
// open (a database it works on, or a file beside one) or one that is no regular file is refused
// before it is opened (core::checkReadSource), the user told to send a backup instead.
core::Result<QByteArray> BuildMailMessage(const MailMessage &message, bool smtpHeaders,
                                          const QDateTime &now);

// Sends the message by the road of `settings`, reporting each step to `sink` as it happens:
// the start rows, the road's own rows, and the success or failure tail. True only when the
// server or service took the message. Blocks until the transfer ends or times out; the
// password and the tokens are never written to a row or the log.
bool SendMail(const MailMessage &message, const MailSettings &settings, const MailRowSink &sink);

// `pvar_x` characters, each drawn by RandomNumber(1, 62) from the letters and digits.
QString GenerateRandomString(int pvar_x);
// A whole number in [pvar_minval, pvar_maxval]: (max - min) x r + min for a uniform single r
// in [0, 1), rounded half to even, drawn again when it falls outside.
int RandomNumber(int pvar_minval, int pvar_maxval);
// Standard base64 (with "+", "/" and "=" padding) in one line.
QString EncBase64(const QByteArray &bytes);

} // namespace zorvu::common
