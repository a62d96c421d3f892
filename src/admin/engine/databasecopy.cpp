#include "databasecopy.h"

#include "companydata.h"

#include <schema/engine/tableregistry.h>

#include <core/engine/companylock.h>
#include <core/engine/identifiers.h>
#include <core/engine/sqliterows.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <QCollator>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QtEndian>
#include <QUrl>
#include <QUuid>

#include <zip.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

QString &toolFolder()
{
    static QString folder;
    return folder;
}

// What sets the names of a run's own files apart from any a user gives: a mark no user picks
// and a random part of a fixed length and alphabet. Only names of exactly this form are ever
// cleared as a run's leftovers; a user's "Arhiva.zip-2" or "ugovor.bck-1" is never one.
const QString RunNameMark = u".zorvu-"_s;
constexpr int RunNameRandomLength = core::RunTagLength; // lower-case hexadecimal digits

MaintenanceStepHook &stepHook()
{
    static MaintenanceStepHook hook;
    return hook;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Takes the exclusive flock of an open file or folder without waiting.
bool lockAlone(int fd)
{
    int locked = -1;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

// Whether `path` still names the file or folder open as `fd`: a clearing of leftovers that
// came between its creation and its lock would have removed it.
bool namesDescriptor(const QString &path, int fd)
{
    struct stat named = {};
    struct stat open = {};
    return ::lstat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

core::Failure fileFailure(const QString &detail, int errorNumber = 0)
{
    return core::Failure{QString(), detail, errorNumber};
}

// The failure of a system call on `path` that just failed, its error number kept.
core::Failure systemFailure(const QString &path)
{
    const int error = errno;
    return fileFailure(path + u": "_s + systemError(error), error);
}

// What reading a source nobody vouches for may cost: a settings row holds no value near a
// megabyte, and a company's tables and its row are read in a fraction of the processor time
// allowed (SourceProcessorTime: ten years of a company's tables in a few hundred milliseconds).
constexpr int SourceValueBytes = 1 << 20;

// SQLite's result codes (their low byte) of a file that could not be read or opened, and of a
// full disk.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteNotADatabase = 26;

int sqliteCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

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
        done += read;
    }
    *got = done;
    return 0;
}

// Reads `count` bytes at `at` of the open file `fd` whole; the error number of a failure (EIO
// for a file that ends before them).
int readWhole(int fd, unsigned char *to, qint64 count, off_t at)
{
    qint64 got = 0;
    if (const int error = readUpTo(fd, to, count, at, &got); error != 0)
        return error;
    return got == count ? 0 : EIO;
}

// A SQLite connection of its own to a file, removed when it goes: read-write, or read-only to
// a file taken as unchanging (SQLite neither locks it nor reads or makes a log beside it; a
// read-only connection to a file in write-ahead-log mode would leave its log files behind).
enum class FileAccess { ReadWrite, InPlace };
class FileConnection
{
public:
    FileConnection(const QString &file, FileAccess access)
        : m_name(u"zorvu-check-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        switch (access) {
        case FileAccess::ReadWrite:
            db.setDatabaseName(file);
            db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=0"_s);
            break;
        case FileAccess::InPlace:
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())
                                   .toString(QUrl::FullyEncoded) +
                               u"?immutable=1"_s);
            db.setConnectOptions(
                u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"_s);
            break;
        }
        m_open = db.open();
        m_error = db.lastError();
    }
    ~FileConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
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

// Whether `name` (in any case) names one of the program's tables: the base name of a table
// definition, alone or followed by a year.
bool namesProgramTable(const QString &name)
{
    static const QSet<QString> bases = [] {
        QSet<QString> names;
        for (const schema::TableDefinition &definition :
             schema::TableRegistry::instance().definitions())
            names.insert(definition.baseName.toUpper());
        return names;
    }();
    const QString upper = name.toUpper();
    if (bases.contains(upper))
        return true;
    static const QRegularExpression withYear(u"^(.+)[0-9]{4}$"_s);
    const QRegularExpressionMatch m = withYear.match(upper);
    return m.hasMatch() && bases.contains(m.captured(1));
}

// VACUUM INTO the empty file `copy` (the name bound) from a connection of its own to the
// database `file`: a whole, compacted database holding every committed row of `file`. Where
// SQLite finds `file` damaged (a page it cannot read as it should be), *damaged says so.
core::Status vacuumFileInto(const QString &file, const QString &copy, bool *damaged = nullptr)
{
    const FileConnection source(file, FileAccess::ReadWrite);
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

} // namespace

QString unusedNameBeside(const QString &file, const QString &tag)
{
    const QFileInfo info(file);
    for (;;) {
        const QString random = core::newRunTag();
        const QString candidate =
            info.absolutePath() + u'/' + info.fileName() + RunNameMark + tag + u'-' + random;
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

core::Result<PartialFile> PartialFile::create(const QString &beside, const QString &tag)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = unusedNameBeside(beside, tag);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fileFailure(path + u": "_s + systemError(errno));
        }
        // Exactly owner-only whatever the umask left, before anything is written.
        if (::fchmod(fd, 0600) != 0 || !lockAlone(fd)) {
            const int error = errno;
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            return fileFailure(path + u": "_s + systemError(error));
        }
        if (!namesDescriptor(path, fd)) {
            ::close(fd);
            continue;
        }
        return PartialFile(path, fd);
    }
    return fileFailure(beside + u": no partial file could be made"_s);
}

