#include "loopbackserver.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>

namespace zorvu::test {

namespace {

// Runs openssl with the arguments in `folder`; false when it fails.
bool runOpenssl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished is also false when openssl could not be started, so a machine without it
    // fails here. The calls pass bare file names, which resolve in the working directory set
    // above.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A CA named `name`: its key and self-signed certificate.
bool makeTestCa(const QString &folder, const QString &name)
{
    // With -nodes the key is stored without a passphrase, so openssl does not stop to ask for one.
    // Leaves name.key and name.pem in the folder, where makeIssuedCertificate looks for them.
    return runOpenssl(folder,
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                       QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=") + name, QStringLiteral("-keyout"),
                       name + QStringLiteral(".key"), QStringLiteral("-out"),
                       name + QStringLiteral(".pem")});
}

// A key and a certificate `name` issued by the CA `ca`, with the extensions given.
bool makeIssuedCertificate(const QString &folder, const QString &ca, const QString &name,
                           const QString &extensions)
{
    QFile extensionFile(folder + u'/' + name + QStringLiteral(".ext"));
    if (!extensionFile.open(QIODevice::WriteOnly))
        return false;
    extensionFile.write(extensions.toUtf8());
    // Closing flushes the text to disk before the second openssl run reads it through -extfile.
    extensionFile.close();
    // Two runs: the first makes the key and a signing request, the second has the CA sign it. The
    // second is skipped when the first fails. The CA's .key and .pem must already be in the
    // folder.
    return runOpenssl(folder,
                      {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=") + name, QStringLiteral("-keyout"),
                       name + QStringLiteral(".key"), QStringLiteral("-out"),
                       name + QStringLiteral(".csr")}) &&
           runOpenssl(folder,
                      {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       name + QStringLiteral(".csr"), QStringLiteral("-CA"),
                       ca + QStringLiteral(".pem"), QStringLiteral("-CAkey"),
                       ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                       name + QStringLiteral(".ext"), QStringLiteral("-out"),
                       name + QStringLiteral(".pem")});
}

// Packs name.key and name.pem into name.p12 under the password, so the certificate has to be
// issued before this is called.
bool exportPkcs12(const QString &folder, const QString &name, const QString &password)
{
    return runOpenssl(folder, {QStringLiteral("pkcs12"), QStringLiteral("-export"),
                               QStringLiteral("-inkey"), name + QStringLiteral(".key"),
                               QStringLiteral("-in"), name + QStringLiteral(".pem"),
                               QStringLiteral("-passout"), QStringLiteral("pass:") + password,
                               QStringLiteral("-out"), name + QStringLiteral(".p12")});
}

TestPki makeTestPki()
{
    // Static, so the folder and its files last until the program ends. A local one would delete
    // them on return and leave the paths in TestPki pointing at nothing.
    static QTemporaryDir folder;
    TestPki pki;
    const QString dir = folder.path();
    const QString password = QStringLiteral("lozinka-test");
    const bool made =
        folder.isValid() && makeTestCa(dir, QStringLiteral("testca")) &&
        makeIssuedCertificate(dir, QStringLiteral("testca"), QStringLiteral("server"),
                              QStringLiteral("subjectAltName=IP:127.0.0.1\n"
                                             "extendedKeyUsage=serverAuth\n")) &&
        makeIssuedCertificate(dir, QStringLiteral("testca"), QStringLiteral("client"),
                              QStringLiteral("extendedKeyUsage=clientAuth\n")) &&
        exportPkcs12(dir, QStringLiteral("client"), password) &&
        makeTestCa(dir, QStringLiteral("otherca")) &&
        makeIssuedCertificate(dir, QStringLiteral("otherca"), QStringLiteral("stranger"),
                              QStringLiteral("extendedKeyUsage=clientAuth\n")) &&
        exportPkcs12(dir, QStringLiteral("stranger"), password);
    // A partial set is not handed out; caFile stays empty, and a test can check that.
    if (!made)
        return pki;
    pki.caFile = dir + QStringLiteral("/testca.pem");
    pki.serverCertificate = dir + QStringLiteral("/server.pem");
    pki.serverKey = dir + QStringLiteral("/server.key");
    pki.clientPkcs12 = dir + QStringLiteral("/client.p12");
    pki.clientPassword = password;
    pki.strangerPkcs12 = dir + QStringLiteral("/stranger.p12");
    return pki;
}

} // namespace

// The certificates are made on the first call and shared by later ones, which saves running
// openssl for each test.
const TestPki &testPki()
{
    static const TestPki pki = makeTestPki();
    return pki;
}

// Content-Length counts bytes, not characters: "ništa" in UTF-8 is 6. Connection: close matches
// serve(), which handles one request per connection.
QByteArray LoopbackServer::answer(int status, const QByteArray &body, const QByteArray &contentType)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

LoopbackServer::LoopbackServer(QByteArray answer)
    : m_answer(std::move(answer))
{
    start();
}

// The responder runs on the server's thread and without m_mutex held, so it may take its time, but
// anything it shares with the test needs its own protection. While it runs, no other connection is
// served.
LoopbackServer::LoopbackServer(Responder responder)
    : m_responder(std::move(responder))
{
    start();
}

