#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace zorvu::test {

// The server side of TLS: its certificate and key (PEM), and, when client certificates are
// required, the CA that must have issued them.
struct LoopbackTls
{
    QString certificateFile;
    QString keyFile;
    QString clientCaFile;
    bool requireClientCertificate = false;
};

// A test CA with a certificate for 127.0.0.1 and a client certificate (PKCS#12 with its
// password), made once per process with the openssl command in a temporary folder. Empty
// files when openssl failed.
struct TestPki
{
    QString caFile;
    QString serverCertificate;
    QString serverKey;
    QString clientPkcs12;
    QString clientPassword;
    // A PKCS#12 certificate from another CA, which a server of this CA refuses.
    QString strangerPkcs12;
};
const TestPki &testPki();

// A tiny HTTP server on 127.0.0.1 for tests of outside calls: answers every connection with
// the same bytes, or with what a responder makes of the request, and keeps each request (head
// and the body its Content-Length announces). Runs on its own thread, so blocking calls of
// the code under test can reach it. With TLS it keeps only the requests of connections whose
// handshake succeeded.
class LoopbackServer
{
public:
    using Responder = std::function<QByteArray(const QByteArray &request)>;
    explicit LoopbackServer(QByteArray answer);
    explicit LoopbackServer(Responder responder);
    LoopbackServer(Responder responder, const LoopbackTls &tls);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections.load(); }
    int refusedHandshakes() const { return m_refusedHandshakes.load(); }
    QList<QByteArray> requests() const;

    // "HTTP/1.1 <status>" with a Content-Length, the type and the body.
    static QByteArray answer(int status, const QByteArray &body,
                             const QByteArray &contentType = "application/json");

private:
    void start();
    void serve();

    QByteArray m_answer;
    Responder m_responder;
    void *m_tls = nullptr; // SSL_CTX
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<int> m_refusedHandshakes{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zorvu::test
