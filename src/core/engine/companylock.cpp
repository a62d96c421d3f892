#include "companylock.h"

#include "postgresrows.h"
#include "sqlstatement.h"
#include "sylibclsdatabase.h"
#include "textfiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The database file with every link resolved, so that a company reached through a link to
// its file or folder meets the same lock and record as the others (SQLite keeps its journal
// beside the real file too). A file not made yet: its real folder and its name.
QString realFilePath(const QString &databaseFile)
{
    const QString clean = QDir::cleanPath(QString(databaseFile).replace(u'\\', u'/'));
    const QFileInfo info(clean);
    if (const QString real = info.canonicalFilePath(); !real.isEmpty())
        return real;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? clean : folder + u'/' + info.fileName();
}

// File systems whose files other computers reach too: their servers pass on neither the
// shared memory of SQLite's write-ahead log nor, reliably, its locks.
constexpr quint32 NetworkFileSystems[] = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2/3
    0x65735546, // FUSE (sshfs, GlusterFS, virtiofs, ...)
    0x01021997, // 9P
    0x5346414F, // OpenAFS
    0x6B414653, // kAFS
    0x00C36400, // Ceph
    0x73757245, // Coda
    0x0000564C, // NCP
    0x7461636F, // OCFS2
    0x01161970, // GFS2
    0x0BD00BD0, // Lustre
    0x47504653, // GPFS
    0x20030528, // OrangeFS
    0x19830326, // BeeGFS
    0x786F4256, // VirtualBox shared folders
    0xBACBACBC, // VMware shared folders
    0xAAD7AAEA, // PanFS
};

// A lock refused for one of these means the file system takes no locks at all.
bool takesNoLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS;
}

QString lockFileText(const QString &lockFile)
{
    return u"Datoteku zaključavanja baze podataka "_s + lockFile +
           u" nije moguće napraviti ni zaključati, pa baza podataka nije otvorena. Provjerite "
           u"prava pristupa toj datoteci i folderu firme."_s;
}

QString recordText(const QString &record)
{
    return u"Zapis o korištenju baze podataka "_s + record +
           u" nije moguće napraviti, pa baza podataka u mrežnoj mapi nije otvorena. Provjerite "
           u"prava pristupa folderu firme."_s;
}

QString notPlainFileText(const QString &path)
{
    return u"Datoteka "_s + QDir::toNativeSeparators(path) +
           u" nije obična datoteka (poveznica, cijev, uređaj ili datoteka s više imena), pa "
           u"baza podataka nije otvorena. Uklonite je iz foldera firme."_s;
}

// A descriptor of `path` that is a plain file of one link, opened without following a link
// and without waiting on a pipe or device: -1 with errno set otherwise, EMLINK for a file
// that is no plain file of one link (a link, a pipe, a device, a file under several names).
int openPlainFile(const QByteArray &path, int flags, mode_t rights = 0)
{
    if (!(flags & O_CREAT)) {
        // A name that is no plain file is never opened at all: opening a device may act.
        struct stat named = {};
        if (::lstat(path.constData(), &named) != 0)
            return -1;
        if (!S_ISREG(named.st_mode)) {
            errno = EMLINK;
            return -1;
        }
    }
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, rights);
    if (fd < 0) {
        if (errno == ELOOP)
            errno = EMLINK;
        return -1;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        const int error = S_ISREG(st.st_mode) && st.st_nlink == 1 ? errno : EMLINK;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The lock file, made with the rights and group of the database file it guards. A lock file
// this user owns with other rights or another group (made by an earlier version, or before the
// file's own were changed) gets them too, through this descriptor only. Opened for reading
// alone where writing is not allowed: flock takes either.
int openLockFile(const QString &lockFile, mode_t rights, gid_t group)
{
    const QByteArray path = QFile::encodeName(lockFile);
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = openPlainFile(path, O_RDWR | O_CREAT | O_EXCL, rights);
        if (fd >= 0) {
            if (group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) {
                // a group this user is not in: the rights still let the owner's group in
            }
            ::fchmod(fd, rights); // past the umask
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = openPlainFile(path, O_RDWR);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = openPlainFile(path, O_RDONLY);
        if (fd >= 0) {
            struct stat st = {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
                if (group != gid_t(-1) && st.st_gid != group &&
                    ::fchown(fd, uid_t(-1), group) != 0) {
                    // a group this user is not in: the rights still let the owner's group in
                }
                if ((st.st_mode & 0777) != rights)
                    ::fchmod(fd, rights);
            }
            return fd;
        }
        if (errno != ENOENT) // removed in between: made again
            return -1;
    }
    return -1;
}

// ---- the use record

// A use record is a few short lines; anyone who may write the folder may write one, so no
// more than this is ever read of it.
constexpr qint64 RecordBytesAtMost = 4096;
// How long a record or log found beside the file is watched for a sign of its program's life:
// a few of its writes apart, with room for a slow network.
constexpr int WatchMs = 4 * CompanyLock::LifeIntervalMs;

struct RecordFile
{
    enum State { None, Found, NotPlain, Unreadable } state = None;
    QByteArray bytes;
    int error = 0;
};

// The record at `path` as it stands, at most one byte more than a record can be. A record of
// two names is one being put back (removeRecordIf) for a moment: read again.
RecordFile readRecordFile(const QByteArray &path)
{
    RecordFile r;
    for (int attempt = 0;; ++attempt) {
        const int fd = openPlainFile(path, O_RDONLY);
        if (fd < 0) {
            r.error = errno;
            if (r.error == EMLINK && attempt < 20) {
                QThread::msleep(10);
                continue;
            }
            r.state = r.error == ENOENT   ? RecordFile::None
                      : r.error == EMLINK ? RecordFile::NotPlain
                                          : RecordFile::Unreadable;
            return r;
        }
        QByteArray bytes(RecordBytesAtMost + 1, Qt::Uninitialized);
        qint64 got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    r.error = errno;
                break;
            }
            got += n;
        }
        ::close(fd);
        if (r.error != 0) {
            r.state = RecordFile::Unreadable;
            return r;
        }
        bytes.truncate(got);
        r.state = RecordFile::Found;
        r.bytes = bytes;
        return r;
    }
}

