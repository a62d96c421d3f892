#include "companylock.h"

#include "heldfiles.h"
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
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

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
           u" nije moguće napraviti, pa baza podataka nije otvorena. Provjerite prava pristupa "
           u"folderu firme."_s;
}

QString notPlainFileText(const QString &path)
{
    return u"Datoteka "_s + QDir::toNativeSeparators(path) +
           u" nije obična datoteka (poveznica, mapa, cijev, uređaj ili datoteka s više imena), pa "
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

// A record expected to stand (this program's own, or one about to be removed), read to see that
// it still does: a network folder may miss a file for a moment while it is renamed over (the
// records are, as they are written anew), so one not found is read again a few times before it
// counts as gone.
RecordFile readOwnRecord(const QByteArray &path)
{
    RecordFile r = readRecordFile(path);
    for (int again = 0; again < 10 && r.state == RecordFile::None; ++again) {
        QThread::msleep(20);
        r = readRecordFile(path);
    }
    return r;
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

// ---- the log of the computer that holds the folder

// What the share shows of that computer's log beside the real file: the identity, time and
// size of its "-shm" and "-wal" (links not followed), asked of the file server itself rather
// than of what this computer keeps of them; empty while there is no "-shm". A program in WAL
// always has its index file; a log without one was copied or folded in alone, and is no one's.
QByteArray localLogSign(const QString &real)
{
    QByteArray sign;
    for (const char *side : {"-shm", "-wal"}) {
        struct statx st = {};
        if (::statx(AT_FDCWD, (QFile::encodeName(real) + side).constData(),
                    AT_SYMLINK_NOFOLLOW | AT_STATX_FORCE_SYNC, STATX_INO | STATX_MTIME | STATX_SIZE,
                    &st) != 0) {
            if (sign.isEmpty())
                return sign;
            continue;
        }
        sign += QByteArray(side) + ':' + QByteArray::number(quint64(st.stx_ino)) + '@' +
                QByteArray::number(qint64(st.stx_mtime.tv_sec)) + '.' +
                QByteArray::number(qint64(st.stx_mtime.tv_nsec)) + '/' +
                QByteArray::number(quint64(st.stx_size)) + ';';
    }
    return sign;
}

// The database file a use record or log index stands beside.
QString realOfRecord(const QString &record)
{
    return record.chopped(int(sizeof ".inuse") - 1);
}

// ---- the holds of this process, and their keeper

// The records this process holds, by record path: how many holds, how many of them exclusive,
// and what it wrote. Never destroyed: holds of process-wide databases may go after the
// statics, and the keeper runs to the end.
struct RecordHold
{
    int holders = 0;
    int exclusive = 0;
    // Made by a take over the network (else by the folder's own computer for a step that has
    // no connection open meanwhile).
    bool network = true;
    // What it last wrote.
    QByteArray content;
    QByteArray since;
    quint64 alive = 0;
    mode_t rights = 0600;
    gid_t group = gid_t(-1);
    // Found taken over by another program (or gone), with what stood there then.
    bool lost = false;
    QByteArray lostTo;
};

// A local file this process has open in WAL: the index file of its log, as the connection
// opened it, shows the network that this computer uses the file.
struct SignHold
{
    QString real;
    dev_t device = 0;
    ino_t inode = 0;
    // Its index gone or another: a program over the network took the file over (the record
    // that stood there then).
    bool lost = false;
    QByteArray lostTo;
};

struct HoldTable
{
    // The tables; never held across a file's reading or writing.
    std::mutex mutex;
    // A record's refresh against its release, taken before `mutex`.
    std::mutex refreshing;
    // Takes of this process one at a time: they watch for seconds without the tables.
    std::mutex takes;
    std::map<QString, RecordHold> records;
    // By hold: each connection's own, so that one taken over stays so.
    std::map<QString, SignHold> signs;
    quint64 signsMade = 0;
    bool keeperRuns = false;
    // The keeper sees the files as the thread that started it does: a thread of this process
    // that took a hold in a mount namespace of its own has the keeper started anew there.
    quint64 keeperGeneration = 0;
    ino_t keeperNamespace = 0;
    std::condition_variable wake;
};

HoldTable &holdTable()
{
    static auto *table = new HoldTable;
    return *table;
}

// A record without its count of writes: what stays the same while its program holds the file.
QByteArray withoutBeat(const QByteArray &bytes)
{
    QByteArray kept;
    for (const QByteArray &line : bytes.split('\n'))
        if (!line.startsWith("alive="))
            kept += line + '\n';
    return kept;
}

// Whether `bytes` is a record this hold wrote, at any count: a network folder may show a reader
// one written a few writes ago for a while after it was replaced.
bool writtenByThisProgram(const RecordHold &hold, const QByteArray &bytes)
{
    return !bytes.isEmpty() && withoutBeat(bytes) == withoutBeat(hold.content);
}

QByteArray randomSuffix()
{
    return QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

// Writes the record anew with its next count, through a new file of a name no one can guess
// renamed over it, so that a reader never meets half a record. A record that no longer reads
// as this program wrote it is marked lost and left as it is. Called with `refreshing` held.
void refreshRecord(HoldTable &table, const QString &record)
{
    QByteArray since;
    quint64 alive = 0;
    mode_t rights = 0600;
    gid_t group = gid_t(-1);
    {
        const std::lock_guard guard(table.mutex);
        const auto found = table.records.find(record);
        if (found == table.records.end() || found->second.lost)
            return;
        since = found->second.since;
        alive = found->second.alive;
        rights = found->second.rights;
        group = found->second.group;
    }
    const QByteArray path = QFile::encodeName(record);
    const RecordFile standing = readOwnRecord(path);
    if (standing.state == RecordFile::Unreadable)
        return; // a network that did not answer this time
    const QByteArray next = recordOfThisProgram(since, alive + 1);
    {
        const std::lock_guard guard(table.mutex);
        RecordHold &hold = table.records[record];
        if (standing.state != RecordFile::Found || !writtenByThisProgram(hold, standing.bytes)) {
            hold.lost = true;
            hold.lostTo = standing.bytes;
            return;
        }
    }
    const QByteArray fresh = path + ".new-" + randomSuffix();
    bool written = false;
    if (const int fd = openPlainFile(fresh, O_WRONLY | O_CREAT | O_EXCL, rights); fd >= 0) {
        if (group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) {
            // not in that group: the owner's rights still let the others read who holds it
        }
        ::fchmod(fd, rights);
        const int error = writeWhole(fd, next.constData(), next.size());
        written =
            ::close(fd) == 0 && error == 0 && ::rename(fresh.constData(), path.constData()) == 0;
        if (!written)
            ::unlink(fresh.constData());
    }
    const std::lock_guard guard(table.mutex);
    RecordHold &hold = table.records[record];
    if (written) {
        hold.content = next;
        hold.alive = alive + 1;
    }
}

void keepHolds(quint64 generation)
{
    HoldTable &table = holdTable();
    for (;;) {
        std::vector<QString> records;
        std::vector<QString> signs;
        {
            std::unique_lock guard(table.mutex);
            table.wake.wait_for(guard, std::chrono::milliseconds(CompanyLock::LifeIntervalMs));
            if (generation != table.keeperGeneration)
                return;
            if (table.records.empty() && table.signs.empty()) {
                table.keeperRuns = false;
                return;
            }
            for (const auto &[record, hold] : table.records)
                if (!hold.lost)
                    records.push_back(record);
            for (const auto &[key, sign] : table.signs)
                if (!sign.lost && std::find(signs.begin(), signs.end(), sign.real) == signs.end())
                    signs.push_back(sign.real);
        }
        for (const QString &record : records) {
            const std::lock_guard refreshing(table.refreshing);
            refreshRecord(table, record);
        }
        // The log's index file, touched by name: a descriptor of it closed here would drop
        // SQLite's locks on it in this process.
        for (const QString &real : signs)
            ::utimensat(AT_FDCWD, (QFile::encodeName(real) + "-shm").constData(), nullptr,
                        AT_SYMLINK_NOFOLLOW);
    }
}

ino_t mountNamespace()
{
    struct stat st = {};
    return ::stat("/proc/thread-self/ns/mnt", &st) == 0 ? st.st_ino : 0;
}

// Called with the table locked, after a hold was added.
void keepRunning(HoldTable &table)
{
    const ino_t here = mountNamespace();
    if (table.keeperRuns && here == table.keeperNamespace)
        return;
    table.keeperRuns = true;
    table.keeperNamespace = here;
    std::thread(keepHolds, ++table.keeperGeneration).detach();
}

// Removes the record when it still reads `expected` (at any count of its writes), else leaves it
// standing. One that reads
// otherwise is not touched at all; one that does is set aside under a name of this process's
// own first, so that a record another program made in between is never the one removed: read
// again there, it is put back (by a link, or where the file system has none by its name, unless
// a newer one stands).
void removeRecordIf(const QString &record, const QByteArray &expected)
{
    const QByteArray from = QFile::encodeName(record);
    const auto expectedHere = [&expected](const QByteArray &bytes) {
        return !bytes.isEmpty() ? withoutBeat(bytes) == withoutBeat(expected) : expected.isEmpty();
    };
    if (const RecordFile standing = readOwnRecord(from);
        standing.state != RecordFile::Found || !expectedHere(standing.bytes))
        return;
    const QByteArray to = from + ".old-" + randomSuffix();
    if (::rename(from.constData(), to.constData()) != 0)
        return;
    if (!expectedHere(recordBytes(to)) && ::link(to.constData(), from.constData()) != 0 &&
        errno != EEXIST && !QFileInfo::exists(record)) {
        ::rename(to.constData(), from.constData());
        return;
    }
    ::unlink(to.constData());
}

QString holderSentence(const CompanyHolder &h)
{
    if (h.folderComputer)
        return u"na računalu na kojem je folder firme"_s;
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
// again; else the refusal. Only a shared take that may ask watches a whole record of another
// computer for a sign of life (any other take is refused by it whatever it shows); one never
// written whole is watched by every take, and taken away when it stays so.
std::optional<Failure> refusalOfStanding(const QString &databaseFile, const QString &record,
                                         const QByteArray &bytes, CompanyLock::Mode mode,
                                         const CompanyHolder *seen, CompanyHolder *mayHaveEnded)
{
    if (seen && !seen->folderComputer && bytes == seen->recorded) {
        removeRecordIf(record, bytes);
        return std::nullopt;
    }
    const UseRecord r = parseRecord(bytes);
    Life life = lifeByFields(r);
    const bool mayAsk = mode == CompanyLock::Mode::Shared && mayHaveEnded;
    if (life == Life::Unknown && (!r.complete || mayAsk)) {
        const QByteArray path = QFile::encodeName(record);
        if (changesWhileWatched([&path] { return recordBytes(path); }, bytes))
            life = Life::Runs;
        else if (!r.complete)
            life = Life::Ended;
    }
    if (life == Life::Ended) {
        removeRecordIf(record, bytes);
        return std::nullopt;
    }
    const Failure busy = heldFailure(databaseFile, record, r.holder);
    if (life == Life::Unknown && mayAsk)
        return mayHaveEndedFailure(busy, r.holder, mayHaveEnded);
    return busy;
}

// The check of a shared take on a local folder, before anything of the file is read: a use
// record beside it names a program that holds it through the network (or one that may have,
// asked about), unless it is known to have ended or is `seen`, which is then taken away.
Status checkRecordOfOthers(const QString &databaseFile, const QString &record,
                           const CompanyHolder *seen, CompanyHolder *mayHaveEnded)
{
    const QByteArray path = QFile::encodeName(record);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const RecordFile standing = readRecordFile(path);
        if (standing.state == RecordFile::None)
            return {};
        if (standing.state != RecordFile::Found)
            return recordFailure(record, standing.error);
        if (std::optional<Failure> refused =
                refusalOfStanding(databaseFile, record, standing.bytes, CompanyLock::Mode::Shared,
                                  seen, mayHaveEnded))
            return *refused;
    }
    return Failure{recordText(record), record + u": made anew by others while checked"_s, EEXIST};
}

// The second look of a local take, once its sign stands: any record of another program but one
// of this computer's that has ended refuses it (a program over the network took it meanwhile).
// Records this process holds itself (a step's, handed over) are its own.
Status checkNoRecordSince(const QString &databaseFile, const QString &record)
{
    const RecordFile standing = readRecordFile(QFile::encodeName(record));
    if (standing.state == RecordFile::None)
        return {};
    if (standing.state != RecordFile::Found)
        return recordFailure(record, standing.error);
    {
        HoldTable &table = holdTable();
        const std::lock_guard guard(table.mutex);
        if (const auto found = table.records.find(record);
            found != table.records.end() && writtenByThisProgram(found->second, standing.bytes))
            return {};
    }
    const UseRecord r = parseRecord(standing.bytes);
    if (r.complete && lifeByFields(r) == Life::Ended) {
        removeRecordIf(record, standing.bytes);
        return {};
    }
    return heldFailure(databaseFile, record, r.holder);
}

// Makes this program's use record, or counts one more hold of it. A record standing there is
// of another program, which refuses the take unless it is known to have ended or is `seen`.
Status takeRecord(const QString &databaseFile, const QString &record, CompanyLock::Mode mode,
                  bool network, mode_t rights, gid_t group, const CompanyHolder *seen,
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
            RecordHold &hold = table.records[record];
            hold = RecordHold{};
            hold.holders = 1;
            hold.exclusive = exclusive ? 1 : 0;
            hold.network = network;
            hold.content = content;
            hold.since = since;
            hold.rights = rights;
            hold.group = group;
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
    const std::lock_guard refreshing(table.refreshing);
    QByteArray content;
    {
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
        // One another program took over stays its new holder's.
        if (!hold.lost)
            content = hold.content;
        table.records.erase(found);
    }
    if (!content.isEmpty())
        removeRecordIf(record, content);
}

void shareRecord(const QString &record)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    if (const auto found = table.records.find(record); found != table.records.end())
        --found->second.exclusive;
}

// Whether this process holds the record, and made it over the network.
std::optional<bool> heldRecordIsNetwork(const QString &record)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.records.find(record);
    if (found == table.records.end())
        return std::nullopt;
    return found->second.network;
}

// The sign a local shared take makes before it looks for a record again: the index file of the
// file's log, made empty where there is none (SQLite takes it as its own as the connection
// opens). `made` tells whether this take made it.
Status makeLocalSign(const QString &real, mode_t rights, gid_t group, bool *made)
{
    const QByteArray index = QFile::encodeName(real) + "-shm";
    *made = false;
    const int fd = openPlainFile(index, O_RDWR | O_CREAT | O_EXCL, rights);
    if (fd >= 0) {
        if (group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) {
            // a group this user is not in: the rights still let the owner's group in
        }
        ::fchmod(fd, rights);
        // Closed at once: no connection of this process has it open yet, so no lock goes.
        ::close(fd);
        *made = true;
        return {};
    }
    const int error = errno;
    struct stat st = {};
    if (error == EEXIST && ::lstat(index.constData(), &st) == 0 && S_ISREG(st.st_mode))
        return {};
    const QString shown = QFile::decodeName(index);
    if (error == EEXIST || error == EMLINK)
        return Failure{notPlainFileText(shown), shown + u": not a plain file"_s, EMLINK};
    return Failure{lockFileText(shown), shown + u": "_s + systemWords(error), error};
}

// Takes away the index file a refused local take made, unless a connection has taken it as its
// own meanwhile (SQLite's connections hold a read lock on its byte 128 while open; a lock of the
// open file description, tried here, never touches this process's own locks).
void removeUnusedSign(const QString &real)
{
    const QByteArray index = QFile::encodeName(real) + "-shm";
    // A descriptor of it closed here would drop the locks a connection of this process holds on
    // it: one this process has open is in use.
    if (openInThisProcess(QFile::decodeName(index)))
        return;
    const int fd = openPlainFile(index, O_RDWR);
    if (fd < 0)
        return;
    struct flock unused = {};
    unused.l_type = F_WRLCK;
    unused.l_whence = SEEK_SET;
    unused.l_start = 128;
    unused.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &unused) == 0)
        ::unlink(index.constData());
    ::close(fd);
}

