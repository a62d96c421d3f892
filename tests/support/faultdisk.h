#pragma once

#include <QString>

#include <cerrno>
#include <memory>

class QProcess;
class QTemporaryDir;

namespace zorvu::test {

// A folder of the test's own seen through a pass-through file system (FUSE, the program
// zorvu_faultfs) mounted on another folder for the object's life. Through the mount every
// file operation goes to the folder beneath, but for the failures the test asks for: a read,
// write, fsync, rename... of a named file fails with the error number given (EIO, ENOSPC), a
// read comes back short, or the operation waits until the test lets it go. Two FaultDisks of one
// folder act as two computers sharing a network folder: each keeps its own cache and its own locks
// (flock and POSIX locks of one mount are never seen through the other), and the file system type
// is FUSE's. With `directIo` no file of the mount can be mapped into shared memory. Where mounting
// is refused (no /dev/fuse, no right to mount) `unavailable()` says why: the test skips with that
// reason.
class FaultDisk
{
public:
    enum class Op { Open, Create, Read, Write, Fsync, Rename, Unlink, Truncate, Close };
    struct Options
    {
        bool directIo = false;
    };

    // Makes both folders when missing and mounts `source` on `mountPoint`.
    FaultDisk(const QString &source, const QString &mountPoint, Options options);
    FaultDisk(const QString &source, const QString &mountPoint)
        : FaultDisk(source, mountPoint, Options{})
    {}
    ~FaultDisk();
    FaultDisk(const FaultDisk &) = delete;
    FaultDisk &operator=(const FaultDisk &) = delete;

    const QString &unavailable() const { return m_unavailable; }
    // The mount point: the folder the program under test is given.
    const QString &folder() const { return m_mountPoint; }
    const QString &source() const { return m_source; }

    // The next `count` operations `op` (-1: every one) on a file named `name` (a path relative
    // to the folder where it holds a "/"; "*" for any file) fail with `errorNumber`; a read
    // with error number 0 comes back short (no bytes). Rules add up; a rule set anew starts
    // every count again.
    void fail(Op op, const QString &name, int count = 1, int errorNumber = EIO);
    // The next `count` operations `op` on `name` wait, without failing, until clear(); each
    // counts as given once it waits. An Fsync rule with a
    // folder's name holds the sync of that folder. The system keeps a folder locked while its
    // sync or a rename in it waits: the test reaches no other name in it meanwhile, and a
    // process killed while it waits ends only once it is let go.
    void hold(Op op, const QString &name, int count = 1);
    // No failure from now on.
    void clear();
    // How many failures were given so far (since the last clear), of `op` or of any kind.
    int failuresGiven() const;
    int failuresGiven(Op op) const;

private:
    void writeRules() const;

    QString m_source;
    QString m_mountPoint;
    QString m_control;
    QString m_log;
    QString m_unavailable;
    QString m_rules;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_controlDir;
};

} // namespace zorvu::test
