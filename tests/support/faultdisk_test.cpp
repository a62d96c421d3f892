/*
 * Exercises a FaultDisk through a real mount, using plain system calls where the exact return
 * value and errno matter. Each test builds its own temporary folders and skips with the reason
 * when the mount is refused. Files are written through the mount, rules are set on the disk
 * object, and the outcome is read back through the mount, from the folder beneath and from the
 * count of failures given. Changing the rules rewrites the whole list, so the order of fail(),
 * hold() and clear() decides what each step sees.
 */
#include "faultdisk.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace zorvu::test {
namespace {

using namespace Qt::Literals::StringLiterals;

QByteArray path(const QString &folder, const QString &name)
{
    return QFile::encodeName(QDir(folder).filePath(name));
}

// The flush belongs to the result: QFile buffers, so a failing write may only show there.
bool writeFile(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// What one read(2) of the whole file gives: its bytes, or -errno.
std::pair<int, QByteArray> readOnce(const QByteArray &file)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {-errno, {}};
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
    // Saved before the close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (n < 0)
        return {-error, {}};
    // A read of no bytes ends here as {0, empty}, so a short read stays distinct from a failure,
    // which is negative.
    buffer.truncate(n);
    return {int(n), buffer};
}

TEST(FaultDisk, fails_the_operations_asked_for_and_passes_the_rest_through)
{
    // Declared before the disk and so destroyed after it: the unmount comes before the folders are
    // removed.
    QTemporaryDir dir;
    FaultDisk disk(dir.filePath(u"below"_s), dir.filePath(u"mount"_s));
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    ASSERT_TRUE(writeFile(disk.folder() + u"/a.txt"_s, "hello"));
    ASSERT_TRUE(writeFile(disk.folder() + u"/b.txt"_s, "other"));
    EXPECT_EQ(readOnce(path(disk.source(), u"a.txt"_s)).second, "hello");

    disk.fail(FaultDisk::Op::Read, u"a.txt"_s, 1, EIO);
    EXPECT_EQ(readOnce(path(disk.folder(), u"a.txt"_s)).first, -EIO);
    EXPECT_EQ(readOnce(path(disk.folder(), u"b.txt"_s)).second, "other");
    // A failed read sticks to its open file, not to the name; this call opens the file anew, and
    // the count of 1 is used up.
    EXPECT_EQ(readOnce(path(disk.folder(), u"a.txt"_s)).second, "hello") << "one failure only";

    // Adding this rule also restarts the count of the one for a.txt, so a.txt must not be read
    // again before clear().
    disk.fail(FaultDisk::Op::Read, u"b.txt"_s, 1, 0);
    EXPECT_EQ(readOnce(path(disk.folder(), u"b.txt"_s)).first, 0) << "a short read";

    disk.fail(FaultDisk::Op::Fsync, u"*"_s, -1, EIO);
    disk.fail(FaultDisk::Op::Rename, u"c.txt"_s, -1, ENOSPC);
    const int fd = ::open(path(disk.folder(), u"a.txt"_s).constData(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fsync(fd), -1);
    EXPECT_EQ(errno, EIO);
    ::close(fd);
    // The rule names c.txt, the target: a rename matches on either of its names.
    EXPECT_EQ(::rename(path(disk.folder(), u"a.txt"_s).constData(),
                       path(disk.folder(), u"c.txt"_s).constData()),
              -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(QFile::exists(disk.source() + u"/a.txt"_s));
    EXPECT_EQ(disk.failuresGiven(FaultDisk::Op::Read), 2);
    // Two reads (EIO and short), one fsync and one rename make 4.
    EXPECT_EQ(disk.failuresGiven(), 4);

    disk.clear();
    EXPECT_EQ(::rename(path(disk.folder(), u"a.txt"_s).constData(),
                       path(disk.folder(), u"c.txt"_s).constData()),
              0);
    EXPECT_EQ(disk.failuresGiven(), 0);
}

// A folder's sync is named by the folder; a held operation waits, the rest of the mount serving
// meanwhile, and goes ahead once let go.
TEST(FaultDisk, fails_a_folders_sync_and_holds_an_operation_until_let_go)
{
    QTemporaryDir dir;
    FaultDisk disk(dir.filePath(u"below"_s), dir.filePath(u"mount"_s));
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    ASSERT_TRUE(QDir().mkpath(disk.folder() + u"/firma"_s));
    ASSERT_TRUE(writeFile(disk.folder() + u"/firma/a.txt"_s, "hello"));
    const auto syncFolder = [&] {
        const int fd =
            ::open(path(disk.folder(), u"firma"_s).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // errno is taken here, before the close below can change it.
        const int r = fd >= 0 && ::fsync(fd) == 0 ? 0 : errno;
        if (fd >= 0)
            ::close(fd);
        return r;
    };
    EXPECT_EQ(syncFolder(), 0);
    disk.fail(FaultDisk::Op::Fsync, u"firma"_s, 1, EIO);
    EXPECT_EQ(syncFolder(), EIO);
    EXPECT_EQ(syncFolder(), 0) << "one failure only";

    ASSERT_TRUE(writeFile(disk.folder() + u"/c.txt"_s, "elsewhere"));
    disk.hold(FaultDisk::Op::Rename, u"b.txt"_s);
    // rename gives only 0 or -1, so -2 means that it has not returned yet.
    std::atomic<int> renamed = -2;
    std::thread mover([&] {
        renamed = ::rename(path(disk.folder(), u"firma/a.txt"_s).constData(),
                           path(disk.folder(), u"firma/b.txt"_s).constData());
    });
    // The log line is written before the wait begins, so a count of 1 shows that the rename has
    // reached the file system. From the thread's start to its join the checks are EXPECT: an
    // ASSERT would return with the thread still joinable, which ends the program.
    EXPECT_TRUE(waitUntil([&] { return disk.failuresGiven(FaultDisk::Op::Rename) == 1; }));
    EXPECT_EQ(renamed, -2) << "held";
    // Outside the folder the rename keeps locked, the mount serves on.
    EXPECT_EQ(readOnce(path(disk.folder(), u"c.txt"_s)).second, "elsewhere");
    // Must come before the join, since the rename waits for its rule to go.
    disk.clear();
    mover.join();
    EXPECT_EQ(renamed, 0);
    EXPECT_TRUE(QFile::exists(disk.source() + u"/firma/b.txt"_s));
}

TEST(FaultDisk, two_mounts_of_one_folder_share_no_lock_as_two_computers)
{
    QTemporaryDir dir;
    FaultDisk first(dir.filePath(u"share"_s), dir.filePath(u"one"_s));
    FaultDisk second(dir.filePath(u"share"_s), dir.filePath(u"two"_s));
    if (!first.unavailable().isEmpty())
        GTEST_SKIP() << first.unavailable().toStdString();
    // Once the first mount works, a refusal of the second is a failure, not a reason to skip.
    ASSERT_TRUE(second.unavailable().isEmpty()) << second.unavailable().toStdString();
    struct statfs fs = {};
    ASSERT_EQ(::statfs(QFile::encodeName(first.folder()).constData(), &fs), 0);
    EXPECT_EQ(fs.f_type, 0x65735546);

    ASSERT_TRUE(writeFile(first.folder() + u"/x.lock"_s, ""));
    const int a = ::open(path(first.folder(), u"x.lock"_s).constData(), O_RDWR | O_CLOEXEC);
    const int b = ::open(path(second.folder(), u"x.lock"_s).constData(), O_RDWR | O_CLOEXEC);
    // A flock belongs to the open file description, so a second open in the same process can
    // conflict with the first. LOCK_NB below turns that conflict into -1 instead of a wait without
    // end.
    const int c = ::open(path(first.folder(), u"x.lock"_s).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    ASSERT_EQ(::flock(a, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(::flock(c, LOCK_EX | LOCK_NB), -1) << "one mount keeps its locks";
    EXPECT_EQ(::flock(b, LOCK_EX | LOCK_NB), 0) << "the other mount does not see them";
    ::close(a);
    ::close(b);
    ::close(c);
}

TEST(FaultDisk, a_direct_io_mount_maps_no_file_into_shared_memory)
{
    QTemporaryDir dir;
    FaultDisk disk(dir.filePath(u"below"_s), dir.filePath(u"mount"_s), {.directIo = true});
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    ASSERT_TRUE(writeFile(disk.folder() + u"/m"_s, QByteArray(8192, 'x')));
    // A writable shared mapping needs a descriptor open for reading and writing; with less, mmap
    // would fail for that reason and prove nothing about direct I/O.
    const int fd = ::open(path(disk.folder(), u"m"_s).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    void *map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    EXPECT_EQ(map, MAP_FAILED);
    if (map != MAP_FAILED)
        ::munmap(map, 4096);
    ::close(fd);
}

} // namespace
} // namespace zorvu::test
