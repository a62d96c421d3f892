#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

namespace zorvu::test {

// A tiny HTTP server on 127.0.0.1 for tests of outside calls: answers every connection with
// the same bytes and counts the connections. Runs on its own thread, so blocking calls of
// the code under test can reach it.
class LoopbackServer
{
public:
    explicit LoopbackServer(QByteArray answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections.load(); }

private:
    void serve();

    QByteArray m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zorvu::test
