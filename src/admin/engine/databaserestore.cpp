#include "databaserestore.h"

#include "databasecopy.h"

#include <company/engine/companycreate.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/identifiers.h>
#include <core/engine/postgresrows.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>

#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <chrono>

namespace zorvu::admin {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Module = u"sy_dbret"_s;

const QString InUseText = u"Za izvođenje kopiranja baze podataka potrebno je zatvoriti bazu,\r\n"
                          u"ali to nije moguće napraviti jer je netko drži otvorenom.\r\n"
                          u"Zatvorite bazu na drugim mjestima i ponovite operaciju!"_s;
const QString QuestionText =
    u"Ova operacija kopira bazu podataka preko postojeće baze podataka.\r\n"
    u"Prije izvođenja ove operacije obvezno napravite arhivu postojeće baze podataka "
    u"(backup)!\r\n"
    u"Nastavak kopiranja?\r\n"_s;

constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int YesNo = 4;

int say(const QString &text, int style, const QString &title = core::programTitle())
{
    return core::app().MessageService->MsgBox(text, style, title);
}

void log(const QString &detail, const QString &procedure)
{
    if (core::app().ErrorLog && !detail.isEmpty())
        core::app().ErrorLog->Log(0, detail, core::programTitle(), Module, procedure, Module,
                                  false);
}

// Says what validateRestoreStart refuses; false when it refused.
bool startAcceptable(const QString &source, const QString &target)
{
    if (const core::Validation problem = validateRestoreStart(source, target)) {
        say(problem->message, problem->style);
        return false;
    }
    return true;
}

// Opens the company database again; one that does not open leaves the company closed.

// Puts the checked copy of `source` in place of the company file `file` under the exclusive
// lock: the copy and its check first, then the safety copy, then the rename. Failures say
// why and leave `file` as it was.
bool swapInFile(const QString &source, const QString &file, const QString &safetyCopy,
                const RestoreProgress &progress, QString *failureText)
{
    const auto failed = [&](const QString &text, const QString &detail) {
        *failureText = text;
        log(detail, u"RestoreFileDatabase"_s);
        return false;
    };
    progress(u"Kopiranje baze podataka u toku..."_s);
    const QString copy = unusedNameBeside(file, u"restore"_s);
    if (!QFile::copy(source, copy))
        return failed(RestoreCopyFailedText, source + u" -> "_s + copy);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (core::Status checked = checkDatabaseFile(copy); !checked) {
        QFile::remove(copy);
        return failed(RestoreCopyFailedText, checked.failure().detail);
    }

    progress(u"Kreiranje BAK datoteke u toku..."_s);
    if (core::Status safe = writeSafetyCopy(file, safetyCopy); !safe) {
        QFile::remove(copy);
        return failed(u"Kreiranje BAK datoteke nije uspjelo!"_s, safe.failure().detail);
    }

    progress(u"Kopiranje baze podataka u toku..."_s);
    if (core::Status moved = putDatabaseInPlace(copy, file); !moved)
        return failed(RestoreCopyFailedText, moved.failure().detail);
    return true;
}

// The name of a catalog with `suffix`, cut so that it stays within the server's 63 characters.
QString catalogWith(const QString &catalog, const QString &suffix)
{
    return catalog.left(63 - suffix.size()) + suffix;
}

// The sessions on `catalog` other than those of `admin`, waited for a moment: the server ends
// a session a little after its program has closed it (the company's own, pg_restore's).
core::Result<int> sessionsLeft(core::SyLibClsDataBase &admin, const QString &catalog)
{
    const QDeadlineTimer patience(std::chrono::seconds(2));
    for (;;) {
        core::Result<int> others = core::otherSessionsOnCatalog(admin, catalog);
        if (!others || others.value() == 0 || patience.hasExpired())
            return others;
        QThread::msleep(50);
    }
}

bool runOn(core::SyLibClsDataBase &db, const QString &statement, QString *error)
{
    core::SqlStatement q(db);
    if (q.exec(statement))
        return true;
    *error = q.errorText();
    return false;
}

} // namespace

