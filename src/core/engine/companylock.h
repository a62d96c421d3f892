#pragma once

#include "result.h"

#include <QString>

namespace zorvu::core {

class SyLibClsDataBase;

// Who else has a company database open, for the maintenance steps that need it alone (a
// restore, a compaction).
//
// File engine: every program that has a company file open holds a shared lock (flock) on the
// lock file beside it, "<file>.lock" (owner-only); a step that needs the file alone asks for
// the exclusive lock without waiting, and holds it until its connection has opened the file
// again (SyLibClsDataBase::handOverLock), so no other workstation comes in between. The lock
// file lives on the file system of the database: it keeps out programs on one machine, or
// on a network file system whose server passes flock on (a local file system is the sure
// case). Locks are per open file, so a second connection of the same process counts as
// another user too.
class CompanyLock
{
public:
    enum class Mode { Shared, Exclusive };

    CompanyLock() = default;
    ~CompanyLock();
    CompanyLock(CompanyLock &&other) noexcept;
    CompanyLock &operator=(CompanyLock &&other) noexcept;
    CompanyLock(const CompanyLock &) = delete;
    CompanyLock &operator=(const CompanyLock &) = delete;

    // The lock file of a database file.
    static QString lockFilePath(const QString &databaseFile);
    // Takes the lock of `databaseFile` without waiting. A lock another holder's kind rules
    // out fails with BusyNumber and a Croatian text; a lock file that cannot be made or
    // locked fails with the system's words as detail.
    static Result<CompanyLock> take(const QString &databaseFile, Mode mode);

    static constexpr int BusyNumber = 11;
    // The text of a shared lock refused while another holds the database alone.
    static QString busyText();

    bool held() const { return m_fd >= 0; }
    Mode mode() const { return m_mode; }
    // Turns an exclusive hold into a shared one (the others may open again); false when the
    // system refused, and the hold stays as it was.
    bool shareAgain();
    void release();

private:
    int m_fd = -1;
    Mode m_mode = Mode::Shared;
};

// The exclusive lock a maintenance step took on the file database of `db` while it was closed:
// its next open keeps it as the connection's own hold, shared once the file is open, so that no
// other program comes in between. An open that fails lets it go. (Every open file database
// holds the shared lock of its file while open, SyLibClsDataBase::Connection_Open; a file
// another holds alone does not open, with busyText.)
void handOverCompanyLock(SyLibClsDataBase &db, CompanyLock lock);

// The server of a data source: a host name, optionally followed by ":port" or ",port" (port
// -1 when none is given).
struct ServerAddress
{
    QString host;
    int port = -1;
};
ServerAddress serverAddress(const QString &dataSource);

// Server engine: the number of sessions on `catalog` besides the ones of `db` (its own link
// and its counting link beside it, which is closed first); a failure when the server could not
// be asked.
Result<int> otherSessionsOnCatalog(SyLibClsDataBase &db, const QString &catalog);

} // namespace zorvu::core
