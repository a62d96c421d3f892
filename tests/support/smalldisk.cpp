/*
 * Mounts a tmpfs of a chosen size over a folder and can fill it to the last byte. The constructor
 * first moves the thread into a private mount namespace, then mounts; the first step that fails
 * leaves its reason in m_unavailable and skips the rest. m_mounted is set last, and both fill()
 * and the destructor go by it.
 */
#include "smalldisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zorvu::test {

namespace {

// The thread's own mount namespace, with nothing it mounts propagated back to the system's;
// made once. Empty when that worked, else why not.
const QString &privateMounts()
{
    // The first call does the work and the static keeps its outcome, a refusal included, so later
    // disks do not unshare again.
    static const QString refused = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("a private mount namespace is refused (unshare: %1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        // A new namespace starts as a copy whose mounts may still be shared with the original
        // ones. Without this step the disk could propagate back to the system.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("the mounts cannot be made private (mount: %1)")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }();
    return refused;
}

} // namespace

SmallDisk::SmallDisk(const QString &folder, int kilobytes, Access access)
    : m_folder(QDir(folder).absolutePath())
{
    if (!QDir().mkpath(m_folder)) {
        m_unavailable = QStringLiteral("the folder %1 cannot be made").arg(m_folder);
        return;
    }
    m_unavailable = privateMounts();
    if (!m_unavailable.isEmpty())
        return;
    const QByteArray where = QFile::encodeName(m_folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    unsigned long flags = MS_NOSUID | MS_NODEV;
    if (access == Access::ReadOnly)
        flags |= MS_RDONLY;
    if (::mount("tmpfs", where.constData(), "tmpfs", flags, options.constData()) != 0) {
        m_unavailable = QStringLiteral("a small disk cannot be mounted on %1 (mount: %2)")
                            .arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // The lazy unmount succeeds even while a file on the disk is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    if (!m_mounted)
        return false;
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QStringLiteral(".filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    int error = 0;
    for (;;) {
        // A short write returns a positive count and the loop goes on; what ends it is an error
        // other than an interrupted call.
        const ssize_t put = ::write(fd, block, sizeof block);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0) {
            error = errno;
            break;
        }
    }
    // Whatever a page begun holds is taken too: a byte more finds no room.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    // Another error, such as a failing device, also stops the writing but does not mean a full
    // disk.
    return error == ENOSPC;
}

} // namespace zorvu::test