QByteArray recordBytes(const QByteArray &path)
{
    const RecordFile r = readRecordFile(path);
    return r.state == RecordFile::Found ? r.bytes : QByteArray();
}

// A field of a record as it may be shown or logged: printable, and short.
QString shownField(const QString &value)
{
    QString shown;
    for (const QChar c : value.left(64))
        shown += c.isPrint() ? c : u'?';
    return shown;
}

// The start of a process in clock ticks after boot (field 22 of its stat): with the boot, it
// tells a process from a later one given the same number.
QString processStart(qint64 process)
{
    QFile f(u"/proc/"_s + QString::number(process) + u"/stat"_s);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray stat = f.read(RecordBytesAtMost);
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return QString();
    const QList<QByteArray> fields = stat.mid(nameEnd + 2).split(' ');
    return fields.size() > 19 ? QString::fromLatin1(fields.at(19)) : QString();
}

struct ProgramIdentity
{
    QString computer;
    QString machine;
    QString boot;
    QString user;
    qint64 process = 0;
    QString started;
};

// Never destroyed: the holds' keeper may still write a record as the program ends.
const ProgramIdentity &thisProgram()
{
    static const auto *identity = [] {
        auto *p = new ProgramIdentity;
        p->computer = QSysInfo::machineHostName();
        p->machine = QString::fromLatin1(QSysInfo::machineUniqueId());
        p->boot = QString::fromLatin1(QSysInfo::bootUniqueId());
        passwd entry = {};
        passwd *found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
            p->user = QString::fromLocal8Bit(found->pw_name);
        else
            p->user = QString::number(::geteuid());
        p->process = ::getpid();
        p->started = processStart(p->process);
        return p;
    }();
    return *identity;
}

// This program's record: `alive` counts its writes, so that others see it change while the
// program runs; "since" stays the first write's and comes last, so that a record read whole
// ends with it.
QByteArray recordOfThisProgram(const QByteArray &since, quint64 alive)
{
    const ProgramIdentity &p = thisProgram();
    const auto line = [](const char *key, const QString &value) {
        QString v = value;
        v.replace(u'\n', u' ').replace(u'\r', u' ');
        return QByteArray(key) + '=' + v.toUtf8() + '\n';
    };
    return line("computer", p.computer) + line("machine", p.machine) + line("boot", p.boot) +
           line("user", p.user) + line("process", QString::number(p.process)) +
           line("started", p.started) + line("alive", QString::number(alive)) + "since=" + since +
           '\n';
}

struct UseRecord
{
    CompanyHolder holder;
    QString machine;
    QString boot;
    QString started;
    bool complete = false;
};

UseRecord parseRecord(const QByteArray &bytes)
{
    UseRecord r;
    r.holder.recorded = bytes;
    for (const QByteArray &line : bytes.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1)).trimmed();
        if (key == "computer")
            r.holder.computer = shownField(value);
        else if (key == "machine")
            r.machine = value;
        else if (key == "boot")
            r.boot = value;
        else if (key == "user")
            r.holder.user = shownField(value);
        else if (key == "process")
            r.holder.process = value.toLongLong();
        else if (key == "started")
            r.started = value;
        else if (key == "since") {
            r.holder.since = QDateTime::fromString(value, Qt::ISODate);
            r.complete = bytes.endsWith('\n'); // the last line: the record is written whole
        }
    }
    // One longer than a record can be is never complete.
    r.complete = r.complete && bytes.size() <= RecordBytesAtMost;
    const ProgramIdentity &p = thisProgram();
    r.holder.thisComputer =
        !r.holder.computer.isEmpty() && r.holder.computer == p.computer && r.machine == p.machine;
    return r;
}