QList<QByteArray> LoopbackServer::requests() const
{
    // The server thread may be appending at this moment. The caller gets its own list, which later
    // requests do not change.
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so servers running side by side do not collide.
    // getsockname below reads back which port it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // Started last, when the listener and the port are set. If a step above fails, there is no
    // thread, and the destructor still closes a socket that was opened.
    m_thread = std::thread([this] { serve(); });
}

LoopbackServer::LoopbackServer(Responder responder, const LoopbackTls &tls)
    : m_responder(std::move(responder))
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context)
        return;
    // Stored before the early returns below, so that the destructor frees the context even when
    // the certificate cannot be loaded.
    m_tls = context;
    if (SSL_CTX_use_certificate_chain_file(context,
                                           tls.certificateFile.toLocal8Bit().constData()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, tls.keyFile.toLocal8Bit().constData(),
                                    SSL_FILETYPE_PEM) != 1)
        return; // no listener: port() stays 0
    if (tls.requireClientCertificate) {
        if (SSL_CTX_load_verify_locations(context, tls.clientCaFile.toLocal8Bit().constData(),
                                          nullptr) != 1)
            return;
        // The peer flag alone would still let in a client that presents no certificate; the second
        // flag makes that a failed handshake.
        SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
    start();
}

LoopbackServer::~LoopbackServer()
{
    // The thread uses the listener and the TLS context, so it has to end before either is
    // released. An idle server notices the flag within about 50 ms, a busy one after its current
    // connection.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_tls)
        SSL_CTX_free(static_cast<SSL_CTX *>(m_tls));
}

void LoopbackServer::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The short wait brings the loop back to m_stop. A plain accept would block until another
        // client came, and the destructor would hang in join.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        // Counted before the handshake, so a client refused there is a connection too, though it
        // leaves no request.
        ++m_connections;
        // A client that stops sending does not hold the server.
        timeval wait{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        // Stays null for plain connections, which is how the two lambdas below choose between TLS
        // and the bare socket.
        std::unique_ptr<SSL, decltype(&SSL_free)> tls(nullptr, SSL_free);
        if (m_tls) {
            tls.reset(SSL_new(static_cast<SSL_CTX *>(m_tls)));
            if (!tls || SSL_set_fd(tls.get(), client) != 1 || SSL_accept(tls.get()) != 1) {
                // OpenSSL keeps its error queue per thread, so entries left here would carry over
                // to the next connection.
                ERR_clear_error();
                ++m_refusedHandshakes;
                ::close(client);
                continue;
            }
        }
        const auto receive = [&](char *into, int size) -> ssize_t {
            return tls ? SSL_read(tls.get(), into, size) : ::recv(client, into, size_t(size), 0);
        };
        // MSG_NOSIGNAL turns writing to a client that has gone into an error return instead of a
        // SIGPIPE that would end the test program.
        const auto transmit = [&](const char *from, int size) -> ssize_t {
            return tls ? SSL_write(tls.get(), from, size)
                       : ::send(client, from, size_t(size), MSG_NOSIGNAL);
        };
        // Reads the request head and its body, then answers and closes.
        QByteArray request;
        char buffer[4096];
        // True once the head and the announced body are there. With the blank line at byte 100 and
        // a Content-Length of 4, that takes 100 + 4 + 4 = 108 bytes. Without the header, the
        // request ends with its head.
        const auto complete = [&request] {
            const qsizetype headEnd = request.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return false;
            const QByteArray head = request.left(headEnd).toLower();
            const qsizetype at = head.indexOf("\r\ncontent-length:");
            if (at < 0)
                return true;
            // The head was cut before its last line end, so end is -1 when Content-Length is the
            // last header, and mid then takes the rest. The 17 skipped characters are the line
            // break and the header's name with its colon.
            const qsizetype end = head.indexOf("\r\n", at + 2);
            const qsizetype length =
                head.mid(at + 17, end < 0 ? -1 : end - at - 17).trimmed().toLongLong();
            return request.size() >= headEnd + 4 + length;
        };
        while (!complete()) {
            // Bytes that OpenSSL has already decrypted no longer show on the socket, so polling
            // while some are pending could wait two seconds for nothing.
            if (!tls || SSL_pending(tls.get()) == 0) {
                pollfd readable{client, POLLIN, 0};
                if (::poll(&readable, 1, 2000) <= 0)
                    break;
            }
            const ssize_t n = receive(buffer, int(sizeof buffer));
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        {
            // Recorded before the answer goes out, so a client that has its answer finds its
            // request in the list. A request cut short by a timeout or a closed connection is
            // recorded as far as it came.
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        const QByteArray answer = m_responder ? m_responder(request) : m_answer;
        qsizetype sent = 0;
        // One call may take just a part of the answer, so the loop goes on from what was sent and
        // gives up when the client is gone.
        while (sent < answer.size()) {
            const ssize_t n = transmit(answer.constData() + sent, int(answer.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        // Tells the client that the TLS stream ended on purpose, which has to happen while the
        // socket can still be written to.
        if (tls)
            SSL_shutdown(tls.get());
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

} // namespace zorvu::test
