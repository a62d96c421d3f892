#include "faultdisk.h"

#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>

#include <sys/mount.h>
#include <sys/vfs.h>

namespace zorvu::test {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr long FuseMagic = 0x65735546;

const char *opName(FaultDisk::Op op)
{
    switch (op) {
    case FaultDisk::Op::Open:
        return "open";
    case FaultDisk::Op::Create:
        return "create";
    case FaultDisk::Op::Read:
        return "read";
    case FaultDisk::Op::Write:
        return "write";
    case FaultDisk::Op::Fsync:
        return "fsync";
    case FaultDisk::Op::Rename:
        return "rename";
    case FaultDisk::Op::Unlink:
        return "unlink";
    case FaultDisk::Op::Truncate:
        return "truncate";
    case FaultDisk::Op::Close:
        return "close";
    }
    return "";
}

bool mounted(const QString &folder)
{
    struct statfs fs = {};
    return ::statfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_type == FuseMagic;
}

} // namespace

FaultDisk::FaultDisk(const QString &source, const QString &mountPoint, Options options)
    : m_source(QDir(source).absolutePath())
    , m_mountPoint(QDir(mountPoint).absolutePath())
    , m_controlDir(std::make_unique<QTemporaryDir>())
{
    const QString program = faultFileSystemProgram();
    if (program.isEmpty()) {
        m_unavailable = u"the FUSE library was not found when the tests were built"_s;
        return;
    }
    if (!QFile::exists(u"/dev/fuse"_s)) {
        m_unavailable = u"there is no /dev/fuse on this machine"_s;
        return;
    }
    if (!QDir().mkpath(m_source) || !QDir().mkpath(m_mountPoint) || !m_controlDir->isValid()) {
        m_unavailable = u"the folders of the fault disk cannot be made"_s;
        return;
    }
    m_control = m_controlDir->filePath(u"rules"_s);
    m_log = m_controlDir->filePath(u"given"_s);
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{m_source, m_mountPoint, m_control, m_log};
    if (options.directIo)
        arguments << u"direct_io"_s;
    m_process->start(program, arguments);
    if (!m_process->waitForStarted(5000)) {
        m_unavailable = u"zorvu_faultfs does not start: "_s + m_process->errorString();
        m_process.reset();
        return;
    }
    const QDeadlineTimer deadline(10000);
    while (!mounted(m_mountPoint)) {
        if (m_process->state() == QProcess::NotRunning || deadline.hasExpired()) {
            m_process->kill();
            m_process->waitForFinished(2000);
            // A mount the killed program made cannot answer even to say it is there.
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
            m_unavailable = u"a FUSE file system cannot be mounted here: "_s +
                            QString::fromLocal8Bit(m_process->readAll()).trimmed();
            m_process.reset();
            return;
        }
        // Waiting on the program, not sleeping: one that ends at once (no right to mount) is
        // seen ending at once.
        m_process->waitForFinished(5);
    }
}

FaultDisk::~FaultDisk()
{
    if (!m_process)
        return;
    // The file system unmounts itself as it ends; a descriptor the test still holds open
    // keeps it busy, so it goes lazily.
    ::kill(pid_t(m_process->processId()), SIGTERM);
    if (!m_process->waitForFinished(5000)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    // Whatever statfs says: the mount of a program that was killed answers nothing, and would
    // stay behind. Where nothing is mounted any more this fails harmlessly.
    ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
}

void FaultDisk::fail(Op op, const QString &name, int count, int errorNumber)
{
    m_rules += QString::fromLatin1(opName(op)) + u' ' + name + u' ' + QString::number(count) +
               u' ' + QString::number(errorNumber) + u'\n';
    writeRules();
}

void FaultDisk::hold(Op op, const QString &name, int count)
{
    // The file system's mark of an operation held rather than failed.
    fail(op, name, count, -1);
}

void FaultDisk::clear()
{
    m_rules.clear();
    writeRules();
    QFile::remove(m_log);
}

int FaultDisk::failuresGiven() const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count('\n'));
}

int FaultDisk::failuresGiven(Op op) const
{
    QFile log(m_log);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(opName(op)) + ' ';
    int n = 0;
    for (const QByteArray &line : log.readAll().split('\n'))
        n += line.startsWith(prefix) ? 1 : 0;
    return n;
}

void FaultDisk::writeRules() const
{
    if (m_control.isEmpty())
        return;
    // Whole or not at all, under a new inode each time, so the file system never reads half a
    // rule and always sees the change.
    const QString temp = m_control + u".new"_s;
    QFile file(temp);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(m_rules.toUtf8());
        file.close();
        ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(m_control).constData());
    }
}

} // namespace zorvu::test