// The holder's fields for the error log: the program's own, bounded and printable, never the
// record's bytes as they stand.
QString loggedHolder(const QString &record, const CompanyHolder &h)
{
    return record + u": computer="_s + h.computer + u", user="_s + h.user + u", process="_s +
           QString::number(h.process) + u", since="_s + h.since.toString(Qt::ISODate);
}

enum class Life { Runs, Ended, Unknown };

// What the record's own fields tell of its program: it runs or has ended where that can be
// known on this computer; Unknown where only watching it can tell.
Life lifeByFields(const UseRecord &r)
{
    if (!r.holder.thisComputer)
        return Life::Unknown;
    // A record cut short by the computer's stop, its boot line written whole (a line after it
    // begun), is of a program that has ended as surely as a whole one.
    const bool bootWhole = r.complete || !r.holder.user.isEmpty();
    if (bootWhole && r.boot != thisProgram().boot)
        return Life::Ended;
    if (!r.complete)
        return Life::Unknown;
    if (r.holder.process <= 0 || (::kill(pid_t(r.holder.process), 0) != 0 && errno == ESRCH))
        return Life::Ended;
    const QString started = processStart(r.holder.process);
    return started.isEmpty() || r.started.isEmpty() || started == r.started ? Life::Runs
                                                                            : Life::Ended;
}

// Watches what `sample` reads for up to WatchMs: true as soon as it changes from `first`.
template <typename Sample, typename Value>
bool changesWhileWatched(const Sample &sample, const Value &first)
{
    const QDeadlineTimer watch(WatchMs);
    while (!watch.hasExpired()) {
        QThread::msleep(100);
        if (sample() != first)
            return true;
    }
    return false;
}

// The life of the program of the record `bytes` at `path`: its fields, else whether the record
// changes while watched (a running program writes it anew every LifeInterval). A record never
// written whole that stays so is of a program killed as it wrote it.
Life lifeOfRecord(const QByteArray &path, const QByteArray &bytes)
{
    const UseRecord r = parseRecord(bytes);
    if (const Life known = lifeByFields(r); known != Life::Unknown)
        return known;
    if (changesWhileWatched([&path] { return recordBytes(path); }, bytes))
        return Life::Runs;
    return r.complete ? Life::Unknown : Life::Ended;
}

// ---- the log of the computer that holds the folder

// What the share shows of that computer's log beside the real file: the times and sizes of its
// "-shm" and "-wal" (links not followed); empty while there is no "-shm". A program in WAL
// always has its index file; a log without one was copied or folded in alone, and is no one's.
QByteArray localLogSign(const QString &real)
{
    QByteArray sign;
    for (const char *side : {"-shm", "-wal"}) {
        struct stat st = {};
        if (::lstat((QFile::encodeName(real) + side).constData(), &st) != 0) {
            if (sign.isEmpty())
                return sign;
            continue;
        }
        sign += QByteArray(side) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
                QByteArray::number(qint64(st.st_mtim.tv_nsec)) + '/' +
                QByteArray::number(qint64(st.st_size)) + ';';
    }
    return sign;
}

// ---- the holds of this process, and their keeper

// The records this process holds, by record path: how many holds, how many of them exclusive,
// and what it last wrote; and the local files whose log it keeps showing life. Never destroyed:
// holds of process-wide databases may go after the statics, and the keeper runs to the end.
struct RecordHold
{
    int holders = 0;
    int exclusive = 0;
    QByteArray content;
    QByteArray since;
    quint64 alive = 0;
    mode_t rights = 0600;
    gid_t group = gid_t(-1);
    // Found taken over by another program (or gone), with what stood there then.
    bool lost = false;
    QByteArray lostTo;
};
struct HoldTable
{
    std::mutex mutex;
    std::map<QString, RecordHold> records;
    std::map<QString, int> signs;
    bool keeperRuns = false;
    std::condition_variable wake;
    // Takes of this process one at a time: they watch for seconds without the table.
    std::mutex takes;
};

HoldTable &holdTable()
{
    static auto *table = new HoldTable;
    return *table;
}

