#pragma once

#include <QString>

namespace zorvu::test {

// A small disk of its own (tmpfs) mounted on a folder for the object's life, so that a test
// can fill it and see what a full disk does to a write (ENOSPC), or mount it read-only (every
// write EROFS, which no right of the user's changes, root's neither). The mount is made in a
// mount namespace private to the test's thread (unshare), so nothing of it shows outside the
// test and nothing outlives it. Only that thread and the threads it starts afterwards see the
// disk: a thread already running (a pool's worker started earlier) writes into the folder
// beneath it, so what a test checks on the disk must be written from the test's own thread or
// one it starts later. Where the test may not mount (no CAP_SYS_ADMIN) the disk is not there
// and `unavailable()` says why: the test skips with that reason.
class SmallDisk
{
public:
    enum class Access { ReadWrite, ReadOnly };

    // Makes `folder` (and the folders above it) and mounts a disk of `kilobytes` on it.
    explicit SmallDisk(const QString &folder, int kilobytes = 64,
                       Access access = Access::ReadWrite);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // Why there is no disk; empty when it is mounted.
    const QString &unavailable() const { return m_unavailable; }
    const QString &folder() const { return m_folder; }
    // Fills the disk with a file of its own until a write finds no room: from then on every
    // write of a new byte fails with ENOSPC. False when the disk did not fill so.
    bool fill();

private:
    QString m_folder;
    QString m_unavailable;
    bool m_mounted = false;
};

} // namespace zorvu::test