core::Validation validateRestoreStart(const QString &source, const QString &target)
{
    const QString sourceField = u"tdbt_old_file"_s;
    if (source.trimmed().isEmpty())
        return core::FieldProblem{sourceField, u"Putanja izvorne datoteke nije definirana!"_s};
    if (!QFileInfo(source).isFile())
        return core::FieldProblem{sourceField, u"Izvorna datoteka ne postoji!"_s};
    const core::SyLibClsDataBase &db = *core::app().CompanyDatabase;
    if (!db.isServerEngine()) {
        if (!QFileInfo::exists(db.databaseFilePath()))
            return core::FieldProblem{.message = u"Ne postoji datoteka baze!"_s};
    } else if (!core::isValidCatalogName(target.trimmed())) {
        return core::FieldProblem{u"tdbt_new_file"_s, company::catalogNameRefusal()};
    }
    return std::nullopt;
}

QString safetyCopyPath(const core::SyLibClsDataBase &db)
{
    const QString name = db.DatabaseName;
    const qsizetype point = name.indexOf(u'.');
    const QString bak = (point < 0 ? name + u'.' : name.left(point + 1)) + u"BAK"_s;
    return QFileInfo(db.databaseFilePath()).absolutePath() + u'/' + bak;
}

RestoreEnd restoreFileDatabase(const QString &source, const RestoreProgress &progress)
{
    if (!startAcceptable(source, QString()))
        return RestoreEnd::Stopped;
    core::SyLibClsDataBase &db = *core::app().CompanyDatabase;
    const QString file = db.databaseFilePath();

    // Everything committed goes into the file itself before it is closed, so that the safety
    // copy is the whole database.
    if (db.isOpen()) {
        core::SqlStatement checkpoint(db);
        if (!checkpoint.exec(u"PRAGMA wal_checkpoint(TRUNCATE)"_s))
            log(checkpoint.errorText(), u"RestoreFileDatabase"_s);
    }
    db.Connection_Close();

    QString message;
    int style = Exclamation;
    bool restored = false;
    core::Result<core::CompanyLock> lock =
        core::CompanyLock::take(file, core::CompanyLock::Mode::Exclusive);
    if (!lock) {
        if (lock.failure().number != core::CompanyLock::BusyNumber)
            log(lock.failure().detail, u"RestoreFileDatabase"_s);
        message = DatabaseHeldOpenText;
    } else if (core::Status free = checkNoWriter(file); !free) {
        log(free.failure().detail, u"RestoreFileDatabase"_s);
        message = InUseText;
    } else if (say(QuestionText, YesNo + Information) == core::ResultYes) {
        restored = swapInFile(source, file, safetyCopyPath(db), progress, &message);
        if (restored) {
            message = RestoreCopyDoneText;
            style = Information;
        }
    }
    progress(QString());

    if (lock)
        core::handOverCompanyLock(db, std::move(lock.value()));
    const bool reopened = reopenCompany(db, u"RestoreFileDatabase"_s);
    if (!message.isEmpty())
        say(message, style);
    if (!reopened)
        say(ReopenFailedText, Exclamation);
    return restored ? RestoreEnd::Restored : RestoreEnd::Stopped;
}