// Writes the record anew with its next count, through a new file renamed over it, so that a
// reader never meets half a record. Called with the table locked; a record that no longer
// reads as this program wrote it is marked lost and left as it is.
void refreshRecord(const QString &record, RecordHold &hold)
{
    const QByteArray path = QFile::encodeName(record);
    const RecordFile standing = readRecordFile(path);
    if (standing.state != RecordFile::Found || standing.bytes != hold.content) {
        if (standing.state == RecordFile::Unreadable)
            return; // a network that did not answer this time
        hold.lost = true;
        hold.lostTo = standing.bytes;
        return;
    }
    const QByteArray next = recordOfThisProgram(hold.since, hold.alive + 1);
    const QByteArray fresh = path + ".new-" + QByteArray::number(qint64(::getpid())) + '-' +
                             QByteArray::number(hold.alive + 1);
    const int fd = openPlainFile(fresh, O_WRONLY | O_CREAT | O_EXCL, hold.rights);
    if (fd < 0)
        return;
    if (hold.group != gid_t(-1) && ::fchown(fd, uid_t(-1), hold.group) != 0) {
        // not in that group: the owner's rights still let the others read who holds it
    }
    ::fchmod(fd, hold.rights);
    const int error = writeWhole(fd, next.constData(), next.size());
    if (::close(fd) != 0 || error != 0 || ::rename(fresh.constData(), path.constData()) != 0) {
        ::unlink(fresh.constData());
        return;
    }
    hold.alive += 1;
    hold.content = next;
}

void keepHolds()
{
    HoldTable &table = holdTable();
    std::unique_lock guard(table.mutex);
    for (;;) {
        table.wake.wait_for(guard, std::chrono::milliseconds(CompanyLock::LifeIntervalMs));
        if (table.records.empty() && table.signs.empty()) {
            table.keeperRuns = false;
            return;
        }
        for (auto &[record, hold] : table.records)
            if (!hold.lost)
                refreshRecord(record, hold);
        // The log's index file, touched by name: a descriptor of it closed here would drop
        // SQLite's locks on it in this process.
        for (const auto &[real, count] : table.signs)
            ::utimensat(AT_FDCWD, (QFile::encodeName(real) + "-shm").constData(), nullptr,
                        AT_SYMLINK_NOFOLLOW);
    }
}

// Called with the table locked, after a hold was added.
void keepRunning(HoldTable &table)
{
    if (table.keeperRuns)
        return;
    table.keeperRuns = true;
    std::thread(keepHolds).detach();
}

// Removes the record when it still reads `expected`, else leaves it standing. One that reads
// otherwise is not touched at all; one that does is set aside under a name of this process's
// own first, so that a record another program made in between is never the one removed: read
// again there, it is put back (by a link, or where the file system has none by its name, unless
// a newer one stands).
void removeRecordIf(const QString &record, const QByteArray &expected)
{
    const QByteArray from = QFile::encodeName(record);
    if (const RecordFile standing = readRecordFile(from);
        standing.state != RecordFile::Found || standing.bytes != expected)
        return;
    const QString aside = record + u".old-"_s + QString::number(::getpid()) + u'-' +
                          QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray to = QFile::encodeName(aside);
    if (::rename(from.constData(), to.constData()) != 0)
        return;
    if (recordBytes(to) != expected && ::link(to.constData(), from.constData()) != 0 &&
        errno != EEXIST && !QFileInfo::exists(record)) {
        ::rename(to.constData(), from.constData());
        return;
    }
    ::unlink(to.constData());
}

QString holderSentence(const CompanyHolder &h)
{
    const QString computer = h.computer.isEmpty() ? u"(nepoznato)"_s : h.computer;
    const QString user = h.user.isEmpty() ? u"(nepoznat)"_s : h.user;
    QString text = u"na računalu "_s + computer + u" (korisnik "_s + user;
    if (h.since.isValid())
        text += u", od "_s + h.since.toString(u"dd.MM.yyyy. u hh:mm"_s);
    return text + u')';
}

Failure heldFailure(const QString &databaseFile, const QString &record, const CompanyHolder &h)
{
    return Failure{CompanyLock::heldText(databaseFile, h), loggedHolder(record, h),
                   CompanyLock::BusyNumber};
}

Failure recordFailure(const QString &record, int error)
{
    if (error == EMLINK)
        return Failure{notPlainFileText(record), record + u": not a plain file of one link"_s,
                       error};
    return Failure{recordText(record), record + u": "_s + systemWords(error), error};
}

// A holder that may have ended: the caller may ask (mayHaveEnded given), else it is busy.
Failure mayHaveEndedFailure(Failure busy, const CompanyHolder &h, CompanyHolder *mayHaveEnded)
{
    if (!mayHaveEnded)
        return busy;
    *mayHaveEnded = h;
    busy.number = CompanyLock::MayHaveEndedNumber;
    return busy;
}