PartialFile::PartialFile(QString path, int fd)
    : m_path(std::move(path))
    , m_fd(fd)
{}

PartialFile::PartialFile(PartialFile &&other) noexcept
    : m_path(std::exchange(other.m_path, QString()))
    , m_fd(std::exchange(other.m_fd, -1))
{}

PartialFile &PartialFile::operator=(PartialFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_path = std::exchange(other.m_path, QString());
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

PartialFile::~PartialFile()
{
    discard();
}

void PartialFile::discard()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_path.clear();
    m_fd = -1;
}

core::Status PartialFile::putInPlace(const QString &target)
{
    if (core::Status moved = replaceFile(m_path, target); !moved) {
        discard();
        return moved;
    }
    release();
    return {};
}

core::Status PartialFile::putInPlaceDurably(const QString &target)
{
    // By its path: a writer that made the file anew under that name (libzip does) left the
    // descriptor held here on the empty file it replaced.
    if (core::Status synced = syncToDisk(m_path); !synced) {
        discard();
        return synced;
    }
    if (core::Status moved = putInPlace(target); !moved)
        return moved;
    if (core::Status synced = syncToDisk(QFileInfo(target).absolutePath()); !synced) {
        // Not said done, so not left as if it were.
        ::unlink(QFile::encodeName(target).constData());
        return synced;
    }
    return {};
}

void PartialFile::release()
{
    m_path.clear();
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

WorkFolder::WorkFolder(const QString &beside)
    : m_dir(QFileInfo(beside).absolutePath() + u'/' + RunNameMark + u"backup-XXXXXX"_s)
{
    if (!m_dir.isValid())
        return;
    const int fd = ::open(QFile::encodeName(m_dir.path()).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && lockAlone(fd) && namesDescriptor(m_dir.path(), fd))
        m_fd = fd;
    else if (fd >= 0)
        ::close(fd);
}

QString WorkFolder::errorString() const
{
    return m_dir.isValid() ? m_dir.path() + u": not held"_s : m_dir.errorString();
}

WorkFolder::~WorkFolder()
{
    // The folder goes first (QTemporaryDir), while it is still held.
    m_dir.remove();
    if (m_fd >= 0)
        ::close(m_fd);
}

void removeLeftovers(const QString &folder, const QStringList &tags, bool workFolders)
{
    // `<name>.zorvu-<tag>-<random>` (unusedNameBeside), libzip's temporary file beside such a
    // partial (`<partial>.XXXXXX`, in newer versions with ".part" after it), SQLite's journal
    // and log files of one (a copy killed while SQLite wrote or read it), and the lock file and
    // use record of a connection to one (a year file killed while it was written).
    QStringList marked;
    for (const QString &tag : tags)
        marked << QRegularExpression::escape(RunNameMark + tag);
    const QRegularExpression partial(QRegularExpression::anchoredPattern(
        u"(.+(?:"_s + marked.join(u'|') + u")-[0-9a-f]{"_s + QString::number(RunNameRandomLength) +
        u"})(?:\\.[0-9A-Za-z]{6}(?:\\.part)?|-journal|-wal|-shm|\\.lock|\\.inuse)?"_s));
    const QRegularExpression work(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(RunNameMark) + u"backup-[0-9A-Za-z]{6}"_s));
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const auto heldElsewhere = [&](const QString &name, bool isFolder) {
        const int fd =
            ::open(QFile::encodeName(dir.filePath(name)).constData(),
                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (isFolder ? O_DIRECTORY : 0));
        if (fd < 0)
            return errno != ENOENT;
        const bool free = lockAlone(fd);
        ::close(fd);
        return !free;
    };
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                                    QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            if (workFolders && work.match(name).hasMatch() && !heldElsewhere(name, true))
                QDir(entry.absoluteFilePath()).removeRecursively();
            continue;
        }
        const QRegularExpressionMatch m = partial.match(name);
        if (!m.hasMatch())
            continue;
        // A partial goes once no run holds it; libzip's file beside it goes with it.
        if (!heldElsewhere(m.captured(1), false))
            QFile::remove(entry.absoluteFilePath());
    }
}

void setMaintenanceStepHook(MaintenanceStepHook hook)
{
    stepHook() = std::move(hook);
}

void reachMaintenanceStep(MaintenanceStep step, const QString &what)
{
    if (stepHook())
        stepHook()(step, what);
}

core::Status replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return fileFailure(from + u" -> "_s + to + u": "_s +
                           QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

bool openInThisProcess(const QString &file)
{
    struct stat named = {};
    if (::stat(QFile::encodeName(file).constData(), &named) != 0)
        return false;
    // The process's descriptors by their numbers, each asked what it holds (fstat opens
    // nothing).
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    const int own = ::dirfd(descriptors);
    bool held = false;
    while (const dirent *entry = ::readdir(descriptors)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == own)
            continue;
        struct stat open = {};
        if (::fstat(int(fd), &open) == 0 && open.st_dev == named.st_dev &&
            open.st_ino == named.st_ino) {
            held = true;
            break;
        }
    }
    ::closedir(descriptors);
    return held;
}

