#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QThread>

#include <mutex>

class QTcpSocket;

namespace zorvu::test {

// A small HTTP file server on 127.0.0.1 on its own thread, so blocking transfers of the code
// under test can reach it. Serves GET and HEAD of the files put in; 404 for others; 401
// without the expected Basic login. A file may be cut short: its declared length is longer
// than what is sent before the connection closes.
class HttpFileServer : public QThread
{
public:
    HttpFileServer(QString user, QString password);
    ~HttpFileServer() override;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    void setFile(const QString &path, const QByteArray &body, bool cutShort = false);
    void removeFile(const QString &path);
    // Request lines seen ("GET /x"), in order.
    QStringList requests() const;

protected:
    void run() override;

private:
    void answer(QTcpSocket *socket, const QByteArray &head);

    struct File
    {
        QByteArray body;
        bool cutShort = false;
    };
    QByteArray m_expectedAuth;
    mutable std::mutex m_mutex;
    QHash<QString, File> m_files;
    QStringList m_requests;
    int m_port = 0;
    std::mutex m_readyMutex;
    bool m_ready = false;
};

} // namespace zorvu::test