// What a use record of another program found standing at a take means: none when it was taken
// away (a holder that has ended, or the one `seen` that the user gave up), so the take tries
// again; else the refusal. A holder that may have ended is asked about by a shared take that
// can ask (mayHaveEnded), and refuses any other.
std::optional<Failure> refusalOfStanding(const QString &databaseFile, const QString &record,
                                         const QByteArray &bytes, CompanyLock::Mode mode,
                                         const CompanyHolder *seen, CompanyHolder *mayHaveEnded)
{
    if (seen && !seen->folderComputer && bytes == seen->recorded) {
        removeRecordIf(record, bytes);
        return std::nullopt;
    }
    const Life life = lifeOfRecord(QFile::encodeName(record), bytes);
    if (life == Life::Ended) {
        removeRecordIf(record, bytes);
        return std::nullopt;
    }
    const Failure busy = heldFailure(databaseFile, record, parseRecord(bytes).holder);
    if (life == Life::Unknown && mode == CompanyLock::Mode::Shared)
        return mayHaveEndedFailure(busy, parseRecord(bytes).holder, mayHaveEnded);
    return busy;
}

// The check of a take on a local folder, before anything of the file is read: a use record
// beside it names a program that holds it through the network (or one that may have, asked
// about), unless it is known to have ended or is `seen`, which is then taken away.
Status checkRecordOfOthers(const QString &databaseFile, const QString &record,
                           CompanyLock::Mode mode, const CompanyHolder *seen,
                           CompanyHolder *mayHaveEnded)
{
    const QByteArray path = QFile::encodeName(record);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const RecordFile standing = readRecordFile(path);
        if (standing.state == RecordFile::None)
            return {};
        if (standing.state != RecordFile::Found)
            return recordFailure(record, standing.error);
        if (std::optional<Failure> refused =
                refusalOfStanding(databaseFile, record, standing.bytes, mode, seen, mayHaveEnded))
            return *refused;
    }
    return Failure{recordText(record), record + u": made anew by others while checked"_s, EEXIST};
}

// Makes this program's use record, or counts one more hold of it. A record standing there is
// of another program, which refuses the take unless it is known to have ended or is `seen`.
Status takeRecord(const QString &databaseFile, const QString &record, CompanyLock::Mode mode,
                  mode_t rights, gid_t group, const CompanyHolder *seen,
                  CompanyHolder *mayHaveEnded)
{
    const bool exclusive = mode == CompanyLock::Mode::Exclusive;
    HoldTable &table = holdTable();
    {
        const std::lock_guard guard(table.mutex);
        if (auto found = table.records.find(record); found != table.records.end()) {
            // Another connection of this program: as the lock file would, an exclusive hold
            // and any other exclude each other. One another program took over is no hold.
            if (found->second.lost)
                return heldFailure(databaseFile, record, parseRecord(found->second.lostTo).holder);
            if (exclusive || found->second.exclusive > 0)
                return Failure{CompanyLock::busyText(), record, CompanyLock::BusyNumber};
            ++found->second.holders;
            return {};
        }
    }
    const QByteArray path = QFile::encodeName(record);
    const QByteArray since = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    const QByteArray content = recordOfThisProgram(since, 0);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = openPlainFile(path, O_WRONLY | O_CREAT | O_EXCL, rights);
        if (fd >= 0) {
            if (group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) {
                // not in that group: the owner's rights still let the others read who holds it
            }
            ::fchmod(fd, rights);
            int error = writeWhole(fd, content.constData(), content.size());
            if (error == 0 && ::fsync(fd) != 0)
                error = errno;
            ::close(fd);
            if (error != 0) {
                ::unlink(path.constData());
                return recordFailure(record, error);
            }
            const std::lock_guard guard(table.mutex);
            table.records[record] =
                RecordHold{1, exclusive ? 1 : 0, content, since, 0, rights, group, false, {}};
            keepRunning(table);
            return {};
        }
        const int error = errno;
        if (error != EEXIST)
            return recordFailure(record, error);
        const RecordFile standing = readRecordFile(path);
        if (standing.state == RecordFile::None)
            continue; // removed in between
        if (standing.state != RecordFile::Found)
            return recordFailure(record, standing.error);
        if (std::optional<Failure> refused =
                refusalOfStanding(databaseFile, record, standing.bytes, mode, seen, mayHaveEnded))
            return *refused;
    }
    return Failure{recordText(record), record + u": made anew by others while taken over"_s,
                   EEXIST};
}

void releaseRecord(const QString &record, bool exclusive)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.records.find(record);
    if (found == table.records.end())
        return;
    RecordHold &hold = found->second;
    --hold.holders;
    if (exclusive)
        --hold.exclusive;
    if (hold.holders > 0)
        return;
    const QByteArray content = hold.content;
    const bool lost = hold.lost;
    table.records.erase(found);
    // One another program took over stays its new holder's.
    if (!lost)
        removeRecordIf(record, content);
}

