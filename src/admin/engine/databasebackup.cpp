#include "databasebackup.h"

#include "databasecopy.h"
#include "servertools.h"
#include "ziparchive.h"

#include <core/engine/appservices.h>
#include <core/engine/companyopening.h>
#include <core/engine/heldfiles.h>
#include <core/engine/identifiers.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/textfiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

BackupClock &clock()
{
    static BackupClock c;
    return c;
}

core::Failure backupFailure(const QString &detail)
{
    return core::Failure{BackupFailedText, detail};
}

// A backup failed for `cause`: a full disk is said so under the failure's sentence, any other
// cause goes to the error log alone.
core::Failure backupFailure(const core::Failure &cause)
{
    return core::failureNamingFullDisk(BackupFailedText, cause);
}

// The error number of a full disk where a server tool's own words tell one: the system's words
// for it, which the tool takes from the same system and language. 0 for any other.
int diskFullNumberIn(const QString &said)
{
    for (const int number : {ENOSPC, EDQUOT})
        if (said.contains(QString::fromLocal8Bit(std::strerror(number))))
            return number;
    return 0;
}

// Whether the disk of the folder of `file` has not a block left for this user.
bool noRoomBeside(const QString &file)
{
    struct statvfs disk = {};
    return ::statvfs(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &disk) == 0 &&
           disk.f_bavail == 0;
}

core::Failure problemFailure(const core::FieldProblem &problem)
{
    return core::Failure{problem.message, QString(), 0, problem.style};
}

// Whether two names lead to one file (through links too); false when either is missing.
bool sameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

// The folder a target is written in must exist: only the program's own backup folder is made.
// A target this program holds open (a database it works on, the helper file PELSI.MDB among
// them, or a file beside one) is refused: the copy renamed over it would take the place of the
// file its open connection goes on writing to. So is one of the program's own files (the
// company's header, the company list, the options, the password). The refusal names the file.
core::Status acceptableTarget(const QString &target)
{
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return backupFailure(target + u": no such folder"_s);
    if (core::Status fit = core::checkWriteTarget(target); !fit)
        return core::withCause(BackupFailedText, fit.failure());
    return {};
}

// One database of the company that goes into a backup.
struct Source
{
    core::SyLibClsDataBase *db = nullptr; // open, or opened for the backup (owned below)
    std::unique_ptr<core::SyLibClsDataBase> own;
    QString path;
    QString catalog;
    QString name; // the name it is stored under in an archive
};

// The company database and, when `apart` asks for them, the image and digital-register ones:
// the process's own objects where they are set, else set like the company's.
std::vector<Source> companySources(bool withDerived)
{
    core::AppServices &app = core::app();
    std::vector<Source> sources;
    const auto add = [&](core::SyLibClsDataBase *db, const QString &suffix) {
        Source s;
        if (!db || (db->isServerEngine() ? db->DatabaseInitCatalog : db->DatabaseName).isEmpty()) {
            s.own = std::make_unique<core::SyLibClsDataBase>();
            core::configureDerivedDatabase(*s.own, *app.CompanyDatabase, suffix);
            db = s.own.get();
        }
        s.db = db;
        s.path = db->databaseFilePath();
        s.catalog = db->DatabaseInitCatalog.trimmed();
        s.name = db->DatabaseName;
        sources.push_back(std::move(s));
    };
    add(app.CompanyDatabase.get(), QString());
    if (withDerived && app.settings.ScfgVorakdimg == 1)
        add(app.ImageDatabase.get(), u"DIMG"_s);
    if (withDerived && app.settings.ScfgVorakdreg == 1)
        add(app.DigitalRegisterDatabase.get(), u"DREG"_s);
    return sources;
}

// The partial files and work folders of backups, in the folders a backup to `target` writes.
void removeInterruptedBackups(const QString &target)
{
    for (const QString &folder :
         {QFileInfo(target).absolutePath(), programBackupFolder(core::app().programFolder)})
        removeLeftovers(folder, {u"bck"_s, u"zip"_s}, true);
}

// A partial file for a copy of `beside`.
core::Result<PartialFile> partialFor(const QString &beside)
{
    core::Result<PartialFile> partial = PartialFile::create(beside, u"bck"_s);
    if (!partial)
        return backupFailure(partial.failure());
    return partial;
}

