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

#include <map>
#include <mutex>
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

// The lock file, made with the rights and group of the database file it guards. A lock file
// this user owns with other rights or another group (made by an earlier version, or before the
// file's own were changed) gets them too. Opened for reading alone where writing is not
// allowed: flock takes either.
int openLockFile(const QString &lockFile, mode_t rights, gid_t group)
{
    const QByteArray path = QFile::encodeName(lockFile);
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, rights);
        if (fd >= 0) {
            if (group != gid_t(-1) && ::fchown(fd, uid_t(-1), group) != 0) {
                // a group this user is not in: the rights still let the owner's group in
            }
            ::fchmod(fd, rights); // past the umask
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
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

// A small file's bytes, at most RecordBytesAtMost of them; none when it cannot be read.
QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(RecordBytesAtMost) : QByteArray();
}

QString readLine(const QString &file)
{
    return QString::fromUtf8(fileBytes(file)).trimmed();
}

// The start of a process in clock ticks after boot (field 22 of its stat): with the boot, it
// tells a process from a later one given the same number.
QString processStart(qint64 process)
{
    const QByteArray stat = readLine(u"/proc/"_s + QString::number(process) + u"/stat"_s).toUtf8();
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

const ProgramIdentity &thisProgram()
{
    static const ProgramIdentity identity = [] {
        ProgramIdentity p;
        p.computer = QSysInfo::machineHostName();
        p.machine = QString::fromLatin1(QSysInfo::machineUniqueId());
        p.boot = QString::fromLatin1(QSysInfo::bootUniqueId());
        passwd entry = {};
        passwd *found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
            p.user = QString::fromLocal8Bit(found->pw_name);
        else
            p.user = QString::number(::geteuid());
        p.process = ::getpid();
        p.started = processStart(p.process);
        return p;
    }();
    return identity;
}

QByteArray recordOfThisProgram()
{
    const ProgramIdentity &p = thisProgram();
    const auto line = [](const char *key, const QString &value) {
        QString v = value;
        v.replace(u'\n', u' ').replace(u'\r', u' ');
        return QByteArray(key) + '=' + v.toUtf8() + '\n';
    };
    return line("computer", p.computer) + line("machine", p.machine) + line("boot", p.boot) +
           line("user", p.user) + line("process", QString::number(p.process)) +
           line("started", p.started) +
           line("since", QDateTime::currentDateTime().toString(Qt::ISODate));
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
            r.holder.computer = value;
        else if (key == "machine")
            r.machine = value;
        else if (key == "boot")
            r.boot = value;
        else if (key == "user")
            r.holder.user = value;
        else if (key == "process")
            r.holder.process = value.toLongLong();
        else if (key == "started")
            r.started = value;
        else if (key == "since") {
            r.holder.since = QDateTime::fromString(value, Qt::ISODate);
            r.complete = bytes.endsWith('\n'); // the last line: the record is written whole
        }
    }
    const ProgramIdentity &p = thisProgram();
    r.holder.thisComputer =
        !r.holder.computer.isEmpty() && r.holder.computer == p.computer && r.machine == p.machine;
    return r;
}

// The record beside the file, read again for a moment while its maker still writes it; none
// when there is none.
std::optional<UseRecord> readRecord(const QString &record)
{
    for (int attempt = 0;; ++attempt) {
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        // One longer than a record can be is never complete: its holder counts as running.
        const QByteArray bytes = f.read(RecordBytesAtMost + 1);
        UseRecord r = parseRecord(bytes);
        r.complete = r.complete && bytes.size() <= RecordBytesAtMost;
        if (r.complete || attempt == 20)
            return r;
        QThread::msleep(10);
    }
}

// False only where the record's program is sure to have ended: it was made on this computer
// since its last start by a process that no longer runs (or whose number another took).
bool recordedProgramRuns(const UseRecord &r)
{
    if (!r.holder.thisComputer)
        return true;
    // A record cut short by the computer's stop, its boot line written whole (a line after it
    // begun), is of a program that has ended as surely as a whole one.
    const bool bootWhole = r.complete || !r.holder.user.isEmpty();
    if (bootWhole && r.boot != thisProgram().boot)
        return false;
    if (!r.complete)
        return true;
    if (r.holder.process <= 0 || (::kill(pid_t(r.holder.process), 0) != 0 && errno == ESRCH))
        return false;
    const QString started = processStart(r.holder.process);
    return started.isEmpty() || r.started.isEmpty() || started == r.started;
}

// Removes the record when it still reads `expected`, else leaves it standing. One that reads
// otherwise is not touched at all; one that does is set aside under a name of this process's
// own first, so that a record another program made in between is never the one removed: read
// again there, it is put back (by a link, or where the file system has none by its name, unless
// a newer one stands).
void removeRecordIf(const QString &record, const QByteArray &expected)
{
    if (fileBytes(record) != expected)
        return;
    const QString aside = record + u".old-"_s + QString::number(::getpid()) + u'-' +
                          QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray from = QFile::encodeName(record);
    const QByteArray to = QFile::encodeName(aside);
    if (::rename(from.constData(), to.constData()) != 0)
        return;
    if (fileBytes(aside) != expected && ::link(to.constData(), from.constData()) != 0 &&
        errno != EEXIST && !QFileInfo::exists(record)) {
        ::rename(to.constData(), from.constData());
        return;
    }
    ::unlink(to.constData());
}