void shareRecord(const QString &record)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    if (const auto found = table.records.find(record); found != table.records.end())
        --found->second.exclusive;
}

bool holdsRecord(const QString &record)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    return table.records.count(record) > 0;
}

// The check of a network take after its record is made: the computer that holds the folder
// has the file open in WAL, or left its log there. One that shows life, or any log for an
// exclusive take, refuses it; one that stays unchanged while watched may have been left.
Status checkFolderComputer(const QString &databaseFile, const QString &real, CompanyLock::Mode mode,
                           const CompanyHolder *seen, CompanyHolder *mayHaveEnded, bool *leftLog)
{
    const QByteArray sign = localLogSign(real);
    if (sign.isEmpty())
        return {};
    if (seen && seen->folderComputer) {
        *leftLog = true;
        return {};
    }
    const Failure busy{CompanyLock::folderComputerText(databaseFile),
                       real + u": log of the folder's computer: "_s + QString::fromLatin1(sign),
                       CompanyLock::BusyNumber};
    if (mode == CompanyLock::Mode::Exclusive ||
        changesWhileWatched([&real] { return localLogSign(real); }, sign))
        return busy;
    CompanyHolder h;
    h.folderComputer = true;
    return mayHaveEndedFailure(busy, h, mayHaveEnded);
}

} // namespace

CompanyLock::~CompanyLock()
{
    release();
}

CompanyLock::CompanyLock(CompanyLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_mode(other.m_mode)
    , m_record(std::exchange(other.m_record, QString()))
    , m_signed(std::exchange(other.m_signed, QString()))
    , m_real(std::exchange(other.m_real, QString()))
    , m_leftLog(std::exchange(other.m_leftLog, false))
{}

CompanyLock &CompanyLock::operator=(CompanyLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_mode = other.m_mode;
        m_record = std::exchange(other.m_record, QString());
        m_signed = std::exchange(other.m_signed, QString());
        m_real = std::exchange(other.m_real, QString());
        m_leftLog = std::exchange(other.m_leftLog, false);
    }
    return *this;
}

QString CompanyLock::lockFilePath(const QString &databaseFile)
{
    return realFilePath(databaseFile) + u".lock"_s;
}

QString CompanyLock::recordFilePath(const QString &databaseFile)
{
    return realFilePath(databaseFile) + u".inuse"_s;
}

bool CompanyLock::onNetworkFileSystem(const QString &databaseFile)
{
    struct statfs fs = {};
    const QByteArray folder = QFile::encodeName(QFileInfo(realFilePath(databaseFile)).path());
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    const auto type = quint32(fs.f_type);
    for (const quint32 network : NetworkFileSystems)
        if (type == network)
            return true;
    return false;
}

QString CompanyLock::busyText()
{
    return u"Bazu podataka upravo drži isključivo otvorenom drugi korisnik (vraćanje kopije ili "
           "održavanje baze). Pokušajte ponovo kad ta operacija završi."_s;
}

QString CompanyLock::heldText(const QString &databaseFile, const CompanyHolder &holder)
{
    return u"Bazu podataka "_s + QDir::toNativeSeparators(databaseFile) +
           u" upravo koristi program "_s + holderSentence(holder) +
           u". Bazu podataka u mrežnoj mapi u isto vrijeme može koristiti samo jedan program; "
           u"za rad više računala u isto vrijeme firma treba biti na serveru baze podataka."_s;
}

QString CompanyLock::folderComputerText(const QString &databaseFile)
{
    return u"Bazu podataka "_s + QDir::toNativeSeparators(databaseFile) +
           u" upravo koristi program na računalu na kojem je folder firme. Bazu podataka u "
           u"mrežnoj mapi u isto vrijeme može koristiti samo jedan program; za rad više računala "
           u"u isto vrijeme firma treba biti na serveru baze podataka."_s;
}

QString CompanyLock::takeOverQuestion(const QString &databaseFile, const CompanyHolder &holder)
{
    const QString who = holder.folderComputer
                            ? u"program na računalu na kojem je folder firme (uz nju stoji "
                              u"njegov dnevnik izmjena)"_s
                            : u"program "_s + holderSentence(holder);
    return u"Bazu podataka "_s + QDir::toNativeSeparators(databaseFile) + u" drži otvorenom "_s +
           who +
           u", koji se ne javlja.\r\nPreuzmite je samo ako taj program više ne radi s ovom "
           u"firmom (računalo je ugašeno ili je program prekinut): ako još radi, nakon "
           u"preuzimanja više ništa ne sprema, a ono što je njegov korisnik upisao, a nije "
           u"spremio, bit će izgubljeno.\r\nPreuzeti bazu podataka?"_s;
}

