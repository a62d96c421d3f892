#pragma once

#include "result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zorvu::core {

class SyLibClsDataBase;

// The program that holds a company file, as its use record says; or the program on the
// computer that holds the company folder, known only by the log it keeps beside the file.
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
    // No record: the computer that holds the folder has the file open in WAL (its "-shm" or
    // "-wal" stands beside the file), or left it so.
    bool folderComputer = false;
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
// process counts as another user too. The lock file and the use record are opened without
// following a link and without waiting, and used only as plain files of one link: anything
// else under their names refuses the take, naming it.
//
// A network file system (NFS, SMB, FUSE, 9P, AFS, Ceph, ...), or one that takes no locks,
// passes neither these locks nor SQLite's own between computers. There a company file is one
// program's at a time: the take also makes a use record beside the file, "<file>.inuse"
// (created exclusively, naming the computer, user, process and time, and written anew every
// LifeInterval while it is held, so that others see its program run), which every other
// program's take, shared or exclusive, counts as another user; it goes with the last hold of
// this program. The computer that holds the folder opens the file by its local path, in WAL,
// and makes no record: its take reads the record, makes the index file of the file's log (the
// "-shm" SQLite then takes as its own) and only then reads the record again, touching nothing
// of the file itself before; a network take looks for that "-shm" after making its record, so
// that of two takes at the same moment one sees the other's. That computer's steps that need
// the file alone make a record of their own until their connection is open again.
//
// A record whose program is known to have ended (a process of this computer that no longer
// runs, one never written whole and unchanged while watched) is taken over without a word. One
// of another computer that stays unchanged while watched, like a log of the folder's computer
// that shows no life, may be left by a program that ended: a shared take given `mayHaveEnded`
// then fails with MayHaveEndedNumber and names it, and the caller may ask and takeOver. A
// program whose record (or, on the folder's computer, whose log's index) another took over
// finds out at its next commit (stillHolds, stillHoldsLocally), which is refused.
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

    // Takes the lock of `databaseFile` without waiting (but for the few seconds a holder found
    // is watched for signs of life). A lock another holder's kind rules out, or another
    // program's use record or log, fails with BusyNumber and a Croatian text (busyText,
    // heldText or folderComputerText naming the holder); with `mayHaveEnded` given, a holder
    // that may have ended fails with MayHaveEndedNumber instead and is described there. A
    // lock file or record that cannot be made, locked or read fails with a Croatian text
    // naming it and the system's words as detail.
    static Result<CompanyLock> take(const QString &databaseFile, Mode mode,
                                    CompanyHolder *mayHaveEnded = nullptr);
    // As take, but the holder `seen` (which the user said no longer works on the file) is
    // taken over, provided it still stands as seen: its use record, or the log of the folder's
    // computer, whose index goes at once (that computer's program, should it still run, then
    // stores nothing more) and whose log the opening folds in.
    static Result<CompanyLock> takeOver(const QString &databaseFile, Mode mode,
                                        const CompanyHolder &seen);
    // The program whose use record stands beside `databaseFile`; none without a record.
    static std::optional<CompanyHolder> holder(const QString &databaseFile);

    static constexpr int BusyNumber = 11;
    static constexpr int MayHaveEndedNumber = 12;
    // How often a held record is written anew (and a log of the folder's computer touched).
    static constexpr int LifeIntervalMs = 1000;
    // The text of a shared lock refused while another holds the database alone.
    static QString busyText();
    // The text of an opening refused for the holder of a company file on a network folder.
    static QString heldText(const QString &databaseFile, const CompanyHolder &holder);
    // The text of an opening refused while the computer that holds the folder has it open.
    static QString folderComputerText(const QString &databaseFile);
    // The question before a holder that may have ended is taken over (default No).
    static QString takeOverQuestion(const QString &databaseFile, const CompanyHolder &holder);
    // What a program whose record `by` took over says of a save refused so, and as it closes
    // the company.
    static QString takenOverSaveText(const QString &databaseFile, const CompanyHolder &by);
    static QString takenOverText(const QString &databaseFile, const CompanyHolder &by);

    // Refuses, as take does, while a program of the other kind holds `databaseFile`: for a
    // step that holds it through a use record made over the network, a log of the folder's
    // computer beside it; for one of that computer, another program's use record. For a step
    // that needs the file alone, again just before it replaces or changes it.
    static Status otherKindHolds(const QString &databaseFile);

    // True while the use record `record` this program holds still reads as it wrote it. Once
    // it does not (another program took the company over, or it is gone), never again.
    static bool stillHolds(const QString &record);
    // The program that took over the use record `record` of this program; none while held.
    static std::optional<CompanyHolder> takenOverBy(const QString &record);
    // The same for a local hold's sign (watchLocalUse): true while the index file of the log
    // is the one its connection opened; once it is gone or another, a program over the network
    // took the file over, and the record it left beside the file names it.
    static bool stillHoldsLocally(const QString &sign);
    static std::optional<CompanyHolder> takenOverLocallyBy(const QString &sign);
    // The holder's own fields for the error log, bounded and printable.
    static QString loggedText(const CompanyHolder &holder);
    // Called by a local take once its sign stands, before it looks for a record again, with the
    // real database file: what two takes at the same moment meet there can be shown (tests).
    static void setSignMadeHook(std::function<void(const QString &real)> hook);

    bool held() const { return m_fd >= 0 || !m_record.isEmpty(); }
    Mode mode() const { return m_mode; }
    // True when the file lies on a network folder (or one that takes no locks): the hold is
    // this program's use record, and only the rollback journal keeps the file whole.
    bool alone() const { return m_network; }
    const QString &record() const { return m_record; }
    // The sign of a local hold, once watched (watchLocalUse); empty before.
    const QString &localSign() const { return m_signed; }
    // For a hold on a local folder whose connection has the file open (`inWal`: in WAL, with
    // its log's index open): the index is kept showing life (and watched by
    // stillHoldsLocally); refused (BusyNumber, heldText) where a use record of another program
    // appeared meanwhile.
    Status watchLocalUse(bool inWal);
    // The connection leaves WAL (and its log with its index): its sign is no longer watched.
    void forgetLocalUse();
    // The local hold's file was taken over by a program over the network (stillHoldsLocally):
    // its connection must close without folding its log into the file.
    bool lostLocally() const;
    // Turns the exclusive hold on `databaseFile` into a shared one (the others may open again;
    // the record a local step kept goes, its connection's log showing the network now).
    // Where the system refuses, the lock may be gone with the refused change: the failure names
    // the lock file, and the caller lets the hold go and does not go on with the file.
    Status shareAgain(const QString &databaseFile);
    void release();

private:
    static Result<CompanyLock> takeLock(const QString &databaseFile, Mode mode,
                                        const CompanyHolder *seen, CompanyHolder *mayHaveEnded);

    int m_fd = -1;
    Mode m_mode = Mode::Shared;
    QString m_record;
    // The key of this local hold's sign (watchLocalUse).
    QString m_signed;
    QString m_real;
    bool m_network = false;
    // This take made the index file of the log as its sign, and no connection has it yet.
    bool m_madeSign = false;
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
