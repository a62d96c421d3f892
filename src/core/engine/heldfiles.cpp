#include "heldfiles.h"

#include "appinfo.h"
#include "appservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// How many links are followed to the file a path names, as the system follows them.
constexpr int HeldLinkHops = 40;

// What is kept beside a database file, by the name it is given: SQLite's log, shared memory and
// journal, and the program's own lock file and use record, which the program rewrites while it
// works on the file (written over, the hold would be lost, and another computer would read
// something that is no record).
const QString HeldSidecars[] = {u"-wal"_s, u"-shm"_s, u"-journal"_s, u".lock"_s, u".inuse"_s};

// Whether a descriptor of this process holds the file of `named`'s device and inode: the
// process's descriptors by their numbers, each asked what it holds (fstat opens nothing).
bool heldIdentity(const struct stat &named)
{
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

bool heldStat(const QString &file, struct stat *st)
{
    return !file.isEmpty() && ::stat(QFile::encodeName(file).constData(), st) == 0;
}

// The path `file` ends in: its links followed, also to a name where nothing is, and the folder
// holding that name made canonical. Empty for a chain of links without end.
QString heldRealPath(const QString &file)
{
    QFileInfo info(QFileInfo(file).absoluteFilePath());
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == HeldLinkHops)
            return QString();
        info.setFile(info.symLinkTarget());
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

// The program's own files: each folder with the name of the file it holds there.
std::vector<std::pair<QString, QString>> programOwnFiles(const AppServices &services)
{
    std::vector<std::pair<QString, QString>> files;
    const auto add = [&files](const QString &folder, const QString &name) {
        if (!folder.trimmed().isEmpty())
            files.emplace_back(folder, name);
    };
    add(services.programFolder, u"Options.dat"_s);
    add(services.programFolder, u"Recents.dat"_s);
    add(services.programFolder, u"AdminPassword.dat"_s);
    // The company list may be kept in a folder of the options' choosing.
    add(services.options.OptCurDir, u"Recents.dat"_s);
    if (services.CurrentCompany)
        add(services.CurrentCompany->CompanyPath, u"Details.stf"_s);
    if (services.CompanyDatabase && !services.CompanyDatabase->isServerEngine())
        add(services.CompanyDatabase->DatabasePath, u"Details.stf"_s);
    return files;
}

QString heldFileText(const QString &file)
{
    return u"Datoteka "_s + file +
           u" je baza podataka s kojom program upravo radi ili njezina pomoćna datoteka"_s;
}

Failure heldRefusal(const QString &text, const QString &detail)
{
    return Failure{text, detail, RefusedFileNumber, 48};
}

} // namespace

bool openInThisProcess(const QString &file)
{
    struct stat named = {};
    return heldStat(file, &named) && heldIdentity(named);
}

bool heldByThisProcess(const QString &file)
{
    if (openInThisProcess(file))
        return true;
    const QFileInfo info(file);
    const bool sidecarName = std::any_of(std::begin(HeldSidecars), std::end(HeldSidecars),
                                         [&](const QString &s) { return file.endsWith(s); });
    if (!sidecarName && !info.isSymLink())
        return false;
    // SQLite finds the log, shared memory and journal of a database by their names beside it,
    // whether or not they are there now: a file written under such a name would be taken up
    // by the database held open. The lock and use record are found by their names the same way.
    const QString real = heldRealPath(file);
    for (const QString &sidecar : HeldSidecars)
        if (real.endsWith(sidecar) && openInThisProcess(real.chopped(sidecar.size())))
            return true;
    return false;
}

bool isProgramOwnFile(const QString &file)
{
    if (!AppServices::exists())
        return false;
    const QString real = heldRealPath(file);
    const QFileInfo realInfo(real);
    struct stat named = {};
    const bool there = heldStat(file, &named);
    for (const auto &[folder, name] : programOwnFiles(app())) {
        // By its name, in any letter case: the program finds these so, and a file made under
        // another case of the name could be the one it reads next.
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty() && !canonicalFolder.isEmpty() &&
            realInfo.absolutePath() == canonicalFolder &&
            realInfo.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return true;
        // By another name or a hard link: the same file.
        struct stat own = {};
        if (there && heldStat(findFileCaseBlind(folder, name), &own) &&
            own.st_dev == named.st_dev && own.st_ino == named.st_ino)
            return true;
    }
    return false;
}

Status checkWriteTarget(const QString &file, WriteTarget named)
{
    if (heldByThisProcess(file))
        return heldRefusal(heldFileText(file) + u" i ne smije se prepisati!\r\nOdaberite drugu "
                                                u"datoteku."_s,
                           file + u": held open by this process, not written"_s);
    if (named == WriteTarget::UserNamed && isProgramOwnFile(file))
        return heldRefusal(u"Datoteka "_s + file +
                               u" je datoteka programa (podaci firme, popis firmi, postavke ili "
                               u"lozinka) i ne smije se prepisati!\r\nOdaberite drugu datoteku."_s,
                           file + u": the program's own file, not written"_s);
    return {};
}

Status checkReadSource(const QString &file, ReadSource named, SourceAdvice advice)
{
    struct stat there = {};
    if (!heldStat(file, &there))
        return {};
    if (heldByThisProcess(file))
        return heldRefusal(heldFileText(file) +
                               (advice == SourceAdvice::UseBackup
                                    ? u"!\r\nNapravite sigurnosnu kopiju i koristite nju."_s
                                    : u" i ne može se čitati!"_s),
                           file + u": held open by this process, not opened"_s);
    if (named == ReadSource::UserNamed && !S_ISREG(there.st_mode))
        return heldRefusal(u"Datoteka "_s + file +
                               u" nije obična datoteka (cijev, uređaj ili mapa) i ne može se "
                               u"pročitati!"_s,
                           file + u": not a regular file, not opened"_s);
    return {};
}

} // namespace zorvu::core