namespace {

QString takerName(const CompanyHolder &by)
{
    return by.computer.isEmpty() && by.user.isEmpty() ? u"drugi program"_s
                                                      : u"program "_s + holderSentence(by);
}

} // namespace

QString CompanyLock::takenOverSaveText(const QString &databaseFile, const CompanyHolder &by)
{
    return u"Promjena nije spremljena: bazu podataka "_s + QDir::toNativeSeparators(databaseFile) +
           u" u međuvremenu je preuzeo "_s + takerName(by) + u'.';
}

QString CompanyLock::takenOverText(const QString &databaseFile, const CompanyHolder &by)
{
    return u"Bazu podataka "_s + QDir::toNativeSeparators(databaseFile) +
           u" u međuvremenu je preuzeo "_s + takerName(by) +
           u". Ovaj program u nju više ništa ne sprema, pa se firma zatvara."_s;
}

std::optional<CompanyHolder> CompanyLock::holder(const QString &databaseFile)
{
    const RecordFile r = readRecordFile(QFile::encodeName(recordFilePath(databaseFile)));
    if (r.state != RecordFile::Found)
        return std::nullopt;
    return parseRecord(r.bytes).holder;
}

Result<CompanyLock> CompanyLock::take(const QString &databaseFile, Mode mode,
                                      CompanyHolder *mayHaveEnded)
{
    return takeLock(databaseFile, mode, nullptr, mayHaveEnded);
}

Result<CompanyLock> CompanyLock::takeOver(const QString &databaseFile, Mode mode,
                                          const CompanyHolder &seen)
{
    return takeLock(databaseFile, mode, &seen, nullptr);
}

Result<CompanyLock> CompanyLock::takeLock(const QString &databaseFile, Mode mode,
                                          const CompanyHolder *seen, CompanyHolder *mayHaveEnded)
{
    const QString real = realFilePath(databaseFile);
    struct stat guarded = {};
    const bool known = ::stat(QFile::encodeName(real).constData(), &guarded) == 0;
    const mode_t rights = known ? (guarded.st_mode & 0666) : 0600;
    const gid_t group = known ? guarded.st_gid : gid_t(-1);
    const QString lockFile = real + u".lock"_s;
    const QString record = real + u".inuse"_s;

    CompanyLock lock;
    lock.m_mode = mode;
    lock.m_real = real;
    lock.m_fd = openLockFile(lockFile, rights, group);
    if (lock.m_fd < 0) {
        const int error = errno;
        if (error == EMLINK)
            return Failure{notPlainFileText(lockFile),
                           lockFile + u": not a plain file of one link"_s, error};
        return Failure{lockFileText(lockFile), lockFile + u": "_s + systemWords(error), error};
    }
    int locked = -1;
    do
        locked = ::flock(lock.m_fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    const int error = locked != 0 ? errno : 0;
    bool alone = onNetworkFileSystem(real);
    if (locked != 0) {
        if (error == EWOULDBLOCK)
            return Failure{busyText(), lockFile, BusyNumber};
        if (!takesNoLocks(error))
            return Failure{lockFileText(lockFile), lockFile + u": "_s + systemWords(error), error};
        // No locks at all: the use record alone keeps the others out.
        ::close(std::exchange(lock.m_fd, -1));
        alone = true;
    }
    const std::lock_guard takes(holdTable().takes);
    if (!alone) {
        // The computer that holds the folder: nothing of the file is read or written while a
        // program holds it through the network.
        if (Status free = checkRecordOfOthers(databaseFile, record, mode, seen, mayHaveEnded);
            !free)
            return free.failure();
        return lock;
    }
    if (Status recorded = takeRecord(databaseFile, record, mode, rights, group, seen, mayHaveEnded);
        !recorded)
        return recorded.failure();
    lock.m_record = record;
    // The record stands before the other kind's sign is looked for: of two takes at the same
    // moment, one sees the other's.
    if (Status free =
            checkFolderComputer(databaseFile, real, mode, seen, mayHaveEnded, &lock.m_leftLog);
        !free)
        return free.failure(); // the record goes with `lock`
    return lock;
}

Status CompanyLock::otherKindHolds(const QString &databaseFile)
{
    const QString real = realFilePath(databaseFile);
    const QString record = real + u".inuse"_s;
    if (holdsRecord(record)) {
        if (const QByteArray sign = localLogSign(real); !sign.isEmpty())
            return Failure{folderComputerText(databaseFile),
                           real + u": log of the folder's computer: "_s + QString::fromLatin1(sign),
                           BusyNumber};
        return {};
    }
    const RecordFile standing = readRecordFile(QFile::encodeName(record));
    if (standing.state == RecordFile::None)
        return {};
    if (standing.state != RecordFile::Found)
        return recordFailure(record, standing.error);
    const UseRecord r = parseRecord(standing.bytes);
    if (lifeByFields(r) == Life::Ended)
        return {};
    return heldFailure(databaseFile, record, r.holder);
}

bool CompanyLock::stillHolds(const QString &record)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.records.find(record);
    if (found == table.records.end())
        return false;
    RecordHold &hold = found->second;
    if (hold.lost)
        return false;
    const RecordFile standing = readRecordFile(QFile::encodeName(record));
    if (standing.state == RecordFile::Found && standing.bytes == hold.content)
        return true;
    // Unreadable counts too: a write this program cannot show to be its own is not made.
    if (standing.state != RecordFile::Unreadable) {
        hold.lost = true;
        hold.lostTo = standing.bytes;
    }
    return false;
}

