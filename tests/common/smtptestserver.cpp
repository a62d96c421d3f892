/*
 * Runs a throwaway SMTP server as a Python child process and reads back the mail it received.
 * Construction picks a free loopback port, makes a certificate when TLS is wanted, starts aiosmtpd
 * and waits until the port answers; a failure is left as text in m_error, not thrown. Delivered
 * mail lands in a maildir below the server's directory, from which messages() returns the raw
 * bytes. decodeMail() stands apart from the server and turns such bytes into JSON through a second
 * Python process.
 */
#include "smtptestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvu::test {

using namespace Qt::Literals::StringLiterals;

namespace {

// The system's Python, which has the Debian packages (aiosmtpd); another python3 on the
// PATH may not.
const QString SystemPython = u"/usr/bin/python3"_s;

// aiosmtpd with a login: its command line has no authenticator. Arguments: port, maildir,
// certificate, key, 1 for implicit TLS (else STARTTLS, required), user, password.
const char *const LoginServerScript = R"PY(
import asyncio, ssl, sys
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
port, box, cert, key, implicit, user, password = sys.argv[1:8]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
def check(server, session, envelope, mechanism, data):
    return AuthResult(success=isinstance(data, LoginPassword)
                      and data.login == user.encode() and data.password == password.encode(),
                      handled=False)
def make():
    if implicit == '1':
        return SMTP(Mailbox(box), hostname='127.0.0.1', authenticator=check,
                    auth_required=True, auth_require_tls=False)
    return SMTP(Mailbox(box), hostname='127.0.0.1', authenticator=check, auth_required=True,
                auth_require_tls=True, tls_context=context, require_starttls=True)
loop = asyncio.new_event_loop()
loop.run_until_complete(loop.create_server(make, '127.0.0.1', int(port),
                                           ssl=context if implicit == '1' else None))
loop.run_forever()
)PY";

// Reads one raw message from standard input. Absent headers become empty strings, so every key is
// present in the result. X-MailFrom and X-RcptTo are added by aiosmtpd's mailbox handler and carry
// the envelope addresses, which may differ from From and To. A mail with no plain text part gives
// an empty 'text'. Attachments are base64 because JSON cannot hold raw bytes.
const char *const DecoderScript = R"PY(
import email, json, sys
from email import policy
raw = sys.stdin.buffer.read()
m = email.message_from_bytes(raw, policy=policy.default)
out = {k: str(m.get(h, '')) for k, h in [('subject', 'Subject'), ('from', 'From'), ('to', 'To'),
       ('cc', 'Cc'), ('mailfrom', 'X-MailFrom'), ('rcptto', 'X-RcptTo'),
       ('dnt', 'Disposition-Notification-To'), ('rrt', 'Return-Receipt-To'),
       ('messageid', 'Message-Id'), ('date', 'Date')]}
out['boundary'] = m.get_boundary() or ''
body = m.get_body(preferencelist=('plain',))
out['text'] = body.get_content() if body is not None else ''
out['textcharset'] = body.get_content_charset() if body is not None else ''
import base64
out['attachments'] = [{'filename': a.get_filename() or '',
                       'base64': base64.b64encode(a.get_payload(decode=True)).decode()}
                      for a in m.iter_attachments()]
json.dump(out, sys.stdout)
)PY";

// Makes a real connection and drops it at once; a refused connection and a failed socket() both
// count as not listening.
bool listens(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected =
        s >= 0 && ::connect(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (s >= 0)
        ::close(s);
    return connected;
}

} // namespace

// Binding to port 0 lets the kernel choose a free port, which getsockname() then reports. The
// socket is closed before returning, so the port is not reserved. Returns 0 when any step fails.
int freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

// An empty user is what makes start() use aiosmtpd's own command line without a login.
SmtpTestServer::SmtpTestServer(Tls tls)
    : SmtpTestServer(tls, QString(), QString())
{}

SmtpTestServer::SmtpTestServer(Tls tls, const QString &user, const QString &password)
{
    // A port free when chosen may be taken by a test running beside this one before the server
    // listens on it: the server then ends at once, and another free port is tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Cleared on each round so that a success after a port clash leaves no old text. Failures
        // other than a clash end the loop at once, and after five clashes the last error stays.
        m_error.clear();
        if (start(tls, user, password) || !m_portTaken)
            return;
    }
}

