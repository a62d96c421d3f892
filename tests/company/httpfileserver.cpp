/*
 * Serves files held in memory over HTTP on the local machine, from a thread of its own, to clients
 * that send the expected Basic credentials. The constructor returns only once the port is known;
 * run() then collects request heads and answer() replies and closes the connection. Files and the
 * request log are shared with the calling threads under m_mutex.
 */
#include "httpfileserver.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include <condition_variable>

namespace zorvu::test {

namespace {
// Shared by all servers; each waiter checks its own m_ready, hence notify_all.
std::condition_variable s_readyChanged;
}

// The whole header value is prepared once: user "a" with password "b" gives "Basic YTpi".
HttpFileServer::HttpFileServer(QString user, QString password)
    : m_expectedAuth("Basic " + (user + u':' + password).toUtf8().toBase64())
{
    start();
    std::unique_lock lock(m_readyMutex);
    s_readyChanged.wait(lock, [this] { return m_ready; });
}

// The thread must have ended before the members it uses are destroyed.
HttpFileServer::~HttpFileServer()
{
    quit();
    wait();
}

void HttpFileServer::setFile(const QString &path, const QByteArray &body, bool cutShort)
{
    std::lock_guard lock(m_mutex);
    m_files.insert(path, {body, cutShort});
}

void HttpFileServer::removeFile(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_files.remove(path);
}

QStringList HttpFileServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void HttpFileServer::run()
{
    // Created here so that its events are handled by this thread's loop.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // A head may arrive in pieces, so nothing is answered before the blank line.
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                // Done before answer(), whose disconnect may already delete the buffer.
                buffer->remove(0, end + 4);
                answer(socket, head);
            });
        }
    });
    {
        std::lock_guard lock(m_readyMutex);
        m_port = server.serverPort();
        m_ready = true;
    }
    s_readyChanged.notify_all();
    exec();
}

void HttpFileServer::answer(QTcpSocket *socket, const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
    const QByteArray method = request.value(0);
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.value(1)));
    QByteArray auth;
    for (const QByteArray &line : lines)
        if (line.toLower().startsWith("authorization:"))
            auth = line.mid(14).trimmed();

    File file;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        // Logged before the checks, so refused requests appear too.
        m_requests << QString::fromUtf8(method) + u' ' + path;
        found = m_files.contains(path);
        if (found)
            file = m_files.value(path);
    }
    QByteArray status = "200 OK";
    QByteArray body;
    qsizetype declared = 0;
    if (auth != m_expectedAuth) {
        status = "401 Unauthorized";
    } else if (!found) {
        status = "404 Not Found";
    } else {
        body = file.body;
        // A 10-byte body cut short is announced as 1010, so the client sees the connection close
        // too early.
        declared = body.size() + (file.cutShort ? 1000 : 0);
    }
    QByteArray out = "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(declared) +
                     "\r\nConnection: close\r\n\r\n";
    // HEAD gets the same length, but no body.
    if (method != "HEAD")
        out += body;
    socket->write(out);
    socket->flush();
    socket->disconnectFromHost();
}

} // namespace zorvu::test
