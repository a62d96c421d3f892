#include "databasecopy.h"

#include "databasereading.h"
#include "filesteps_p.h"

#include <core/engine/companylock.h>
#include <core/engine/heldfiles.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

// VACUUM INTO the empty file `copy` (the name bound) from a connection of its own to the
// database `file`: a whole, compacted database holding every committed row of `file`. Where
// SQLite finds `file` damaged (a page it cannot read as it should be), *damaged says so.
core::Status vacuumFileInto(const QString &file, const QString &copy, bool *damaged = nullptr)
{
    const FileConnection source(file, ConnectionAccess::ReadWrite);
    if (!source.open())
        return fileFailure(file + u": "_s + source.error());
    core::SqlStatement vacuum(source.db());
    if (!vacuum.prepare(u"VACUUM INTO ?"_s))
        return fileFailure(file + u": "_s + vacuum.errorText());
    vacuum.addBindValue(copy);
    if (!vacuum.exec()) {
        if (damaged) {
            const int code = sqliteCode(vacuum.lastError());
            *damaged = code == SqliteCorrupt || code == SqliteNotADatabase;
        }
        // SQLite says a disk that filled as the copy grew as an I/O error too.
        const bool full = sqliteCode(vacuum.lastError()) == SqliteFull || core::diskFullAt(copy);
        return fileFailure(file + u" -> "_s + copy + u": "_s + vacuum.errorText(),
                           full ? ENOSPC : 0);
    }
    return {};
}

// Copies what the open file `from` holds, from its start, into the open file `to`; the error
// number of a failure (0: none).
int copyDescriptor(int from, int to)
{
    std::unique_ptr<char[]> buffer(new char[1 << 20]);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(from, buffer.get(), 1 << 20, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return errno;
        if (got == 0)
            return 0;
        if (const int error = core::writeWhole(to, buffer.get(), got); error != 0)
            return error;
        at += got;
    }
}

} // namespace

core::Status checkDatabaseFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return fileFailure(file + u": no file"_s);
    // The copy is the checker's alone and whole in its file: read in place, nothing beside it.
    const FileConnection check(file, ConnectionAccess::InPlace);
    if (!check.open())
        return fileFailure(file + u": "_s + check.error());
    core::SqlStatement integrity(check.db());
    if (!integrity.exec(u"PRAGMA integrity_check"_s) || !integrity.next())
        return fileFailure(file + u": "_s + integrity.errorText());
    const QString verdict = integrity.value(0).toString();
    integrity.finish();
    if (verdict != u"ok"_s)
        return fileFailure(file + u": integrity_check: "_s + verdict);
    // An empty file passes as an empty database: a copy of a company holds tables.
    core::SqlStatement tables(check.db());
    if (!tables.exec(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"_s) ||
        !tables.next())
        return fileFailure(file + u": "_s + tables.errorText());
    if (tables.value(0).toInt() == 0)
        return fileFailure(file + u": no table"_s);
    return {};
}

core::Status checkNoOtherConnection(const QString &file)
{
    // The computer that holds a network folder and a workstation on it pass none of their locks
    // to each other: the other side's use record or log beside the file says it is there.
    if (core::Status free = core::CompanyLock::otherKindHolds(file); !free) {
        const core::Failure &held = free.failure();
        return fileFailure(held.detail, held.number == core::CompanyLock::BusyNumber
                                            ? OtherConnectionNumber
                                            : held.number);
    }
    {
        const FileConnection check(file, ConnectionAccess::ReadWrite);
        if (!check.open())
            return fileFailure(file + u": "_s + check.error());
        // In exclusive locking mode the connection's transaction takes SQLite's exclusive lock
        // of the file itself, which the shared lock of any other connection rules out: one
        // reading, and in write-ahead-log mode any open one, idle too, whatever program holds it.
        core::SqlStatement mode(check.db());
        if (!mode.exec(u"PRAGMA locking_mode = EXCLUSIVE"_s))
            return fileFailure(file + u": "_s + mode.errorText());
        mode.finish();
        core::SqlStatement begin(check.db());
        if (!begin.exec(u"BEGIN EXCLUSIVE"_s)) {
            // Busy or locked: another connection has the file. Anything else (a file that
            // cannot be read, a full disk) is said as what it is.
            const int code = sqliteCode(begin.lastError());
            return fileFailure(file + u": "_s + begin.errorText(),
                               code == SqliteBusy || code == SqliteLocked ? OtherConnectionNumber
                                                                          : 0);
        }
        core::SqlStatement rollback(check.db());
        if (!rollback.exec(u"ROLLBACK"_s))
            return fileFailure(file + u": "_s + rollback.errorText());
    }
    return foldWriteAheadLog(file);
}

core::Status foldWriteAheadLog(const QString &file)
{
    const QString log = file + u"-wal"_s;
    if (QFileInfo(log).size() > 0) {
        const FileConnection fold(file, ConnectionAccess::ReadWrite);
        if (!fold.open())
            return fileFailure(file + u": "_s + fold.error());
        core::SqlStatement checkpoint(fold.db());
        if (!checkpoint.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s) || !checkpoint.next()) {
            const int code = sqliteCode(checkpoint.lastError());
            return fileFailure(file + u": "_s + checkpoint.errorText(),
                               code == SqliteBusy || code == SqliteLocked ? OtherConnectionNumber
                                                                          : 0);
        }
        // Its first column: whether another connection kept the checkpoint from its end.
        if (checkpoint.value(0).toInt() != 0)
            return fileFailure(file + u": the log's checkpoint did not complete"_s,
                               OtherConnectionNumber);
    }
    // The last connection's close removes an emptied log; one that still holds frames is
    // another's, or could not be folded in.
    if (QFileInfo(log).size() > 0)
        return fileFailure(log + u": not folded into the database"_s, OtherConnectionNumber);
    return {};
}