FileKind fileKind(const QString &file)
{
    if (openInThisProcess(file))
        return FileKind::OpenHere;
    // Not waiting on one that is no file (a pipe would keep the reading waiting for a writer).
    const Descriptor f{
        ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st = {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0)
        return FileKind::Unreadable;
    unsigned char bytes[16] = {};
    qint64 got = 0;
    // A file of sixteen bytes or more that gives fewer was not read.
    if (readUpTo(f.fd, bytes, sizeof bytes, 0, &got) != 0 ||
        (got < qint64(sizeof bytes) && st.st_size >= off_t(sizeof bytes)))
        return FileKind::Unreadable;
    const QByteArray head(reinterpret_cast<const char *>(bytes), qsizetype(got));
    if (head == QByteArray("SQLite format 3\0", 16))
        return FileKind::Database;
    if (head.startsWith("PGDMP"))
        return FileKind::ServerDump;
    for (const QByteArray &archive :
         {QByteArray("PK\x03\x04"), QByteArray("PK\x05\x06"), QByteArray("PK\x07\x08"),
          QByteArray("7z\xBC\xAF\x27\x1C"), QByteArray("\x1F\x8B")})
        if (head.startsWith(archive))
            return FileKind::Archive;
    return FileKind::Other;
}

QString unreadableSourceText(const QString &source)
{
    return u"Izvornu datoteku nije moguće pročitati:\r\n"_s + source;
}

QString sourceViewText(const QString &table)
{
    return u"Izvorna datoteka nije baza podataka ovog programa: umjesto tablice "_s + table +
           u" sadrži pogled (view)!"_s;
}

bool sameCompany(const CompanyIdentity &a, const CompanyIdentity &b)
{
    return a.name.simplified().compare(b.name.simplified(), Qt::CaseInsensitive) == 0 &&
           a.oib == b.oib;
}

core::Result<CompanyIdentity> companyIdentity(const QSqlDatabase &db)
{
    const auto cut = [](const QString &column) {
        return u"SUBSTR("_s + column + u", 1, "_s + QString::number(companyColumnWidth(column)) +
               u')';
    };
    core::SqlStatement q(db);
    q.setForwardOnly(true);
    // A database without the table, or without the columns, names no company.
    if (!q.prepare(u"SELECT "_s + cut(u"DCFG_FIRMA_NAZ"_s) + u", "_s + cut(u"DCFG_FIRMA_OIB"_s) +
                   u" FROM DCFG LIMIT 1"_s))
        return CompanyIdentity{};
    CompanyIdentity identity;
    if (q.exec() && q.next()) {
        identity.name = q.value(0).toString().trimmed();
        identity.oib = q.value(1).toString().trimmed();
    }
    if (q.lastError().isValid())
        return core::Failure{CompanyRowUnreadableText, q.errorText()};
    return identity;
}

bool holdsCompanyTables(const QStringList &tables)
{
    return tables.contains(u"SUSR"_s) && tables.contains(u"SCFG"_s) && tables.contains(u"DCFG"_s);
}

core::Result<DatabaseFileContents> readDatabaseFile(const QString &file)
{
    // A file the system could not read is said so, never as no database.
    const auto unreadable = [&](const QSqlError &error) {
        const int code = sqliteCode(error);
        return code == SqliteIoError || code == SqliteCantOpen;
    };
    const FileConnection source(file, FileAccess::InPlace);
    if (!source.open()) {
        const QString detail = file + u": "_s + source.error();
        if (unreadable(source.openError()))
            return core::Failure{unreadableSourceText(file), detail, EIO};
        return fileFailure(detail);
    }
    const core::SqliteBounds bounds(source.db(), SourceValueBytes, SourceProcessorTime,
                                    QDeadlineTimer(SourceReadingTime));
    // A statement stopped by a bound says so; any other failure is the file's.
    const auto failed = [&](const core::SqlStatement &q, const QString &otherwise) {
        const QString detail = file + u": "_s + q.errorText();
        if (bounds.timeReached())
            return core::Failure{SourceTimeText, detail};
        if (bounds.stopped(q.lastError()))
            return core::Failure{SourceValueTooLongText, detail};
        if (unreadable(q.lastError()))
            return core::Failure{unreadableSourceText(file), detail, EIO};
        return core::Failure{otherwise, detail};
    };
    DatabaseFileContents contents;
    {
        // Tables with rows of their own alone (a root page): the rows of a view, or of a
        // virtual table, are computed as they are read.
        core::SqlStatement tables(source.db());
        if (!tables.exec(u"SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0"_s))
            return failed(tables, QString());
        while (tables.next())
            contents.tables << tables.value(0).toString().toUpper();
        if (tables.lastError().isValid())
            return failed(tables, QString());
    }
    {
        // The program makes neither a generated column, computed as it is read (one function
        // call may take seconds on its own, which no bound stops midway), nor a trigger, run
        // as the program writes a row, nor an index over an expression or over some rows only,
        // computed for each row as it is written and as the restore's check of the copy reads
        // it: a file holding any of them anywhere is no company's. They are told from the
        // schema SQLite holds, none computed.
        core::SqlStatement computed(source.db());
        if (!computed.exec(
                u"SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'), "
                u"(SELECT COUNT(*) FROM sqlite_master AS t, pragma_table_xinfo(t.name) "
                u"AS c WHERE t.type = 'table' AND t.rootpage > 0 AND c.hidden IN (2, 3)), "
                u"(SELECT COUNT(*) FROM sqlite_master AS t, pragma_index_list(t.name) AS i "
                u"WHERE t.type = 'table' AND t.rootpage > 0 AND (i.partial OR EXISTS "
                u"(SELECT 1 FROM pragma_index_xinfo(i.name) AS k WHERE k.cid = -2)))"_s) ||
            !computed.next())
            return failed(computed, QString());
        const int triggers = computed.value(0).toInt();
        const int generated = computed.value(1).toInt();
        const int indexes = computed.value(2).toInt();
        if (triggers > 0 || generated > 0 || indexes > 0)
            return core::Failure{SourceComputedText,
                                 file + u": "_s + QString::number(triggers) + u" triggers, "_s +
                                     QString::number(generated) + u" generated columns, "_s +
                                     QString::number(indexes) +
                                     u" indexes over expressions or some rows"_s};
    }
    {
        // The program makes no views: one standing where a table of the program's belongs is
        // computed by every later reading of that table (without end, if so made). One of
        // another name is read by nothing of the program's and stays.
        core::SqlStatement views(source.db());
        if (!views.exec(u"SELECT name FROM sqlite_master WHERE type = 'view'"_s))
            return failed(views, QString());
        while (views.next())
            if (const QString name = views.value(0).toString(); namesProgramTable(name))
                return core::Failure{sourceViewText(name.toUpper()),
                                     file + u": a view in the place of the table "_s + name};
        if (views.lastError().isValid())
            return failed(views, QString());
    }
    if (!holdsCompanyTables(contents.tables))
        return contents;
    const core::Result<CompanyIdentity> company = companyIdentity(source.db());
    if (!company) {
        const QString detail = file + u": "_s + company.failure().detail;
        return core::Failure{bounds.timeReached() ? SourceTimeText : company.failure().userText,
                             detail};
    }
    contents.company = company.value();
    return contents;
}

QString writeAheadLogOf(const QString &file)
{
    const QString log = file + u"-wal"_s;
    struct stat st = {};
    if (::lstat(QFile::encodeName(log).constData(), &st) != 0)
        return QString();
    return S_ISREG(st.st_mode) && st.st_size == 0 ? QString() : log;
}

QString unreadableLogText(const QString &log)
{
    return u"Dnevnik izmjena izvorne datoteke nije moguće pročitati:\r\n"_s + log;
}

namespace {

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

// The head of a write-ahead log: its mark (the checksums' byte order in its last bit), the one
// format SQLite writes, and the sizes of the head and of a frame's own head.
constexpr quint32 LogMark = 0x377f0682;
constexpr quint32 LogFormat = 3007000;
constexpr qint64 LogHeadBytes = 32;
constexpr qint64 FrameHeadBytes = 24;

quint32 bigEndian32(const unsigned char *bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 |
           quint32(bytes[3]);
}

// The running checksums of a write-ahead log: each pair of 32-bit words (in the order the log's
// mark gives) added to the sums so far.
struct LogSums
{
    bool bigEndian = false;
    quint32 first = 0;
    quint32 second = 0;

    void add(const unsigned char *bytes, qint64 count)
    {
        for (qint64 at = 0; at + 8 <= count; at += 8) {
            const quint32 a = bigEndian ? qFromBigEndian<quint32>(bytes + at)
                                        : qFromLittleEndian<quint32>(bytes + at);
            const quint32 b = bigEndian ? qFromBigEndian<quint32>(bytes + at + 4)
                                        : qFromLittleEndian<quint32>(bytes + at + 4);
            first += a + second;
            second += b + first;
        }
    }
    bool match(const unsigned char *stored) const
    {
        return first == bigEndian32(stored) && second == bigEndian32(stored + 4);
    }
};

// The frames of a write-ahead log, read a megabyte's worth of whole frames at a time.
class LogFrames
{
public:
    LogFrames(int fd, qint64 pageSize)
        : m_fd(fd)
        , m_frameBytes(FrameHeadBytes + pageSize)
        , m_perRead(std::max<qint64>(1, (qint64(1) << 20) / m_frameBytes))
        , m_buffer(std::make_unique<unsigned char[]>(size_t(m_perRead * m_frameBytes)))
    {}
    qint64 perRead() const { return m_perRead; }
    // Loads the frames from `first` on (`count` of them, at most perRead()); 0 or an error number.
    int load(qint64 first, qint64 count)
    {
        return readWhole(m_fd, m_buffer.get(), count * m_frameBytes,
                         off_t(LogHeadBytes + first * m_frameBytes));
    }
    // The `i`-th frame loaded: its own head, then its page.
    const unsigned char *frame(qint64 i) const { return m_buffer.get() + i * m_frameBytes; }
    // The place of the `i`-th frame, to be read into.
    unsigned char *slot(qint64 i) { return m_buffer.get() + i * m_frameBytes; }

private:
    int m_fd;
    qint64 m_frameBytes;
    qint64 m_perRead;
    std::unique_ptr<unsigned char[]> m_buffer;
};

} // namespace

core::Result<PartialFile> foldedDatabaseCopy(const QString &file, const QString &beside,
                                             const QString &tag)
{
    const QString log = file + u"-wal"_s;
    const auto unreadable = [&](const QString &why) {
        return core::Failure{unreadableLogText(log), log + u": "_s + why};
    };
    // Closing a descriptor of a log this process holds open would drop the process's locks on
    // it: such a log is not read here.
    if (openInThisProcess(log))
        return fileFailure(log + u": held open by this process"_s);
    // The log is opened once: what is looked at is what is copied. Not waiting on one that is
    // no file (a pipe would keep the reading waiting for a writer).
    const Descriptor logFile{
        ::open(QFile::encodeName(log).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (logFile.fd < 0)
        return unreadable(systemError(errno));
    struct stat logStat = {};
    if (::fstat(logFile.fd, &logStat) != 0)
        return unreadable(systemError(errno));
    if (!S_ISREG(logStat.st_mode))
        return unreadable(u"not a file"_s);
    // The head: its mark, format, page size and sums.
    unsigned char head[LogHeadBytes] = {};
    qint64 headRead = 0;
    if (const int error = readUpTo(logFile.fd, head, LogHeadBytes, 0, &headRead); error != 0)
        return unreadable(systemError(error));
    const quint32 pageSize = bigEndian32(head + 8);
    LogSums sums{(bigEndian32(head) & 1) != 0};
    sums.add(head, LogHeadBytes - 8);
    if (headRead < LogHeadBytes || (bigEndian32(head) & ~1u) != LogMark ||
        bigEndian32(head + 4) != LogFormat || pageSize < 512 || pageSize > 65536 ||
        (pageSize & (pageSize - 1)) != 0 || !sums.match(head + LogHeadBytes - 8))
        return unreadable(u"no write-ahead log by its head"_s);

    core::Result<PartialFile> made = PartialFile::create(beside, tag);
    if (!made)
        return made.failure();
    PartialFile &copy = made.value();
    const QString copyLog = copy.path() + u"-wal"_s;
    // The log's copy goes with the partial, whatever happens.
    struct Side
    {
        QString path;
        ~Side() { ::unlink(QFile::encodeName(path).constData()); }
    } side{copyLog};
    if (core::Status copied = copyFileInto(file, copy); !copied)
        return copied.failure();
    struct stat mainStat = {};
    if (::fstat(copy.descriptor(), &mainStat) != 0)
        return systemFailure(copy.path());
    const Descriptor logCopy{::open(QFile::encodeName(copyLog).constData(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (logCopy.fd < 0 || ::fchmod(logCopy.fd, 0600) != 0)
        return systemFailure(copyLog);
    if (const int error =
            core::writeWhole(logCopy.fd, reinterpret_cast<const char *>(head), LogHeadBytes);
        error != 0)
        return fileFailure(copyLog + u": "_s + systemError(error), error);

    // The log is folded in here, not by SQLite: the log is nobody's to vouch for. Its frames
    // count as SQLite counts them: in order, each of the log's salt, of a page, and summed on
    // from the one before; the first that is not ends the log, and only what its last
    // transaction end (a frame naming the database's size) commits is taken. They are read a
    // frame at a time, and the sound ones copied into the log's copy a megabyte's worth at a
    // time: nothing after the end is read or copied, however large the file that holds the log.
    // What is folded is that copy: the source's log may be begun again meanwhile.
    const qint64 frameBytes = FrameHeadBytes + pageSize;
    const qint64 inLog = (qint64(logStat.st_size) - LogHeadBytes) / frameBytes;
    LogFrames frames(logCopy.fd, pageSize);
    qint64 sound = 0;
    qint64 gathered = 0;
    qint64 committed = 0;
    quint32 databasePages = 0;
    const auto putGathered = [&] {
        const int error = core::writeWhole(
            logCopy.fd, reinterpret_cast<const char *>(frames.slot(0)), gathered * frameBytes);
        gathered = 0;
        return error;
    };
    for (; sound < inLog; ++sound) {
        unsigned char *frame = frames.slot(gathered);
        qint64 got = 0;
        if (const int error = readUpTo(logFile.fd, frame, frameBytes,
                                       off_t(LogHeadBytes + sound * frameBytes), &got);
            error != 0)
            return unreadable(systemError(error));
        // A log made shorter meanwhile ends where it ends now.
        if (got < frameBytes || bigEndian32(frame) == 0 ||
            std::memcmp(frame + 8, head + 16, 8) != 0)
            break;
        sums.add(frame, 8);
        sums.add(frame + FrameHeadBytes, pageSize);
        if (!sums.match(frame + 16))
            break;
        if (const quint32 pages = bigEndian32(frame + 4); pages != 0) {
            committed = sound + 1;
            databasePages = pages;
        }
        if (++gathered == frames.perRead())
            if (const int error = putGathered(); error != 0)
                return fileFailure(copyLog + u": "_s + systemError(error), error);
    }
    if (const int error = putGathered(); error != 0)
        return fileFailure(copyLog + u": "_s + systemError(error), error);
    reachMaintenanceStep(MaintenanceStep::SourceLogCopied, copy.path());
    if (committed == 0)
        return made;

    // Each page a sound log adds to the file is a page of the log: a larger database comes of
    // a log only claiming such a size.
    const qint64 foldedBytes = qint64(databasePages) * pageSize;
    if (foldedBytes > qint64(mainStat.st_size) + LogHeadBytes + sound * frameBytes)
        return unreadable(u"the folded copy would take "_s + QString::number(foldedBytes) +
                          u" bytes"_s);
    // The log's pages are the file's, as its head gives their size (1 for 65536).
    unsigned char stored[2] = {};
    const quint32 filePageSize = readWhole(copy.descriptor(), stored, 2, 16) != 0 ? 0
                                 : stored[0] == 0 && stored[1] == 1
                                     ? 65536
                                     : quint32(stored[0] << 8 | stored[1]);
    if (filePageSize != pageSize)
        return unreadable(u"pages of "_s + QString::number(pageSize) + u" bytes, the file's of "_s +
                          QString::number(filePageSize));

    // From the last committed frame back: each page's first frame met is its last form, and
    // the pages beyond the database's size are not its.
    std::vector<bool> written(size_t(databasePages) + 1, false);
    for (qint64 end = committed; end > 0;) {
        const qint64 first = std::max<qint64>(0, end - frames.perRead());
        if (const int error = frames.load(first, end - first); error != 0)
            return unreadable(systemError(error));
        for (qint64 i = end - first - 1; i >= 0; --i) {
            const unsigned char *frame = frames.frame(i);
            const quint32 page = bigEndian32(frame);
            if (page == 0 || page > databasePages || written[page])
                continue;
            written[page] = true;
            const unsigned char *bytes = frame + FrameHeadBytes;
            const off_t at = off_t(page - 1) * off_t(pageSize);
            for (qint64 done = 0; done < pageSize;) {
                const ssize_t put =
                    ::pwrite(copy.descriptor(), bytes + done, size_t(pageSize - done), at + done);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put < 0)
                    return fileFailure(copy.path() + u": "_s + systemError(errno));
                done += put;
            }
        }
        end = first;
    }
    if (::ftruncate(copy.descriptor(), off_t(foldedBytes)) != 0 || ::fsync(copy.descriptor()) != 0)
        return fileFailure(copy.path() + u": "_s + systemError(errno));
    return made;
}

core::Status checkDatabaseFile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        return fileFailure(file + u": no file"_s);
    // The copy is the checker's alone and whole in its file: read in place, nothing beside it.
    const FileConnection check(file, FileAccess::InPlace);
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
    {
        const FileConnection check(file, FileAccess::ReadWrite);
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
        const FileConnection fold(file, FileAccess::ReadWrite);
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
    if (openInThisProcess(from))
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

core::Status syncToDisk(const QString &path)
{
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return systemFailure(path);
    if (::fsync(file.fd) != 0)
        return systemFailure(path + u": fsync"_s);
    return {};
}

core::Status writeArchive(const QString &archive, const std::vector<ArchiveEntry> &entries)
{
    core::Result<PartialFile> made = PartialFile::create(archive, u"zip"_s);
    if (!made)
        return made.failure();
    PartialFile &partial = made.value();
    int error = 0;
    // Over the empty partial: libzip writes its own temporary file with the partial's mode.
    zip_t *zip =
        zip_open(QFile::encodeName(partial.path()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The system's error number of a failure libzip met in a system call (a full disk).
    const auto systemNumber = [](const zip_error_t *e) {
        return e && zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0;
    };
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        const int number = systemNumber(&e);
        zip_error_fini(&e);
        return fileFailure(archive + u": "_s + text, number);
    }
    const auto fail = [&](const QString &what) {
        const QString text = what + u": "_s + QString::fromUtf8(zip_strerror(zip));
        const int number = systemNumber(zip_get_error(zip));
        zip_discard(zip);
        return fileFailure(archive + u": "_s + text, number);
    };
    // libzip opens and closes each entry by its name: they are the backup's own copies, on
    // which no connection holds a lock (a database's own bytes are copied through SQLite first).
    for (const ArchiveEntry &entry : entries) {
        zip_source_t *source =
            zip_source_file(zip, QFile::encodeName(entry.file).constData(), 0, -1);
        if (!source)
            return fail(entry.file);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source,
                                               ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(entry.name);
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // libzip writes everything while it closes: the step is reached with its first progress.
    bool writing = false;
    const auto progress = [](zip_t *, double, void *state) {
        auto *reached = static_cast<std::pair<bool *, const QString *> *>(state);
        if (!*reached->first) {
            *reached->first = true;
            reachMaintenanceStep(MaintenanceStep::ArchiveWriting, *reached->second);
        }
    };
    std::pair<bool *, const QString *> state{&writing, &partial.path()};
    zip_register_progress_callback_with_state(zip, 0.0, progress, nullptr, &state);
    if (zip_close(zip) != 0)
        return fail(u"close"_s);
    // Said done only once it is on the disk under its name, as a single copy is.
    return partial.putInPlaceDurably(archive);
}

void setServerToolFolder(const QString &folder)
{
    toolFolder() = folder;
}

QString serverToolPath(const QString &tool)
{
    if (!toolFolder().isEmpty()) {
        const QString path = QDir(toolFolder()).filePath(tool);
        return QFileInfo(path).isExecutable() ? path : QString();
    }
    if (const QString found = QStandardPaths::findExecutable(tool); !found.isEmpty())
        return found;
    QStringList versions =
        QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString path = u"/usr/lib/postgresql/"_s + *v + u"/bin/"_s + tool;
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return QString();
}

namespace {

// How a run of a server client program went: its status, and whether the program ended by
// itself (it was found and started) or was stopped once its output had given what was wanted.
struct ServerToolRun
{
    core::Status status;
    bool ended = false;
};

// What a reading makes of a program's standard output, a piece at a time as it comes: false
// once it has what it wants, which stops the program.
using ToolOutput = std::function<bool(const QByteArray &)>;

// The most of a program's error text kept: a program may write without end.
constexpr qsizetype ToolMessageBytes = 64 * 1024;

// Runs the program as runServerTool does, its standard output given to `read` (none: thrown
// away) as it comes, a pipe's fill at a time, so that no more of it is ever held.
ServerToolRun runServerToolReading(const QString &tool, const core::SyLibClsDataBase &db,
                                   const QStringList &arguments, const ToolOutput &read)
{
    ServerToolRun run;
    const QString program = serverToolPath(tool);
    if (program.isEmpty()) {
        run.status = core::Failure{u"Program "_s + tool +
                                       u" nije pronađen. Instalirajte klijentske "
                                       "programe PostgreSQL servera."_s,
                                   tool + u": not found"_s};
        return run;
    }
    const core::ServerAddress address = core::serverAddress(db.DatabaseDataSource);
    QStringList all{u"--host="_s + address.host};
    if (address.port > 0)
        all << u"--port="_s + QString::number(address.port);
    if (!db.DatabaseUser.isEmpty())
        all << u"--username="_s + db.DatabaseUser;
    all << u"--no-password"_s << arguments;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"PGPASSWORD"_s);
    if (!db.DatabasePass.isEmpty())
        environment.insert(u"PGPASSWORD"_s, db.DatabasePass);
    environment.insert(u"PGCONNECT_TIMEOUT"_s, u"15"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    // What the tool writes (a dump of every secret of the company) is the owner's alone, and
    // the tool does not go on without this program: a killed program takes it along.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::umask(077);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    process.setProgram(program);
    process.setArguments(all);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!read)
        process.setStandardOutputFile(QProcess::nullDevice());
    // Nothing to read: a tool never waits for input that will not come.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    const QString shown = program + u' ' + all.join(u' ');
    if (!process.waitForStarted()) {
        run.status = core::Failure{u"Program "_s + tool + u" nije moguće pokrenuti!"_s,
                                   shown + u": "_s + process.errorString()};
        return run;
    }
    QByteArray message;
    bool enough = false;
    const auto take = [&] {
        const QByteArray more = process.readAllStandardError();
        message += more.first(std::min(more.size(), ToolMessageBytes - message.size()));
        if (read && !enough) {
            const QByteArray piece = process.readAllStandardOutput();
            enough = !piece.isEmpty() && !read(piece);
        }
    };
    for (;;) {
        if (read)
            process.waitForReadyRead(100);
        else
            process.waitForFinished(100);
        take();
        if (enough || process.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    run.ended = true;
    if (enough) {
        // The rest of what it would write is not wanted.
        process.kill();
        process.waitForFinished(-1);
        return run;
    }
    const QString said = QString::fromLocal8Bit(message).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        run.status = core::Failure{
            said.isEmpty() ? u"Program "_s + tool + u" nije uspješno završio!"_s : said,
            shown + u": exit "_s + QString::number(process.exitCode()) + u"\r\n"_s + said,
            process.exitCode()};
    return run;
}

// One field of a row of COPY's text form: "\N" is null (empty here); a backslash before t, n,
// r, b, f or v is that control character, before any other character that character.
QString copyTextField(const QByteArray &field)
{
    if (field == "\\N")
        return QString();
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        char c = field.at(i);
        if (c == '\\' && i + 1 < field.size()) {
            c = field.at(++i);
            for (const auto &[word, control] :
                 {std::pair{'t', '\t'}, std::pair{'n', '\n'}, std::pair{'r', '\r'},
                  std::pair{'b', '\b'}, std::pair{'f', '\f'}, std::pair{'v', '\v'}})
                if (c == word) {
                    c = control;
                    break;
                }
        }
        text += c;
    }
    return QString::fromUtf8(text);
}

// The whole lines of a program's output as it comes, keeping only the unfinished last one: each
// goes (without its end) to `line`, which says false once it has what it wants. Past
// `totalBytes` of output, or `lineBytes` of one line, the reading stops too, cut.
class OutputLines
{
public:
    OutputLines(qsizetype lineBytes, qsizetype totalBytes,
                std::function<bool(const QByteArray &)> line)
        : m_lineBytes(lineBytes)
        , m_totalBytes(totalBytes)
        , m_line(std::move(line))
    {}

    // A ToolOutput.
    bool take(const QByteArray &piece)
    {
        m_taken += piece.size();
        m_pending += piece;
        qsizetype start = 0;
        for (qsizetype end = 0; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1)
            if (!m_line(m_pending.sliced(start, end - start)))
                return false;
        m_pending.remove(0, start);
        m_cut = m_taken > m_totalBytes || m_pending.size() > m_lineBytes;
        return !m_cut;
    }
    bool cut() const { return m_cut; }

private:
    qsizetype m_lineBytes;
    qsizetype m_totalBytes;
    std::function<bool(const QByteArray &)> m_line;
    QByteArray m_pending;
    qsizetype m_taken = 0;
    bool m_cut = false;
};

// The columns of the line with which pg_restore begins a table's rows ("COPY <table>
// (<columns>) FROM stdin;"), in upper case; none for any other line.
QStringList copyColumns(const QByteArray &line)
{
    static const QRegularExpression copy(u"^COPY \\S+ \\(([^)]*)\\) FROM stdin;$"_s);
    const QRegularExpressionMatch m = copy.match(QString::fromUtf8(line));
    if (!m.hasMatch())
        return {};
    QStringList columns = m.captured(1).split(u", "_s);
    for (QString &column : columns)
        column = column.remove(u'"').toUpper();
    return columns;
}

// The company a row of a settings table names, in COPY's text form (fields parted by tabs),
// each value cut to its field's width.
CompanyIdentity companyOfCopyRow(const QStringList &columns, const QByteArray &row)
{
    const QList<QByteArray> fields = row.split('\t');
    const auto field = [&](const QString &name) {
        const qsizetype at = columns.indexOf(name);
        return at >= 0 && at < fields.size()
                   ? copyTextField(fields.at(at)).left(companyColumnWidth(name)).trimmed()
                   : QString();
    };
    return CompanyIdentity{field(u"DCFG_FIRMA_NAZ"_s), field(u"DCFG_FIRMA_OIB"_s)};
}

// How much of pg_restore's output for the settings table is read for its first row: the
// statements before it and a row of every setting take a few kilobytes.
constexpr qsizetype SettingsRowsBytes = 64 * 1024;

} // namespace

core::Status runServerTool(const QString &tool, const core::SyLibClsDataBase &db,
                           const QStringList &arguments)
{
    return runServerToolReading(tool, db, arguments, {}).status;
}

core::Result<DatabaseFileContents> readServerDump(const QString &dump,
                                                  const core::SyLibClsDataBase &db)
{
    // Given with its whole path, a dump whose name begins with "-" stays a file name.
    const QString path = QFileInfo(dump).absoluteFilePath();
    const auto failed = [&dump](const ServerToolRun &run) -> core::Failure {
        if (!run.ended)
            return run.status.failure();
        // A dump the system failed to read part-way is said so, never taken for no dump: the
        // tool says it in the system's words, which it takes from the same system and language.
        const core::Failure &said = run.status.failure();
        if (said.userText.contains(QString::fromLocal8Bit(std::strerror(EIO))))
            return core::Failure{unreadableSourceText(dump), said.detail, EIO};
        return fileFailure(said.detail);
    };
    // The list of what the dump holds is read from its head alone, a line at a time.
    DatabaseFileContents contents;
    QString settingsTable;
    static const QRegularExpression table(u"^\\d+; \\d+ \\d+ TABLE \\S+ (\\S+)(?: |$)"_s);
    // Only a line is bounded: a company has many tables.
    OutputLines list(SettingsRowsBytes, std::numeric_limits<qsizetype>::max(),
                     [&](const QByteArray &line) {
                         const QRegularExpressionMatch m = table.match(QString::fromUtf8(line));
                         if (!m.hasMatch())
                             return true;
                         const QString plain = m.captured(1).remove(u'"').toUpper();
                         contents.tables << plain;
                         if (plain == u"DCFG"_s)
                             settingsTable = m.captured(1).remove(u'"');
                         return true;
                     });
    const ServerToolRun listed =
        runServerToolReading(u"pg_restore"_s, db, {u"--list"_s, path},
                             [&](const QByteArray &piece) { return list.take(piece); });
    if (!listed.status)
        return failed(listed);
    if (list.cut())
        return fileFailure(path + u": a line of the list beyond "_s +
                           QString::number(SettingsRowsBytes) + u" bytes"_s);
    if (!holdsCompanyTables(contents.tables))
        return contents;

    // The first row alone, however many the table holds.
    std::optional<QStringList> columns;
    bool rowRead = false;
    OutputLines rowsOut(SettingsRowsBytes, SettingsRowsBytes, [&](const QByteArray &line) {
        if (!columns) {
            if (QStringList named = copyColumns(line); !named.isEmpty())
                columns = std::move(named);
            return true;
        }
        if (line != "\\.")
            contents.company = companyOfCopyRow(*columns, line);
        rowRead = true;
        return false;
    });
    const ServerToolRun rows = runServerToolReading(
        u"pg_restore"_s, db, {u"--data-only"_s, u"--table="_s + settingsTable, u"--file=-"_s, path},
        [&](const QByteArray &piece) { return rowsOut.take(piece); });
    if (!rows.status)
        return failed(rows);
    if (!rowRead && rowsOut.cut())
        return core::Failure{CompanyRowUnreadableText, path + u": no settings row within "_s +
                                                           QString::number(SettingsRowsBytes) +
                                                           u" bytes"_s};
    return contents;
}

} // namespace zorvu::admin