// The check of a network take after its record is made: the computer that holds the folder
// has the file open in WAL, or left its log there. One that shows life, or any log for an
// exclusive take, refuses it; one that stays unchanged while watched may have been left. A log
// the user gave up (`seen`, still as it was then) has its index taken away here, before the
// opening folds the log in, so that the folder's program, should it still run, stores nothing
// more.
Status checkFolderComputer(const QString &databaseFile, const QString &real, CompanyLock::Mode mode,
                           const CompanyHolder *seen, CompanyHolder *mayHaveEnded)
{
    QByteArray sign = localLogSign(real);
    if (sign.isEmpty())
        return {};
    const Failure busy{CompanyLock::folderComputerText(databaseFile),
                       real + u": log of the folder's computer: "_s + QString::fromLatin1(sign),
                       CompanyLock::BusyNumber};
    if (seen && seen->folderComputer) {
        if (sign != seen->recorded)
            return busy;
        ::unlink((QFile::encodeName(real) + "-shm").constData());
        return {};
    }
    if (mode == CompanyLock::Mode::Exclusive)
        return busy;
    const QDeadlineTimer watch(WatchMs);
    while (!watch.hasExpired()) {
        QThread::msleep(100);
        const QByteArray now = localLogSign(real);
        if (now.isEmpty())
            return {}; // a take of that computer's that did not go on
        if (now != sign)
            return busy;
    }
    CompanyHolder h;
    h.folderComputer = true;
    h.recorded = sign;
    return mayHaveEndedFailure(busy, h, mayHaveEnded);
}

