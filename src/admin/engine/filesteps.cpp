/*
 * Turns errno values and SQLite errors into codes and failures, reads from an open descriptor at
 * given offsets, and opens short-lived SQLite connections. The read helpers return a bare error
 * number, while a FileConnection keeps only its connection's name and fetches the handle from Qt's
 * registry by it.
 */
#include "filesteps_p.h"

#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstring>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

core::Failure fileFailure(const QString &detail, int errorNumber)
{
    return core::Failure{QString(), detail, errorNumber};
}

core::Failure systemFailure(const QString &path)
{
    // Copied first, since building the strings may change errno.
    const int error = errno;
    return fileFailure(path + u": "_s + systemError(error), error);
}

int sqliteCode(const QSqlError &error)
{
    // Extended codes carry the primary code in the low byte: 266 & 0xff gives 10, SqliteIoError.
    return error.nativeErrorCode().toInt() & 0xff;
}

int readUpTo(int fd, unsigned char *to, qint64 count, off_t at, qint64 *got)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t read = ::pread(fd, to + done, size_t(count - done), at + off_t(done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return errno;
        if (read == 0)
            break;
        // A short read is no end of file; the loop asks for the rest from the new offset.
        done += read;
    }
    *got = done;
    return 0;
}

int readWhole(int fd, unsigned char *to, qint64 count, off_t at)
{
    qint64 got = 0;
    if (const int error = readUpTo(fd, to, count, at, &got); error != 0)
        return error;
    return got == count ? 0 : EIO;
}

FileConnection::FileConnection(const QString &file, ConnectionAccess access)
    : m_name(u"zorvu-check-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    switch (access) {
    case ConnectionAccess::ReadWrite:
        db.setDatabaseName(file);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
        break;
    case ConnectionAccess::InPlace:
        // Percent-encoding keeps a "?" or "#" in the path from cutting the URI short before
        // "?immutable=1".
        db.setDatabaseName(
            QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
            u"?immutable=1"_s);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"_s);
        break;
    }
    m_open = db.open();
    m_error = db.lastError();
}

FileConnection::~FileConnection()
{
    {
        // Scoped so that this handle is gone before removeDatabase, which must not run while one
        // is alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace zorvu::admin
