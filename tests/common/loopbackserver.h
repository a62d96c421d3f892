#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace zorvu::test {

// A tiny HTTP server on 127.0.0.1 for tests of outside calls: answers every connection with
// the same bytes, or with what a responder makes of the request, and keeps each request (head
// and the body its Content-Length announces). Runs on its own thread, so blocking calls of
// the code under test can reach it.
class LoopbackServer
{
public:
    using Responder = std::function<QByteArray(const QByteArray &request)>;
    explicit LoopbackServer(QByteArray answer);
    explicit LoopbackServer(Responder responder);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections.load(); }
    QList<QByteArray> requests() const;

private:
    void start();
    void serve();

    QByteArray m_answer;
    Responder m_responder;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zorvu::test