core::Status copyOpenDatabase(core::SyLibClsDataBase &db, const QString &copy)
{
    core::SqlStatement vacuum(db);
    if (!vacuum.prepare(u"VACUUM INTO ?"_s))
        return fileFailure(db.databaseFilePath() + u": "_s + vacuum.errorText());
    vacuum.addBindValue(copy);
    if (!vacuum.exec())
        return fileFailure(db.databaseFilePath() + u" -> "_s + copy + u": "_s + vacuum.errorText(),
                           sqliteCode(vacuum.lastError()) == SqliteFull ? ENOSPC : 0);
    return {};
}

core::Status copyFileInto(const QString &from, const PartialFile &to)
{
    // Closing a descriptor of a file this process holds open would drop the process's locks on
    // it: such a file is read through SQLite, never here.
    if (core::heldByThisProcess(from))
        return fileFailure(from + u": held open by this process"_s);
    const Descriptor source{::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC)};
    if (source.fd < 0)
        return systemFailure(from);
    if (const int error = copyDescriptor(source.fd, to.descriptor()); error != 0)
        return fileFailure(from + u" -> "_s + to.path() + u": "_s + systemError(error), error);
    if (::fsync(to.descriptor()) != 0)
        return systemFailure(to.path() + u": fsync"_s);
    return {};
}

core::Status writeSafetyCopy(const QString &file, const QString &safetyCopy)
{
    // On the disk under its name before the caller touches the file it keeps: a crash after
    // that must find it whole. Written by SQLite from the database as a connection reads it,
    // so that it holds every committed row, also one still in the log.
    core::Result<PartialFile> partial = PartialFile::create(safetyCopy, u"part"_s);
    if (!partial)
        return partial.failure();
    bool damaged = false;
    if (core::Status copied = vacuumFileInto(file, partial.value().path(), &damaged); !copied) {
        // A damaged database, which SQLite cannot read whole, is kept as it is: its bytes are the
        // only form it has, and the one its restore or repair starts from. Taken alone, the file
        // holds every committed row by itself (its log folded in), unless a log is left.
        if (!damaged || !writeAheadLogOf(file).isEmpty())
            return copied;
        if (::ftruncate(partial.value().descriptor(), 0) != 0)
            return systemFailure(partial.value().path());
        if (core::Status raw = copyFileInto(file, partial.value()); !raw)
            return raw;
    }
    if (::fsync(partial.value().descriptor()) != 0)
        return fileFailure(partial.value().path() + u": fsync: "_s + systemError(errno));
    reachMaintenanceStep(MaintenanceStep::SafetyCopyWritten, partial.value().path());
    if (core::Status moved = partial.value().putInPlace(safetyCopy); !moved)
        return moved;
    return syncToDisk(QFileInfo(safetyCopy).absolutePath());
}

core::Status putDatabaseInPlace(const QString &copy, const QString &file)
{
    // Nobody may have come in since the step found the file alone: a program that connected
    // meanwhile would go on with the old file and its log, and its rows would be lost. Committed
    // rows still in the old file's log go into the file before the log goes: a log that cannot
    // be folded in stays, and so does the file.
    if (core::Status alone = checkNoOtherConnection(file); !alone) {
        QFile::remove(copy);
        return alone;
    }
    // The copy, the owner's alone while it was written, takes the owner, group and rights of
    // the file it replaces: every user who could open the company (and take its lock, made with
    // the file's rights) still can.
    if (struct stat old = {}; ::stat(QFile::encodeName(file).constData(), &old) == 0) {
        const QByteArray path = QFile::encodeName(copy);
        if (::chown(path.constData(), old.st_uid, old.st_gid) != 0 &&
            ::chown(path.constData(), uid_t(-1), old.st_gid) != 0) {
            // another user's file, or a group this user is not in: the rights still hold
        }
        if (::chmod(path.constData(), old.st_mode & 0777) != 0) {
            const core::Failure failed = systemFailure(copy);
            QFile::remove(copy);
            return failed;
        }
    }
    for (const QString &side : {file + u"-wal"_s, file + u"-shm"_s})
        if (QFileInfo::exists(side) && !QFile::remove(side)) {
            QFile::remove(copy);
            return fileFailure(side + u": not removed"_s);
        }
    if (core::Status moved = replaceFile(copy, file); !moved) {
        QFile::remove(copy);
        return moved;
    }
    return {};
}

core::Status compactDatabaseFile(const QString &file, const QString &copy)
{
    // The copy is the owner's alone from its first byte: SQLite writes into an empty file made
    // here rather than one it makes with the process's default mode.
    const int made =
        ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0)
        return fileFailure(copy + u": "_s + systemError(errno));
    ::close(made);
    if (core::Status vacuumed = vacuumFileInto(file, copy); !vacuumed)
        return vacuumed;
    return syncToDisk(copy);
}

} // namespace zorvu::admin
