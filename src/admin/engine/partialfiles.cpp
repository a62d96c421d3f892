#include "partialfiles.h"

#include "filesteps_p.h"

#include <core/engine/identifiers.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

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

core::Status syncToDisk(const QString &path)
{
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return systemFailure(path);
    if (::fsync(file.fd) != 0)
        return systemFailure(path + u": fsync"_s);
    return {};
}

} // namespace zorvu::admin