std::function<void(const QString &)> &signMadeHook()
{
    static auto *hook = new std::function<void(const QString &)>;
    return *hook;
}

QString takerName(const CompanyHolder &by)
{
    return by.computer.isEmpty() && by.user.isEmpty() && !by.folderComputer
               ? u"drugi program"_s
               : u"program "_s + holderSentence(by);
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
    , m_network(std::exchange(other.m_network, false))
    , m_madeSign(std::exchange(other.m_madeSign, false))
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
        m_network = std::exchange(other.m_network, false);
        m_madeSign = std::exchange(other.m_madeSign, false);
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
    CompanyHolder folder;
    folder.folderComputer = true;
    return heldText(databaseFile, folder);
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

QString CompanyLock::loggedText(const CompanyHolder &holder)
{
    return loggedHolder(holder.folderComputer ? u"(the folder's computer)"_s : QString(), holder);
}

void CompanyLock::setSignMadeHook(std::function<void(const QString &real)> hook)
{
    signMadeHook() = std::move(hook);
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
    bool network = onNetworkFileSystem(real);
    if (locked != 0) {
        if (error == EWOULDBLOCK)
            return Failure{busyText(), lockFile, BusyNumber};
        if (!takesNoLocks(error))
            return Failure{lockFileText(lockFile), lockFile + u": "_s + systemWords(error), error};
        // No locks at all: the use record alone keeps the others out.
        ::close(std::exchange(lock.m_fd, -1));
        network = true;
    }
    const std::lock_guard takes(holdTable().takes);
    if (!network && mode == Mode::Exclusive) {
        // A step that needs the file alone has no connection open for a while, so no log shows
        // the network that this computer uses the file: a record of its own does, until the
        // step's connection is open again (shareAgain).
        if (Status recorded =
                takeRecord(databaseFile, record, mode, false, rights, group, seen, nullptr);
            !recorded)
            return recorded.failure();
        lock.m_record = record;
        return lock;
    }
    if (!network) {
        // The computer that holds the folder: nothing of the file is read or written while a
        // program holds it through the network. Its own sign stands before it looks again, so
        // that of a network take at the same moment and this one, one sees the other's.
        if (Status free = checkRecordOfOthers(databaseFile, record, seen, mayHaveEnded); !free)
            return free.failure();
        bool made = false;
        if (Status signed_ = makeLocalSign(real, rights, group, &made); !signed_)
            return signed_.failure();
        if (signMadeHook())
            signMadeHook()(real);
        if (Status free = checkNoRecordSince(databaseFile, record); !free) {
            if (made)
                removeUnusedSign(real);
            return free.failure();
        }
        lock.m_madeSign = made;
        return lock;
    }
    if (Status recorded =
            takeRecord(databaseFile, record, mode, true, rights, group, seen, mayHaveEnded);
        !recorded)
        return recorded.failure();
    lock.m_record = record;
    lock.m_network = true;
    // The record stands before the other kind's sign is looked for: of two takes at the same
    // moment, one sees the other's.
    if (Status free = checkFolderComputer(databaseFile, real, mode, seen, mayHaveEnded); !free)
        return free.failure(); // the record goes with `lock`
    return lock;
}

Status CompanyLock::otherKindHolds(const QString &databaseFile)
{
    const QString real = realFilePath(databaseFile);
    const QString record = real + u".inuse"_s;
    if (const std::optional<bool> network = heldRecordIsNetwork(record)) {
        // This program's own record: over the network, the folder's computer shows itself by
        // its log; made by that computer, the record keeps the network out by itself.
        if (const QByteArray sign = localLogSign(real); *network && !sign.isEmpty())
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
    {
        const std::lock_guard guard(table.mutex);
        const auto found = table.records.find(record);
        if (found == table.records.end() || found->second.lost)
            return false;
    }
    const RecordFile standing = readOwnRecord(QFile::encodeName(record));
    const std::lock_guard guard(table.mutex);
    const auto found = table.records.find(record);
    if (found == table.records.end() || found->second.lost)
        return false;
    RecordHold &hold = found->second;
    if (standing.state == RecordFile::Found && writtenByThisProgram(hold, standing.bytes))
        return true;
    // Unreadable counts too: a write this program cannot show to be its own is not made.
    if (standing.state != RecordFile::Unreadable) {
        hold.lost = true;
        hold.lostTo = standing.bytes;
    }
    return false;
}

bool CompanyLock::stillHoldsLocally(const QString &sign)
{
    HoldTable &table = holdTable();
    QString real;
    dev_t device = 0;
    ino_t inode = 0;
    {
        const std::lock_guard guard(table.mutex);
        const auto found = table.signs.find(sign);
        if (found == table.signs.end())
            return true;
        if (found->second.lost)
            return false;
        real = found->second.real;
        device = found->second.device;
        inode = found->second.inode;
    }
    struct stat st = {};
    if (::lstat((QFile::encodeName(real) + "-shm").constData(), &st) == 0 && st.st_dev == device &&
        st.st_ino == inode)
        return true;
    // Its log's index gone or made anew while the connection has it open: a program over the
    // network took the file over and folded the log in.
    const RecordFile taker = readRecordFile(QFile::encodeName(real + u".inuse"_s));
    const std::lock_guard guard(table.mutex);
    if (const auto found = table.signs.find(sign); found != table.signs.end()) {
        found->second.lost = true;
        found->second.lostTo = taker.state == RecordFile::Found ? taker.bytes : QByteArray();
    }
    return false;
}

std::optional<CompanyHolder> CompanyLock::takenOverBy(const QString &record)
{
    HoldTable &table = holdTable();
    QByteArray lostTo;
    {
        const std::lock_guard guard(table.mutex);
        const auto found = table.records.find(record);
        if (found == table.records.end() || !found->second.lost)
            return std::nullopt;
        lostTo = found->second.lostTo;
    }
    CompanyHolder by = parseRecord(lostTo).holder;
    // A record taken away, with the log of the folder's computer beside the file now: that
    // computer took the file.
    by.folderComputer = lostTo.isEmpty() && !localLogSign(realOfRecord(record)).isEmpty();
    return by;
}

std::optional<CompanyHolder> CompanyLock::takenOverLocallyBy(const QString &sign)
{
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.signs.find(sign);
    if (found == table.signs.end() || !found->second.lost)
        return std::nullopt;
    return parseRecord(found->second.lostTo).holder;
}

Status CompanyLock::watchLocalUse(bool inWal)
{
    if (m_network || m_real.isEmpty() || !m_signed.isEmpty())
        return {};
    struct stat st = {};
    const bool indexed = ::lstat((QFile::encodeName(m_real) + "-shm").constData(), &st) == 0;
    HoldTable &table = holdTable();
    {
        const std::lock_guard guard(table.mutex);
        m_signed = m_real + u'\n' + QString::number(++table.signsMade);
        table.signs[m_signed] =
            SignHold{m_real, indexed ? st.st_dev : 0, indexed ? st.st_ino : 0, false, {}};
        keepRunning(table);
    }
    // A connection that did not take the index as its own (in the rollback journal) leaves
    // none; one in WAL has it open, and SQLite takes it away at the last close.
    if (std::exchange(m_madeSign, false) && !inWal)
        ::unlink((QFile::encodeName(m_real) + "-shm").constData());
    // A network opening that came in between this take's looks and its connection.
    return checkNoRecordSince(m_real, m_real + u".inuse"_s);
}

void CompanyLock::forgetLocalUse()
{
    if (m_signed.isEmpty())
        return;
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    table.signs.erase(std::exchange(m_signed, QString()));
}

bool CompanyLock::lostLocally() const
{
    if (m_signed.isEmpty())
        return false;
    HoldTable &table = holdTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.signs.find(m_signed);
    return found != table.signs.end() && found->second.lost;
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
    if (!m_record.isEmpty() && !m_network) {
        // The connection is open in WAL again: its log shows the network the file is in use.
        releaseRecord(std::exchange(m_record, QString()), true);
    } else if (!m_record.isEmpty()) {
        shareRecord(m_record);
    }
    m_mode = Mode::Shared;
    return {};
}

void CompanyLock::release()
{
    forgetLocalUse();
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor of the open file lets the lock go
    m_fd = -1;
    if (!m_record.isEmpty())
        releaseRecord(std::exchange(m_record, QString()), m_mode == Mode::Exclusive);
    // A sign made for an opening that did not go on.
    if (std::exchange(m_madeSign, false))
        removeUnusedSign(m_real);
    m_network = false;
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
