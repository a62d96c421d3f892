// A pass-through file system for the tests (FUSE): every operation under the mount point is
// done on the same path under the source folder, but for the failures the test asks for in
// its control file. Two mounts of one folder share neither cache nor locks, as two computers
// sharing a network folder do; mounted with direct I/O, no file of it can be mapped into
// shared memory.
//
// Usage: zorvu_faultfs <source> <mount point> <control file> <log file> [direct_io]
//
// The control file holds one rule a line, "<operation> <name> <count> <error number>": the
// next <count> operations (-1: every one) on a file whose name is <name> (a path relative to
// the source where it holds a "/", "*" for any file) fail with <error number>; for a read,
// error number 0 gives a short read (no bytes) instead. A read rule counts open files, not
// calls: once a read of an open file failed, every later read of it fails alike, since the
// kernel reads a page again after a failed read-ahead. Operations: open create read write
// fsync (of a file, or of a folder by its name) rename unlink truncate close. A rename matches
// on either of its names. Error number -1 holds the operation instead: it waits while the rule
// stands and then goes ahead. The rules are read again whenever the file changes, which resets
// their counts. Each failure given, and each operation held, appends "<operation> <path>" to
// the log file.
//
// No lock operation is served, so the kernel keeps the locks of each mount to itself.

#define FUSE_USE_VERSION 312

#include <fuse.h>
#include <fuse_lowlevel.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>

