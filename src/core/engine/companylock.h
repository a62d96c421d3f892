#pragma once

#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace zorvu::core {

class SyLibClsDataBase;

// The program that holds a company file on a network folder, as its use record says.
struct CompanyHolder
{
    QString computer;
    QString user;
    qint64 process = 0;
    QDateTime since;
    // Made on this computer (its name and machine identity are ours).
    bool thisComputer = false;
    // The record as read: a take-over replaces it only while it still reads so.
    QByteArray recorded;
};

// Who else has a company database open, for the opening and for the maintenance steps that
// need it alone (a restore, a compaction, a structure run, a year extraction).
//
// File engine: every program that has a company file open holds a shared lock (flock) on the
// lock file beside the real file (links resolved), "<file>.lock", made with the database
// file's own rights so that every user who may open the company may lock it; a step that
// needs the file alone asks for the exclusive lock without waiting, and holds it until its
// connection has opened the file again (handOverCompanyLock), so no other
// workstation comes in between. Locks are per open file, so a second connection of the same
// process counts as another user too.
//
// A network file system (NFS, SMB, FUSE, 9P, AFS, Ceph, ...), or one that takes no locks,
// passes neither these locks nor SQLite's own between computers. There a company file is one
// program's at a time: the take also makes a use record beside the file, "<file>.inuse"
// (created exclusively, naming the computer, user, process and time), which every other
// program's take, shared or exclusive, counts as another user; it goes with the last hold of
// this program. A record left by a program that no longer runs on this computer is taken
// over without a word; one of another computer only through takeOver.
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

    // The lock file of a database file, beside its real file.
    static QString lockFilePath(const QString &databaseFile);
    // The use record of a database file on a network folder, beside its real file.
    static QString recordFilePath(const QString &databaseFile);
    // True when the database file's folder lies on a network file system (statfs).
    static bool onNetworkFileSystem(const QString &databaseFile);

    // Takes the lock of `databaseFile` without waiting. A lock another holder's kind rules
    // out, or a use record of another program, fails with BusyNumber and a Croatian text
    // (busyText, or heldText naming the holder); a lock file or record that cannot be made or
    // locked fails with a Croatian text naming it and the system's words as detail.
    static Result<CompanyLock> take(const QString &databaseFile, Mode mode);
    // As take, but the use record `seen` (of another computer, which the user said no longer
    // works on the file) is replaced by this program's, provided it still reads as seen.
    static Result<CompanyLock> takeOver(const QString &databaseFile, Mode mode,
                                        const CompanyHolder &seen);
    // The program whose use record stands beside `databaseFile`; none without a record.
    static std::optional<CompanyHolder> holder(const QString &databaseFile);

    static constexpr int BusyNumber = 11;
    // The text of a shared lock refused while another holds the database alone.
    static QString busyText();
    // The text of an opening refused for the holder of a company file on a network folder.
    static QString heldText(const QString &databaseFile, const CompanyHolder &holder);
    // The question before another computer's use record is taken over (default No).
    static QString takeOverQuestion(const QString &databaseFile, const CompanyHolder &holder);

    bool held() const { return m_fd >= 0 || !m_record.isEmpty(); }
    Mode mode() const { return m_mode; }
    // True when the hold is this program's use record: the file lies on a network folder (or
    // one that takes no locks), where only the rollback journal keeps it whole.
    bool alone() const { return !m_record.isEmpty(); }
    // Turns the exclusive hold on `databaseFile` into a shared one (the others may open again).
    // Where the system refuses, the lock may be gone with the refused change: the failure names
    // the lock file, and the caller lets the hold go and does not go on with the file.
    Status shareAgain(const QString &databaseFile);
    void release();

private:
    static Result<CompanyLock> takeLock(const QString &databaseFile, Mode mode,
                                        const CompanyHolder *seen);

    int m_fd = -1;
    Mode m_mode = Mode::Shared;
    QString m_record;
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
// and its counting link beside it, which is closed first), waiting up to two seconds for
// sessions that are ending; a failure when the server could not be asked.
Result<int> otherSessionsOnCatalog(SyLibClsDataBase &db, const QString &catalog);

} // namespace zorvu::core
