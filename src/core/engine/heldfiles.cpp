#include "heldfiles.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

namespace zorvu::core {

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

} // namespace zorvu::core
