#include "databasecompaction.h"

#include "companyalone.h"
#include "databasecopy.h"
#include "databaserestore.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/textfiles.h>

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString CompactionModule = u"sy_dbcom"_s;
constexpr int CompactionInformation = 64;

void logCompactionFailure(const QString &detail)
{
    if (core::app().ErrorLog && !detail.isEmpty())
        core::app().ErrorLog->Log(0, detail, core::programTitle(), CompactionModule,
                                  u"cmdb_start_Click"_s, CompactionModule, false);
}

QString baseNameOf(const QString &fileName)
{
    const qsizetype point = fileName.indexOf(u'.');
    return point < 0 ? fileName : fileName.left(point);
}

// Removes what an interrupted compaction (or restore) left: partial safety copies, cleared as
// the restore clears them, and the compacted file with SQLite's, the lock's and the use
// record's files beside it.
// Under the exclusive company lock no other compaction or restore of the company is under way.
bool removeInterruptedCompaction(const QString &target, const QString &safetyCopy)
{
    removeLeftovers(QFileInfo(safetyCopy).absolutePath(), {u"part"_s}, false);
    for (const QString &side :
         {u""_s, u"-wal"_s, u"-shm"_s, u"-journal"_s, u".lock"_s, u".inuse"_s})
        QFile::remove(target + side);
    return !QFileInfo::exists(target) && !QFileInfo(target).isSymLink();
}

// The steps between the closed connection and its reopening, under the exclusive lock. A
// failure gives its message and leaves `file` as it was.
QString compactUnderLock(const QString &file, const QString &target,
                         const core::SyLibClsDataBase &db, const CompactionStatus &status,
                         CompactionOutcome *outcome)
{
    const auto failed = [](const QString &text, const QString &detail) {
        logCompactionFailure(detail);
        return text;
    };
    // A full disk is said as the backup says it; any other cause goes to the error log alone.
    const auto failedFor = [](const QString &text, const core::Failure &cause) {
        logCompactionFailure(cause.detail);
        return core::failureNamingFullDisk(text, cause).userText;
    };
    status(u"Zatvaranje baze podataka..."_s);
    const bool cleared = removeInterruptedCompaction(target, safetyCopyPath(db));
    status(u"Kreiranje BAK datoteke..."_s);
    if (core::Status saved = writeSafetyCopy(file, safetyCopyPath(db)); !saved)
        return failedFor(u"Kreiranje BAK datoteke nije uspjelo!"_s, saved.failure());

    if (!cleared)
        return failed(u"Brisanje stare destinacijske datoteke nije uspjelo!"_s, target);

    status(u"Sažimanje baze u toku..."_s);
    core::Status compacted = compactDatabaseFile(file, target);
    if (compacted)
        compacted = checkDatabaseFile(target);
    if (!compacted) {
        QFile::remove(target);
        return failedFor(CompactionFailedText, compacted.failure());
    }
    outcome->compactedSize = QFileInfo(target).size();

    status(u"Kopiranje nove baze u tekuću..."_s);
    if (core::Status moved = putDatabaseInPlace(target, file); !moved)
        return failed(moved.failure().number == OtherConnectionNumber ? DatabaseHeldOpenText
                                                                      : CompactionFailedText,
                      moved.failure().detail);
    if (core::Status flushed = syncToDisk(QFileInfo(file).absolutePath()); !flushed)
        logCompactionFailure(flushed.failure().detail);
    outcome->compacted = true;
    return CompactionDoneText;
}

} // namespace

core::Validation validateCompactionOpen(const core::SyLibClsDataBase &db)
{
    if (db.isServerEngine())
        return core::FieldProblem{.message = CompactionFileEngineOnlyText};
    if (!QFileInfo(db.databaseFilePath()).isFile())
        return core::FieldProblem{.message = CompactionNoFileText};
    return std::nullopt;
}

qint64 databaseSizeWithLog(core::SyLibClsDataBase &db)
{
    if (db.isOpen()) {
        core::SqlStatement checkpoint(db);
        if (!checkpoint.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s))
            logCompactionFailure(checkpoint.errorText());
    }
    const QString file = db.databaseFilePath();
    return QFileInfo(file).size() + QFileInfo(file + u"-wal"_s).size();
}

QString compactionTargetPath(const core::SyLibClsDataBase &db)
{
    return QFileInfo(db.databaseFilePath()).absolutePath() + u'/' + baseNameOf(db.DatabaseName) +
           u"NEW.MDB"_s;
}

CompactionOutcome compactFileDatabase(core::SyLibClsDataBase &db, const CompactionStatus &status)
{
    CompactionOutcome outcome;
    const QString file = db.databaseFilePath();
    db.Connection_Close();

    // Alone, the file holds every committed row by itself: its log is folded in.
    core::Result<core::CompanyLock> lock = takeCompanyFileAlone(file);
    if (!lock) {
        logCompactionFailure(lock.failure().detail);
        outcome.message = lock.failure().userText;
    } else {
        outcome.message = compactUnderLock(file, compactionTargetPath(db), db, status, &outcome);
        if (outcome.compacted)
            outcome.style = CompactionInformation;
    }
    status(QString());

    if (lock)
        core::handOverCompanyLock(db, std::move(lock.value()));
    outcome.reopened = reopenCompany(db, u"cmdb_start_Click"_s, CompactionModule);
    return outcome;
}

} // namespace zorvu::admin