// A checked consistent copy of one file database, into the partial file `copy`.
core::Status copyChecked(Source &source, const PartialFile &copy)
{
    if (!source.db->isOpen()) {
        if (!source.own) {
            source.own = std::make_unique<core::SyLibClsDataBase>();
            source.own->DatabasePath = source.db->DatabasePath;
            source.own->DatabaseName = source.db->DatabaseName;
            source.db = source.own.get();
        }
        QString error;
        if (!core::openDatabase(*source.db, &error))
            return backupFailure(source.path + u": "_s + error);
    }
    core::Status copied = copyOpenDatabase(*source.db, copy.path());
    if (copied)
        copied = checkDatabaseFile(copy.path());
    if (!copied)
        return backupFailure(copied.failure());
    reachMaintenanceStep(MaintenanceStep::CopyWritten, copy.path());
    return {};
}

// The dump of one catalog into the partial file `dump`, not empty.
core::Status dumpCatalog(const Source &source, const PartialFile &dump)
{
    // The name goes to the tool as a whole argument; the pattern keeps it a plain name.
    if (!core::isCatalogIdentifier(source.catalog))
        return backupFailure(u"invalid catalog name "_s + source.catalog);
    const core::Status dumped = runServerTool(u"pg_dump"_s, *source.db,
                                              {u"--format=custom"_s, u"--file="_s + dump.path(),
                                               u"--dbname="_s + source.catalog.toLower()});
    if (!dumped) {
        core::Failure cause = dumped.failure();
        cause.number = diskFullNumberIn(cause.userText);
        return backupFailure(cause);
    }
    // pg_dump ends well having written nothing where its disk had not a block left.
    if (QFileInfo(dump.path()).size() <= 0)
        return backupFailure(core::Failure{QString(), dump.path() + u": no dump written"_s,
                                           noRoomBeside(dump.path()) ? ENOSPC : 0});
    reachMaintenanceStep(MaintenanceStep::DumpWritten, dump.path());
    return {};
}

// Moves a finished copy into place, on the disk before it is said done; a failed one is taken
// away and nothing stays under the target's name.
core::Status putInPlace(PartialFile &copy, const QString &target)
{
    if (core::Status moved = copy.putInPlaceDurably(target); !moved)
        return backupFailure(moved.failure());
    return {};
}

core::Status packCopies(const QString &target, const std::vector<ArchiveEntry> &entries)
{
    if (core::Status packed = writeArchive(target, entries); !packed)
        return backupFailure(packed.failure());
    return {};
}

} // namespace

QDateTime backupClockNow()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

void setBackupClock(BackupClock c)
{
    clock() = std::move(c);
}

QString backupFileName(const QString &companyPath, bool serverEngine, const QDateTime &at)
{
    QString folder = QString(companyPath).replace(u'\\', u'/');
    while (folder.endsWith(u'/'))
        folder.chop(1);
    folder = folder.mid(folder.lastIndexOf(u'/') + 1).toUpper();
    return folder + at.toString(u"_yyyyMMdd_hhmmss"_s) + (serverEngine ? u".BAK"_s : u".MDB"_s);
}

QString programBackupFolder(const QString &programFolder)
{
    return withSeparator(programFolder) + u"Backup"_s;
}

QString openingBackupTarget(const QString &lastBackupFile, const QString &programFolder,
                            const QString &fileName)
{
    if (lastBackupFile.isEmpty())
        return programBackupFolder(programFolder) + u'/' + fileName;
    const qsizetype slash =
        std::max(lastBackupFile.lastIndexOf(u'/'), lastBackupFile.lastIndexOf(u'\\'));
    return lastBackupFile.left(slash + 1) + fileName;
}

QString chosenBackupTarget(const QString &chosen, const QString &programFolder,
                           const QString &fileName)
{
    if (chosen.isEmpty())
        return programBackupFolder(programFolder) + u'/' + fileName;
    return withSeparator(chosen) + fileName;
}

QString applyZipExtension(const QString &target, bool zip)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return trimmed;
    const bool zipped = trimmed.endsWith(u".ZIP"_s, Qt::CaseSensitive);
    if (zip)
        return zipped ? trimmed : trimmed + u".ZIP"_s;
    return zipped ? trimmed.chopped(4) : trimmed;
}

QString backupDateText(const QString &stored)
{
    QString text = stored.trimmed();
    if (text.endsWith(u'.'))
        text.chop(1);
    for (const QString &form :
         {u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"dd.MM.yy"_s, u"d.M.yy"_s, u"yyyy-MM-dd"_s}) {
        QDate date = QDate::fromString(text, form);
        if (!date.isValid())
            continue;
        if (form.endsWith(u"yy"_s) && !form.endsWith(u"yyyy"_s) && date.year() < 1950)
            date = date.addYears(100);
        return date.toString(u"dd.MM.yyyy"_s);
    }
    // A text of no date form this program writes or reads (a workstation's own date words):
    // shown as no date rather than as a date the user would have to guess.
    return QString();
}