std::optional<CompanyHolder> CompanyLock::takenOverBy(const QString &record)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.records.find(record);
    if (found == table.records.end() || !found->second.lost)
        return std::nullopt;
    return parseRecord(found->second.lostTo).holder;
}

void CompanyLock::removeLeftLog()
{
    if (!m_leftLog || m_real.isEmpty())
        return;
    // Folded into the file by now: the index of a log that no longer is.
    ::unlink((QFile::encodeName(m_real) + "-shm").constData());
    m_leftLog = false;
}

Status CompanyLock::confirmLocalUse()
{
    if (alone() || m_real.isEmpty() || !m_signed.isEmpty())
        return {};
    HoldTable &table = holdTable();
    {
        const std::lock_guard guard(table.mutex);
        ++table.signs[m_real];
        keepRunning(table);
    }
    m_signed = m_real;
    const QString record = m_real + u".inuse"_s;
    const RecordFile standing = readRecordFile(QFile::encodeName(record));
    if (standing.state == RecordFile::None)
        return {};
    Failure refused = standing.state == RecordFile::Found
                          ? heldFailure(m_real, record, parseRecord(standing.bytes).holder)
                          : recordFailure(record, standing.error);
    if (standing.state == RecordFile::Found) {
        const UseRecord r = parseRecord(standing.bytes);
        if (r.complete && lifeByFields(r) == Life::Ended) {
            removeRecordIf(record, standing.bytes);
            return {};
        }
    }
    return refused;
}

Status CompanyLock::shareAgain(const QString &databaseFile)
{
    const QString lockFile = lockFilePath(databaseFile);
    if (!held())
        return Failure{lockFileText(lockFile), lockFile + u": not held"_s};
    if (m_mode == Mode::Shared)
        return {};
    if (m_fd >= 0) {
        int locked = -1;
        do
            locked = ::flock(m_fd, LOCK_SH | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            return Failure{lockFileText(lockFile), lockFile + u": "_s + systemWords(error), error};
        }
    }
    if (!m_record.isEmpty())
        shareRecord(m_record);
    m_mode = Mode::Shared;
    return {};
}

void CompanyLock::release()
{
    if (!m_signed.isEmpty()) {
        HoldTable &table = holdTable();
        const std::lock_guard guard(table.mutex);
        if (auto found = table.signs.find(m_signed);
            found != table.signs.end() && --found->second <= 0)
            table.signs.erase(found);
        m_signed.clear();
    }
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor of the open file lets the lock go
    m_fd = -1;
    if (!m_record.isEmpty())
        releaseRecord(std::exchange(m_record, QString()), m_mode == Mode::Exclusive);
    m_leftLog = false;
}

Result<int> otherSessionsOnCatalog(SyLibClsDataBase &db, const QString &catalog)
{
    QSqlDatabase &connection = db.Connection();
    PostgresRows::closeCountingLink(connection);
    // The server ends a session a little after its program has closed it (the counting link
    // just closed, a tool that has just finished): a session still listed is given a moment
    // to go before it counts as another user.
    const QDeadlineTimer patience(std::chrono::seconds(2));
    for (;;) {
        SqlStatement q(connection);
        // The catalog opens by its lower-case name (SyLibClsDataBase), so it is listed so.
        if (!q.prepare(u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? AND "
                       "pid <> pg_backend_pid()"_s))
            return q.failure(u"Provjera korisnika baze podataka nije uspjela!"_s);
        q.addBindValue(catalog.toLower());
        if (!q.exec() || !q.next())
            return q.failure(u"Provjera korisnika baze podataka nije uspjela!"_s);
        const int others = q.value(0).toInt();
        if (others == 0 || patience.hasExpired())
            return others;
        q.finish();
        QThread::msleep(50);
    }
}

} // namespace zorvu::core
