#include "loopbackserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zorvu::test {

LoopbackServer::LoopbackServer(QByteArray answer)
    : m_answer(std::move(answer))
{
    start();
}

LoopbackServer::LoopbackServer(Responder responder)
    : m_responder(std::move(responder))
{
    start();
}

QList<QByteArray> LoopbackServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LoopbackServer::start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void LoopbackServer::serve()
{
    while (!m_stop) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        ++m_connections;
        // Reads the request head and its body, then answers and closes.
        QByteArray request;
        char buffer[4096];
        const auto complete = [&request] {
            const qsizetype headEnd = request.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return false;
            const QByteArray head = request.left(headEnd).toLower();
            const qsizetype at = head.indexOf("\r\ncontent-length:");
            if (at < 0)
                return true;
            const qsizetype end = head.indexOf("\r\n", at + 2);
            const qsizetype length =
                head.mid(at + 17, end < 0 ? -1 : end - at - 17).trimmed().toLongLong();
            return request.size() >= headEnd + 4 + length;
        };
        while (!complete()) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 2000) <= 0)
                break;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        const QByteArray answer = m_responder ? m_responder(request) : m_answer;
        qsizetype sent = 0;
        while (sent < answer.size()) {
            const ssize_t n = ::send(client, answer.constData() + sent,
                                     size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }
}

} // namespace zorvu::test