// The records this process holds, by record path: how many holds, how many of them exclusive,
// and what it wrote. Never destroyed: holds of process-wide databases may go after the statics.
struct RecordHold
{
    int holders = 0;
    int exclusive = 0;
    QByteArray content;
};
struct RecordTable
{
    std::mutex mutex;
    std::map<QString, RecordHold> holds;
};

RecordTable &recordTable()
{
    static auto *table = new RecordTable;
    return *table;
}

Status takeRecord(const QString &databaseFile, const QString &record, CompanyLock::Mode mode,
                  mode_t rights, gid_t group, const CompanyHolder *seen)
{
    const bool exclusive = mode == CompanyLock::Mode::Exclusive;
    RecordTable &table = recordTable();
    const std::lock_guard guard(table.mutex);
    if (auto found = table.holds.find(record);
        found != table.holds.end() && found->second.holders > 0) {
        // Another connection of this program: as the lock file would, an exclusive hold and
        // any other exclude each other.
        if (exclusive || found->second.exclusive > 0)
            return Failure{CompanyLock::busyText(), record, CompanyLock::BusyNumber};
        ++found->second.holders;
        return {};
    }
    const QByteArray path = QFile::encodeName(record);
    const QByteArray content = recordOfThisProgram();
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, rights);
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
                return Failure{recordText(record), record + u": "_s + systemWords(error), error};
            }
            table.holds[record] = RecordHold{1, exclusive ? 1 : 0, content};
            return {};
        }
        const int error = errno;
        if (error != EEXIST)
            return Failure{recordText(record), record + u": "_s + systemWords(error), error};
        const std::optional<UseRecord> standing = readRecord(record);
        if (!standing)
            continue; // removed in between
        const bool takenOver = seen && standing->holder.recorded == seen->recorded;
        if (!takenOver && recordedProgramRuns(*standing))
            return Failure{CompanyLock::heldText(databaseFile, standing->holder),
                           record + u": "_s +
                               QString::fromUtf8(standing->holder.recorded).simplified(),
                           CompanyLock::BusyNumber};
        removeRecordIf(record, standing->holder.recorded);
    }
    return Failure{recordText(record), record + u": made anew by others while taken over"_s,
                   EEXIST};
}

void releaseRecord(const QString &record, bool exclusive)
{
    RecordTable &table = recordTable();
    const std::lock_guard guard(table.mutex);
    const auto found = table.holds.find(record);
    if (found == table.holds.end())
        return;
    RecordHold &hold = found->second;
    --hold.holders;
    if (exclusive)
        --hold.exclusive;
    if (hold.holders > 0)
        return;
    const QByteArray content = hold.content;
    table.holds.erase(found);
    // One another program took over stays its new holder's.
    removeRecordIf(record, content);
}

void shareRecord(const QString &record)
{
    RecordTable &table = recordTable();
    const std::lock_guard guard(table.mutex);
    if (const auto found = table.holds.find(record); found != table.holds.end())
        --found->second.exclusive;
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

} // namespace

CompanyLock::~CompanyLock()
{
    release();
}

CompanyLock::CompanyLock(CompanyLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_mode(other.m_mode)
    , m_record(std::exchange(other.m_record, QString()))
{}

CompanyLock &CompanyLock::operator=(CompanyLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_mode = other.m_mode;
        m_record = std::exchange(other.m_record, QString());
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

QString CompanyLock::takeOverQuestion(const QString &databaseFile, const CompanyHolder &holder)
{
    return u"Bazu podataka "_s + QDir::toNativeSeparators(databaseFile) +
           u" drži otvorenom program "_s + holderSentence(holder) +
           u".\r\nPreuzmite je samo ako taj program više ne radi s ovom firmom (računalo je "
           u"ugašeno ili je program prekinut): izmjene koje bi on još spremio mogle bi se "
           u"izgubiti.\r\nPreuzeti bazu podataka?"_s;
}

std::optional<CompanyHolder> CompanyLock::holder(const QString &databaseFile)
{
    if (std::optional<UseRecord> r = readRecord(recordFilePath(databaseFile)))
        return r->holder;
    return std::nullopt;
}

Result<CompanyLock> CompanyLock::take(const QString &databaseFile, Mode mode)
{
    return takeLock(databaseFile, mode, nullptr);
}

Result<CompanyLock> CompanyLock::takeOver(const QString &databaseFile, Mode mode,
                                          const CompanyHolder &seen)
{
    return takeLock(databaseFile, mode, &seen);
}

Result<CompanyLock> CompanyLock::takeLock(const QString &databaseFile, Mode mode,
                                          const CompanyHolder *seen)
{
    const QString real = realFilePath(databaseFile);
    struct stat guarded = {};
    const bool known = ::stat(QFile::encodeName(real).constData(), &guarded) == 0;
    const mode_t rights = known ? (guarded.st_mode & 0666) : 0600;
    const gid_t group = known ? guarded.st_gid : gid_t(-1);
    const QString lockFile = real + u".lock"_s;

    CompanyLock lock;
    lock.m_mode = mode;
    lock.m_fd = openLockFile(lockFile, rights, group);
    if (lock.m_fd < 0) {
        const int error = errno;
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
    if (alone) {
        const QString record = real + u".inuse"_s;
        if (Status recorded = takeRecord(databaseFile, record, mode, rights, group, seen);
            !recorded)
            return recorded.failure();
        lock.m_record = record;
    }
    return lock;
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
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor of the open file lets the lock go
    m_fd = -1;
    if (!m_record.isEmpty())
        releaseRecord(std::exchange(m_record, QString()), m_mode == Mode::Exclusive);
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