// One attempt: each call takes a new port and, with TLS, writes the key and certificate again. On
// false, m_error holds the reason and m_portTaken tells the constructor whether another try makes
// sense.
bool SmtpTestServer::start(Tls tls, const QString &user, const QString &password)
{
    m_portTaken = false;
    m_port = freeLoopbackPort();
    const QString box = m_dir.filePath(u"box"_s);
    const QString key = m_dir.filePath(u"key.pem"_s);
    // The -n option stops aiosmtpd from switching to the user "nobody", which an ordinary account
    // may not do.
    QStringList arguments{u"-m"_s, u"aiosmtpd"_s, u"-n"_s, u"-l"_s, u"127.0.0.1:%1"_s.arg(m_port)};
    // With a user, the whole list is replaced by the login script. The order must match its
    // sys.argv[1:8], as the port follows "-c" and the code. The script loads the certificate in
    // both of its modes, so a login needs a tls value other than None.
    if (!user.isEmpty())
        arguments = {u"-c"_s,
                     QString::fromLatin1(LoginServerScript),
                     QString::number(m_port),
                     box,
                     caFile(),
                     key,
                     tls == Tls::Implicit ? u"1"_s : u"0"_s,
                     user,
                     password};
    // The certificate is self-signed, so the same file serves the server as its certificate and a
    // client as its CA. Clients connect by address, hence the IP entry in subjectAltName; -nodes
    // leaves the key without a passphrase, which nobody could type here.
    if (tls != Tls::None) {
        QProcess openssl;
        openssl.setStandardOutputFile(QProcess::nullDevice());
        openssl.setStandardErrorFile(QProcess::nullDevice());
        openssl.start(u"openssl"_s,
                      {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s,
                       u"ec_paramgen_curve:prime256v1"_s, u"-nodes"_s, u"-keyout"_s, key, u"-out"_s,
                       caFile(), u"-days"_s, u"1"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                       u"subjectAltName=IP:127.0.0.1"_s});
        const bool made = openssl.waitForFinished(30000) &&
                          openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
        if (!made) {
            m_error = u"openssl cannot make a certificate"_s;
            return false;
        }
        // The smtps options encrypt from the first byte, the tls ones offer STARTTLS. The login
        // script already has both paths among its arguments.
        if (user.isEmpty())
            arguments << (tls == Tls::Implicit ? u"--smtpscert"_s : u"--tlscert"_s) << caFile()
                      << (tls == Tls::Implicit ? u"--smtpskey"_s : u"--tlskey"_s) << key;
    }
    // Must come after the TLS options: what follows the handler class is passed to it, here the
    // maildir path. This -c belongs to aiosmtpd, not to Python.
    if (user.isEmpty())
        arguments << u"-c"_s << u"aiosmtpd.handlers.Mailbox"_s << box;
    m_process.setProgram(SystemPython);
    m_process.setArguments(arguments);
    // Python reports a failed bind on standard error; merging the channels lets readAll() below
    // see it.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        m_error = u"cannot start "_s + SystemPython;
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // Another program may answer on the port while this server could not take it: the
        // server counts as started only when it still runs a moment after the port answers.
        if (listens(m_port) && !m_process.waitForFinished(300))
            return true;
        if (m_process.state() != QProcess::Running) {
            const QString output = QString::fromLocal8Bit(m_process.readAll());
            // Only this text in the output permits a retry; a missing aiosmtpd module, for
            // example, would fail the same way each time.
            m_portTaken = output.contains(u"in use"_s);
            m_error = u"aiosmtpd ended: "_s + output;
            return false;
        }
        QThread::msleep(50);
    }
    m_error = u"aiosmtpd does not listen"_s;
    return false;
}

// Asks the server to end, and kills it if it is still there after three seconds. This happens
// before the members are destroyed.
SmtpTestServer::~SmtpTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

// Maildir delivery puts finished messages in "new", so no half-written file is read. File names
// begin with the delivery time in seconds, so sorting follows arrival only to the second. The list
// is empty when nothing has arrived.
QList<QByteArray> SmtpTestServer::messages() const
{
    QList<QByteArray> out;
    const QDir fresh(m_dir.filePath(u"box/new"_s));
    for (const QString &name : fresh.entryList(QDir::Files, QDir::Name)) {
        QFile file(fresh.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            out.append(file.readAll());
    }
    return out;
}

QJsonObject decodeMail(const QByteArray &raw)
{
    QProcess python;
    python.start(SystemPython, {u"-c"_s, QString::fromLatin1(DecoderScript)});
    if (!python.waitForStarted(5000))
        return {{u"error"_s, u"no python"_s}};
    python.write(raw);
    // The script reads until end of input, so without this it would wait for more until the
    // timeout.
    python.closeWriteChannel();
    python.waitForFinished(20000);
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput());
    // A crash or a timeout leaves no complete JSON object, so the caller gets an "error" key with
    // Python's error output instead.
    if (!document.isObject())
        return {{u"error"_s, QString::fromLocal8Bit(python.readAllStandardError())}};
    return document.object();
}

} // namespace zorvu::test