namespace {

struct Rule
{
    std::string op;
    std::string name;
    long left = 0; // -1: always
    int error = EIO;
};

std::string g_source;
std::string g_control;
std::string g_log;
bool g_directIo = false;

fuse_session *g_session = nullptr; // set before the loop serves an operation

std::mutex g_mutex;
std::vector<Rule> g_rules;
// The open files whose reads fail, with the error each gives (-1: short).
std::map<uint64_t, int> g_failedReads;
struct stat g_controlSeen = {};

std::string real(const char *path)
{
    return g_source + path;
}

bool sameStat(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Reads the rules again when the control file changed; called with the mutex held.
void reloadRules()
{
    struct stat now = {};
    if (::stat(g_control.c_str(), &now) != 0) {
        g_rules.clear();
        g_controlSeen = {};
        return;
    }
    if (sameStat(now, g_controlSeen))
        return;
    g_controlSeen = now;
    g_rules.clear();
    FILE *f = std::fopen(g_control.c_str(), "r");
    if (!f)
        return;
    char op[64];
    char name[PATH_MAX];
    long count = 0;
    int error = 0;
    while (std::fscanf(f, "%63s %4095s %ld %d", op, name, &count, &error) == 4)
        g_rules.push_back(Rule{op, name, count, error});
    std::fclose(f);
}

bool matches(const std::string &pattern, const char *path)
{
    if (pattern == "*")
        return true;
    const std::string p = path[0] == '/' ? path + 1 : path;
    if (pattern.find('/') != std::string::npos)
        return p == pattern;
    const auto slash = p.rfind('/');
    return (slash == std::string::npos ? p : p.substr(slash + 1)) == pattern;
}

bool ruleMatches(const Rule &rule, const char *op, const char *path, const char *otherPath)
{
    return rule.op == op &&
           (matches(rule.name, path) || (otherPath && matches(rule.name, otherPath)));
}

// Whether a rule that holds `op` on the path still stands; called with the mutex held.
bool stillHeld(const char *op, const char *path, const char *otherPath)
{
    reloadRules();
    for (const Rule &rule : g_rules)
        if (rule.error < 0 && ruleMatches(rule, op, path, otherPath))
            return true;
    return false;
}

// The error an operation is to fail with: 0 when it goes ahead, -1 for a short read. An
// operation held waits here until its rule is gone.
int injected(const char *op, const char *path, const char *otherPath = nullptr)
{
    std::unique_lock<std::mutex> guard(g_mutex);
    reloadRules();
    for (Rule &rule : g_rules) {
        if (rule.left == 0 || !ruleMatches(rule, op, path, otherPath))
            continue;
        if (rule.left > 0)
            --rule.left;
        const int fd = ::open(g_log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string line = std::string(op) + ' ' + path + '\n';
            (void)!::write(fd, line.data(), line.size());
            ::close(fd);
        }
        if (rule.error < 0) {
            // Other operations go on meanwhile: the mount serves on several threads. An
            // unmount lets it go as well, or the file system could not end.
            do {
                guard.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                guard.lock();
            } while (stillHeld(op, path, otherPath) && !fuse_session_exited(g_session));
            return 0;
        }
        return rule.error == 0 ? -1 : rule.error;
    }
    return 0;
}

int fail(int error)
{
    return -(error > 0 ? error : EIO);
}

void *fsInit(fuse_conn_info *, fuse_config *cfg)
{
    cfg->use_ino = 1;
    // A removed file still open stays usable through its descriptor, as on a disk.
    cfg->hard_remove = 1;
    cfg->direct_io = g_directIo ? 1 : 0;
    return nullptr;
}

int fsGetattr(const char *path, struct stat *st, fuse_file_info *fi)
{
    const int r = fi ? ::fstat(int(fi->fh), st) : ::lstat(real(path).c_str(), st);
    return r == 0 ? 0 : -errno;
}

int fsAccess(const char *path, int mask)
{
    return ::access(real(path).c_str(), mask) == 0 ? 0 : -errno;
}

int fsReadlink(const char *path, char *buf, size_t size)
{
    const ssize_t n = ::readlink(real(path).c_str(), buf, size - 1);
    if (n < 0)
        return -errno;
    buf[n] = '\0';
    return 0;
}

int fsReaddir(const char *path, void *buf, fuse_fill_dir_t filler, off_t, fuse_file_info *,
              fuse_readdir_flags)
{
    DIR *dir = ::opendir(real(path).c_str());
    if (!dir)
        return -errno;
    while (const dirent *e = ::readdir(dir)) {
        struct stat st = {};
        st.st_ino = e->d_ino;
        st.st_mode = mode_t(e->d_type) << 12;
        if (filler(buf, e->d_name, &st, 0, fuse_fill_dir_flags(0)))
            break;
    }
    ::closedir(dir);
    return 0;
}

int fsMkdir(const char *path, mode_t mode)
{
    return ::mkdir(real(path).c_str(), mode) == 0 ? 0 : -errno;
}

int fsUnlink(const char *path)
{
    if (const int e = injected("unlink", path))
        return fail(e);
    return ::unlink(real(path).c_str()) == 0 ? 0 : -errno;
}

int fsRmdir(const char *path)
{
    return ::rmdir(real(path).c_str()) == 0 ? 0 : -errno;
}

int fsSymlink(const char *from, const char *to)
{
    return ::symlink(from, real(to).c_str()) == 0 ? 0 : -errno;
}

int fsRename(const char *from, const char *to, unsigned int flags)
{
    if (const int e = injected("rename", from, to))
        return fail(e);
    return ::renameat2(AT_FDCWD, real(from).c_str(), AT_FDCWD, real(to).c_str(), flags) == 0
               ? 0
               : -errno;
}

int fsLink(const char *from, const char *to)
{
    return ::link(real(from).c_str(), real(to).c_str()) == 0 ? 0 : -errno;
}

int fsChmod(const char *path, mode_t mode, fuse_file_info *fi)
{
    const int r = fi ? ::fchmod(int(fi->fh), mode) : ::chmod(real(path).c_str(), mode);
    return r == 0 ? 0 : -errno;
}

int fsChown(const char *path, uid_t uid, gid_t gid, fuse_file_info *fi)
{
    const int r = fi ? ::fchown(int(fi->fh), uid, gid) : ::lchown(real(path).c_str(), uid, gid);
    return r == 0 ? 0 : -errno;
}

int fsTruncate(const char *path, off_t size, fuse_file_info *fi)
{
    if (const int e = injected("truncate", path ? path : ""))
        return fail(e);
    const int r = fi ? ::ftruncate(int(fi->fh), size) : ::truncate(real(path).c_str(), size);
    return r == 0 ? 0 : -errno;
}

int fsUtimens(const char *path, const timespec tv[2], fuse_file_info *fi)
{
    const int r = fi ? ::futimens(int(fi->fh), tv)
                     : ::utimensat(AT_FDCWD, real(path).c_str(), tv, AT_SYMLINK_NOFOLLOW);
    return r == 0 ? 0 : -errno;
}

int fsCreate(const char *path, mode_t mode, fuse_file_info *fi)
{
    if (const int e = injected("create", path))
        return fail(e);
    const int fd = ::open(real(path).c_str(), fi->flags | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fsOpen(const char *path, fuse_file_info *fi)
{
    if (const int e = injected("open", path))
        return fail(e);
    const int fd = ::open(real(path).c_str(), fi->flags | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    fi->fh = uint64_t(fd);
    return 0;
}

int fsRead(const char *path, char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
    int e = 0;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        if (const auto failed = g_failedReads.find(fi->fh); failed != g_failedReads.end())
            e = failed->second;
    }
    if (e == 0 && (e = injected("read", path ? path : "")) != 0) {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_failedReads[fi->fh] = e;
    }
    if (e != 0)
        return e < 0 ? 0 : fail(e);
    const ssize_t n = ::pread(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int fsWrite(const char *path, const char *buf, size_t size, off_t offset, fuse_file_info *fi)
{
    if (const int e = injected("write", path ? path : ""))
        return fail(e);
    const ssize_t n = ::pwrite(int(fi->fh), buf, size, offset);
    return n < 0 ? -errno : int(n);
}

int fsStatfs(const char *path, struct statvfs *st)
{
    return ::statvfs(real(path).c_str(), st) == 0 ? 0 : -errno;
}

int fsFlush(const char *path, fuse_file_info *fi)
{
    if (const int e = injected("close", path ? path : ""))
        return fail(e);
    // What a close of the descriptor would report, without closing it.
    const int copy = ::dup(int(fi->fh));
    if (copy < 0)
        return -errno;
    return ::close(copy) == 0 ? 0 : -errno;
}

int fsRelease(const char *, fuse_file_info *fi)
{
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        g_failedReads.erase(fi->fh);
    }
    ::close(int(fi->fh));
    return 0;
}

int fsFsync(const char *path, int dataOnly, fuse_file_info *fi)
{
    if (const int e = injected("fsync", path ? path : ""))
        return fail(e);
    const int r = dataOnly ? ::fdatasync(int(fi->fh)) : ::fsync(int(fi->fh));
    return r == 0 ? 0 : -errno;
}

int fsFsyncdir(const char *path, int dataOnly, fuse_file_info *)
{
    if (const int e = injected("fsync", path ? path : ""))
        return fail(e);
    const int fd = ::open(real(path ? path : "/").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    const int r = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
    const int error = errno;
    ::close(fd);
    return r == 0 ? 0 : -error;
}

int fsFallocate(const char *path, int mode, off_t offset, off_t length, fuse_file_info *fi)
{
    if (const int e = injected("write", path ? path : ""))
        return fail(e);
    return ::fallocate(int(fi->fh), mode, offset, length) == 0 ? 0 : -errno;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: %s <source> <mount point> <control file> <log file> [direct_io]\n",
                     argv[0]);
        return 2;
    }
    // The test that started it may end without a word (a crash): the mount goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    char source[PATH_MAX];
    if (!::realpath(argv[1], source)) {
        std::perror(argv[1]);
        return 2;
    }
    g_source = source;
    g_control = argv[3];
    g_log = argv[4];
    g_directIo = argc > 5 && std::strcmp(argv[5], "direct_io") == 0;

    fuse_operations ops = {};
    ops.init = fsInit;
    ops.getattr = fsGetattr;
    ops.access = fsAccess;
    ops.readlink = fsReadlink;
    ops.readdir = fsReaddir;
    ops.mkdir = fsMkdir;
    ops.unlink = fsUnlink;
    ops.rmdir = fsRmdir;
    ops.symlink = fsSymlink;
    ops.rename = fsRename;
    ops.link = fsLink;
    ops.chmod = fsChmod;
    ops.chown = fsChown;
    ops.truncate = fsTruncate;
    ops.utimens = fsUtimens;
    ops.create = fsCreate;
    ops.open = fsOpen;
    ops.read = fsRead;
    ops.write = fsWrite;
    ops.statfs = fsStatfs;
    ops.flush = fsFlush;
    ops.release = fsRelease;
    ops.fsync = fsFsync;
    ops.fsyncdir = fsFsyncdir;
    ops.fallocate = fsFallocate;

    char *args[] = {argv[0], const_cast<char *>("-o"),
                    const_cast<char *>("fsname=zorvu_faultfs,subtype=zorvu"), nullptr};
    fuse_args fargs = FUSE_ARGS_INIT(3, args);
    fuse *fs = fuse_new(&fargs, &ops, sizeof ops, nullptr);
    if (!fs)
        return 1;
    int status = 1;
    g_session = fuse_get_session(fs);
    if (fuse_mount(fs, argv[2]) == 0) {
        if (fuse_set_signal_handlers(fuse_get_session(fs)) == 0) {
            fuse_loop_config *loop = fuse_loop_cfg_create();
            fuse_loop_cfg_set_max_threads(loop, 16);
            status = fuse_loop_mt(fs, loop) == 0 ? 0 : 1;
            fuse_loop_cfg_destroy(loop);
            fuse_remove_signal_handlers(fuse_get_session(fs));
        }
        fuse_unmount(fs);
    }
    fuse_destroy(fs);
    return status;
}