core::Validation validateBackupStart(const QString &target)
{
    // Every database the settings keep apart must be there, also when only the company file
    // is copied: a missing one is a company out of order that the user has to know about.
    if (!core::app().CompanyDatabase->isServerEngine())
        for (const Source &source : companySources(true))
            if (!QFileInfo::exists(source.path))
                return core::FieldProblem{.message = u"Baza podataka: "_s + source.path +
                                                     u" nije pronađena!"_s};
    if (target.trimmed().isEmpty())
        return core::FieldProblem{.field = u"tdbt_bck_file"_s, .message = BackupFailedText};
    return std::nullopt;
}

core::Status backupFileDatabase(const QString &target, bool zip)
{
    QDir().mkpath(programBackupFolder(core::app().programFolder));
    if (const core::Validation problem = validateBackupStart(target))
        return problemFailure(*problem);
    std::vector<Source> sources = companySources(zip);
    if (core::Status folder = acceptableTarget(target); !folder)
        return folder;
    // The copy is renamed over the target: over a database itself it would take the place of
    // the file its open connections go on writing to.
    for (const Source &source : sources)
        for (const QString &side : {QString(), u"-wal"_s, u"-shm"_s, u".lock"_s})
            if (sameFile(target, source.path + side))
                return backupFailure(target + u": the database itself"_s);
    removeInterruptedBackups(target);
    if (!zip) {
        core::Result<PartialFile> copy = partialFor(target);
        if (!copy)
            return copy.failure();
        if (core::Status copied = copyChecked(sources.front(), copy.value()); !copied)
            return copied;
        return putInPlace(copy.value(), target);
    }
    const WorkFolder work(target);
    if (!work.isValid())
        return backupFailure(work.errorString());
    std::vector<PartialFile> copies;
    std::vector<ArchiveEntry> entries;
    for (Source &source : sources) {
        core::Result<PartialFile> copy = partialFor(work.path() + u'/' + source.name);
        if (!copy)
            return copy.failure();
        if (core::Status copied = copyChecked(source, copy.value()); !copied)
            return copied;
        entries.push_back({copy.value().path(), source.name});
        copies.push_back(std::move(copy.value()));
    }
    return packCopies(target, entries);
}

core::Status backupServerDatabase(const QString &target, bool zip)
{
    QDir().mkpath(programBackupFolder(core::app().programFolder));
    if (const core::Validation problem = validateBackupStart(target))
        return problemFailure(*problem);
    if (core::Status folder = acceptableTarget(target); !folder)
        return folder;
    removeInterruptedBackups(target);
    std::vector<Source> sources = companySources(zip);
    if (!zip) {
        core::Result<PartialFile> dump = partialFor(target);
        if (!dump)
            return dump.failure();
        if (core::Status dumped = dumpCatalog(sources.front(), dump.value()); !dumped)
            return dumped;
        return putInPlace(dump.value(), target);
    }
    const WorkFolder work(programBackupFolder(core::app().programFolder) + u"/dump"_s);
    if (!work.isValid())
        return backupFailure(work.errorString());
    std::vector<PartialFile> dumps;
    std::vector<ArchiveEntry> entries;
    for (const Source &source : sources) {
        const QString name = source.catalog + u".BAK"_s;
        core::Result<PartialFile> dump = partialFor(work.path() + u'/' + name);
        if (!dump)
            return dump.failure();
        if (core::Status dumped = dumpCatalog(source, dump.value()); !dumped)
            return dumped;
        entries.push_back({dump.value().path(), name});
        dumps.push_back(std::move(dump.value()));
    }
    return packCopies(target, entries);
}

core::Status recordBackup(const QString &target)
{
    core::SyLibClsCompany &company = *core::app().CurrentCompany;
    const QString formerDate = company.CompanyBckDate;
    const QString formerFile = company.CompanyBckFile;
    company.CompanyBckDate = backupClockNow().date().toString(u"dd.MM.yyyy"_s);
    company.CompanyBckFile = target;
    const core::Status written = company.WriteFirmaBackup(company.CompanyPath);
    if (written)
        return written;
    company.CompanyBckDate = formerDate;
    company.CompanyBckFile = formerFile;
    return core::withCause(BackupNotRecordedText.arg(target), written.failure());
}

} // namespace zorvu::admin