RestoreEnd restoreServerDatabase(const QString &source, const QString &target, const QDateTime &now,
                                 const RestoreProgress &progress)
{
    if (!startAcceptable(source, target))
        return RestoreEnd::Stopped;
    const QString typed = target.trimmed();
    core::SyLibClsDataBase &db = *core::app().CompanyDatabase;
    const QString name = typed.toLower();
    const QString former = db.DatabaseInitCatalog;
    const QString stamp = now.toString(u"yyyyMMddhhmmss"_s);
    const QString fresh = catalogWith(name, u"_new_"_s + stamp);
    const QString procedure = u"RestoreServerDatabase"_s;

    // A failure shows the tool's or the server's own words, as the server restore always has.
    const auto fail = [&](const QString &text, const QString &detail) {
        QString error;
        if (!company::dropServerCatalog(db.DatabaseDataSource, fresh, db.DatabaseUser,
                                        db.DatabasePass, &error))
            log(error, procedure);
        progress(QString());
        log(detail, procedure);
        bool reopened = db.isOpen();
        if (!reopened) {
            db.DatabaseInitCatalog = former;
            reopened = reopenCompany(db, procedure);
        }
        say(text, 0, QString());
        if (!reopened)
            say(ReopenFailedText, Exclamation);
        return RestoreEnd::Stopped;
    };

    progress(u"Vraćanje kopije baze podataka u toku..."_s);
    const company::CompanyCreateOutcome made = company::createServerCatalog(
        db.DatabaseDataSource, fresh, db.DatabaseUser, db.DatabasePass);
    if (made.kind != company::CompanyCreateOutcome::Kind::Created) {
        progress(QString());
        log(made.detail, procedure);
        say(made.userText, Exclamation);
        return RestoreEnd::Stopped;
    }
    // Given with its whole path, a source whose name begins with "-" stays a file name.
    const QString dump = QFileInfo(source).absoluteFilePath();
    const core::Status restored = runServerTool(u"pg_restore"_s, db,
                                                {u"--dbname="_s + fresh, u"--single-transaction"_s,
                                                 u"--exit-on-error"_s, u"--no-owner"_s, dump});
    if (!restored)
        return fail(restored.failure().userText, restored.failure().detail);

    core::SyLibClsDataBase admin;
    company::configureMaintenance(admin, db.DatabaseDataSource, db.DatabaseUser, db.DatabasePass);
    QString error;
    if (!core::openDatabase(admin, &error))
        return fail(error, error);
    // The company's own sessions on its catalog go first: a renamed catalog has none.
    if (db.isOpen())
        core::PostgresRows::closeCountingLink(db.Connection());
    db.Connection_Close();

    bool replacing = false;
    {
        core::SqlStatement exists(admin);
        if (!exists.prepare(u"SELECT 1 FROM pg_database WHERE datname = ?"_s))
            return fail(exists.errorText(), exists.errorText());
        exists.addBindValue(name);
        if (!exists.exec())
            return fail(exists.errorText(), exists.errorText());
        replacing = exists.next();
    }
    const QString kept = catalogWith(name, u"_bak_"_s + stamp);
    if (const core::Result<int> restoring = sessionsLeft(admin, fresh); !restoring)
        return fail(restoring.failure().detail, restoring.failure().detail);
    if (replacing) {
        const core::Result<int> others = sessionsLeft(admin, name);
        if (!others)
            return fail(others.failure().detail, others.failure().detail);
        if (others.value() > 0)
            return fail(DatabaseHeldOpenText, QString());
        // Renames take no bound names: both passed the catalog-name check and go in quoted.
        if (!runOn(admin, u"ALTER DATABASE \""_s + name + u"\" RENAME TO \""_s + kept + u'"',
                   &error))
            return fail(error, error);
    }
    if (!runOn(admin, u"ALTER DATABASE \""_s + fresh + u"\" RENAME TO \""_s + name + u'"',
               &error)) {
        QString back;
        if (replacing &&
            !runOn(admin, u"ALTER DATABASE \""_s + kept + u"\" RENAME TO \""_s + name + u'"',
                   &back))
            log(back, procedure);
        return fail(error, error);
    }
    admin.Connection_Close();
    progress(QString());
    db.DatabaseInitCatalog = name;
    if (!reopenCompany(db, procedure)) {
        say(ReopenFailedText, Exclamation);
        return RestoreEnd::Stopped;
    }
    return RestoreEnd::Restored;
}

bool reopenCompany(core::SyLibClsDataBase &db, const QString &procedure, const QString &module)
{
    QString error;
    if (core::openDatabase(db, &error))
        return true;
    db.Connection_Close();
    if (core::app().ErrorLog && !error.isEmpty())
        core::app().ErrorLog->Log(0, error, core::programTitle(), module, procedure, module, false);
    core::app().CurrentCompany->CompanyNaz.clear();
    return false;
}

} // namespace zorvu::admin
