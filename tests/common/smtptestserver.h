#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace zorvu::test {

// A real SMTP server on 127.0.0.1 for the mail tests (Debian's aiosmtpd, which the setup
// script installs), keeping every delivered message in a maildir. The server adds the
// envelope as "X-MailFrom" and "X-RcptTo" headers. With TLS it speaks it with a certificate
// made for 127.0.0.1, which caFile() names.
class SmtpTestServer
{
public:
    enum class Tls { None, StartTls, Implicit };
    explicit SmtpTestServer(Tls tls = Tls::None);
    // With a login: the server offers AUTH only over TLS and accepts only this user and
    // password.
    SmtpTestServer(Tls tls, const QString &user, const QString &password);
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer &) = delete;
    SmtpTestServer &operator=(const SmtpTestServer &) = delete;

    // Empty when the server runs; else why it does not.
    QString startError() const { return m_error; }
    int port() const { return m_port; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QList<QByteArray> messages() const;

private:
    // Starts the server on a newly chosen port; false with m_error when it does not run.
    bool start(Tls tls, const QString &user, const QString &password);

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
    bool m_portTaken = false; // the last start failed only because the port was taken
};

// A free TCP port on 127.0.0.1 at the moment of asking (nothing listens on it).
int freeLoopbackPort();

// The message decoded by Python's own e-mail parser, independent of the code that built it:
// "subject", "from", "to", "cc", "mailfrom", "rcptto", "dnt" (Disposition-Notification-To),
// "rrt" (Return-Receipt-To), "messageid", "date", "textcharset", "text", and "attachments" as
// a list of {"filename", "base64"}. An object with "error" when it cannot be read.
QJsonObject decodeMail(const QByteArray &raw);

} // namespace zorvu::test
