#pragma once

// What the file steps of the backup and the restore (partialfiles, databasereading,
// databasecopy, ziparchive, servertools) share among themselves, and nobody else uses.

#include <core/engine/result.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

namespace zorvu::admin {

// The system's words for an error number.
QString systemError(int error);
// A failure of a file step: no text of its own (the caller's says what failed), the detail and
// the error number for the log.
core::Failure fileFailure(const QString &detail, int errorNumber = 0);
// The failure of a system call on `path` that just failed, its error number kept.
core::Failure systemFailure(const QString &path);

// SQLite's result codes (their low byte) of a file that could not be read or opened, and of a
// full disk.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADatabase = 26;

// The result code of a failed SQLite statement, its low byte.
int sqliteCode(const QSqlError &error);

// Closes a file descriptor when it goes.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads up to `count` bytes at `at` of the open file `fd`, fewer only where the file ends
// (their number in *got); the error number of a failure, else 0.
int readUpTo(int fd, unsigned char *to, qint64 count, off_t at, qint64 *got);
// Reads `count` bytes at `at` of the open file `fd` whole; the error number of a failure (EIO
// for a file that ends before them).
int readWhole(int fd, unsigned char *to, qint64 count, off_t at);

// A SQLite connection of its own to a file, removed when it goes: read-write, or read-only to
// a file taken as unchanging (SQLite neither locks it nor reads or makes a log beside it; a
// read-only connection to a file in write-ahead-log mode would leave its log files behind).
enum class ConnectionAccess { ReadWrite, InPlace };
class FileConnection
{
public:
    FileConnection(const QString &file, ConnectionAccess access);
    ~FileConnection();
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;

    bool open() const { return m_open; }
    QString error() const { return m_error.text(); }
    const QSqlError &openError() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QSqlError m_error;
};

} // namespace zorvu::admin
