#include "databaserestore.h"

#include "companyalone.h"
#include "databasecopy.h"
#include "servertools.h"

#include <company/engine/companycreate.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/heldfiles.h>
#include <core/engine/identifiers.h>
#include <core/engine/postgresrows.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/textfiles.h>
#include <core/engine/transactionguard.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <optional>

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

// The comment of a fresh catalog while its restore has not put it in place: the clearing of
// interrupted restores drops a spare-named catalog only when it carries it (and catalogs still
// under their starting name, below). Taken off as the catalog takes the target's name.
const QString SpareCatalogMark = u"Zorvu: vraćanje kopije nije završeno."_s;
// A fresh catalog is made under a run's name no user picks (core::runCatalogStem) and takes
// its spare name only once it carries the mark: a restore cut off between making the catalog
// and marking it leaves a name the next one knows as its own.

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

// What the source holds, read in place: a file database's tables, or a dump's by the server's
// tool.
core::Result<DatabaseFileContents> sourceContents(const QString &source,
                                                  const core::SyLibClsDataBase &db)
{
    return db.isServerEngine() ? readServerDump(source, db) : readDatabaseFile(source);
}

// The procedure a restore on the engine of `db` logs under.
QString restoreProcedure(const core::SyLibClsDataBase &db)
{
    return db.isServerEngine() ? u"RestoreServerDatabase"_s : u"RestoreFileDatabase"_s;
}

// What a restore reads of its source and, on the file engine, restores: the source itself, or,
// for a source with a write-ahead log beside it, a copy of it with the log folded in, made
// beside the company file (a partial, removed with this object unless the restore puts it in
// place).
struct RestoreSource
{
    std::optional<PartialFile> folded;
    QString path(const QString &source) const { return folded ? folded->path() : source; }
};

// Why the source `source` is not restored on the engine of `db`, read in place or, with a
// write-ahead log, folded (into *taken when asked for, else thrown away); nothing when it may
// be, and then the company it names in *named when asked for. A reading that failed is logged.
std::optional<QString> sourceRefusal(const QString &source, const core::SyLibClsDataBase &db,
                                     CompanyIdentity *named, RestoreSource *taken)
{
    const bool server = db.isServerEngine();
    // A database this program works on (the company, the image or digital-register database,
    // PELSI.MDB), or its log, is not opened at all: closing a descriptor of it would drop this
    // program's locks on it, and the next workstation to close would take its log away.
    if (!server && core::openInThisProcess(source + u"-wal"_s))
        return sourceOpenHereText(source);
    const FileKind kind = fileKind(source);
    if (kind == FileKind::OpenHere)
        return sourceOpenHereText(source);
    if (kind == FileKind::Unreadable)
        return unreadableSourceText(source);
    if (kind == FileKind::Archive)
        return ArchiveSourceText;
    if (kind != (server ? FileKind::ServerDump : FileKind::Database))
        return server ? NotADumpSourceText : NotADatabaseSourceText;
    RestoreSource read;
    if (!server && !writeAheadLogOf(source).isEmpty()) {
        // Committed rows still in the log are the source's too: read and restored from a copy
        // that holds them, the user's files only read.
        core::Result<PartialFile> folded =
            foldedDatabaseCopy(source, db.databaseFilePath(), u"restore"_s);
        if (!folded) {
            log(folded.failure().detail, restoreProcedure(db));
            return folded.failure().userText.isEmpty() ? RestoreCopyFailedText
                                                       : folded.failure().userText;
        }
        read.folded.emplace(std::move(folded.value()));
    }
    const core::Result<DatabaseFileContents> contents = sourceContents(read.path(source), db);
    if (!contents) {
        log(contents.failure().detail, restoreProcedure(db));
        // Said of the user's file, also where its folded copy was what could not be read.
        if (contents.failure().number == EIO)
            return unreadableSourceText(source);
        // A server tool that cannot be run says so, and a bound reached, or what the program
        // never makes, does too; a file that cannot be read otherwise is no database or dump.
        if (!contents.failure().userText.isEmpty())
            return contents.failure().userText;
        return server ? NotADumpSourceText : NotADatabaseSourceText;
    }
    if (!holdsCompanyTables(contents.value().tables))
        return NotACompanySourceText;
    if (named)
        *named = contents.value().company;
    if (taken)
        *taken = std::move(read);
    return std::nullopt;
}

// validateRestoreStart, with the company an accepted source names in *named and what is to be
// restored of it in *taken, when asked for.
core::Validation startProblem(const QString &source, const QString &target, CompanyIdentity *named,
                              RestoreSource *taken)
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
    } else if (!core::isCompanyCatalogName(target.trimmed())) {
        return core::FieldProblem{u"tdbt_new_file"_s, company::catalogNameRefusal()};
    }
    if (const std::optional<QString> refused = sourceRefusal(source, db, named, taken))
        return core::FieldProblem{sourceField, *refused};
    return std::nullopt;
}

// Says what validateRestoreStart refuses, through `refused` when given; false when it refused.
// An accepted source was read once, here: the company it names goes to *named, what is to be
// restored of it to *taken.
bool startAcceptable(const QString &source, const QString &target, CompanyIdentity *named,
                     RestoreSource *taken, const RestoreRefusal &refused)
{
    if (const core::Validation problem = startProblem(source, target, named, taken)) {
        if (refused)
            refused(*problem);
        else
            say(problem->message, problem->style);
        return false;
    }
    return true;
}

// The company the open database names: read on its connection, or from its file while that is
// closed; none when it cannot be read.
CompanyIdentity openCompany(core::SyLibClsDataBase &db)
{
    if (db.isOpen()) {
        if (const core::Result<CompanyIdentity> named = companyIdentity(db.Connection()))
            return named.value();
    } else if (!db.isServerEngine()) {
        if (const core::Result<DatabaseFileContents> open = readDatabaseFile(db.databaseFilePath()))
            return open.value().company;
    }
    return {};
}

// Whether a restore may go on with a database naming the company `theirs` where the open
// company `ours` works: the same company, or the user said Yes to `question`, No the default.
bool sameCompanyOrConfirmed(const CompanyIdentity &theirs, const CompanyIdentity &ours,
                            const QString &question)
{
    if (sameCompany(theirs, ours))
        return true;
    constexpr int DefaultSecond = 256;
    return say(question, YesNo + Exclamation + DefaultSecond) == core::ResultYes;
}

// Puts the checked copy of `source` (the folded copy `taken` holds, else the source itself)
// in place of the company file `file` under the exclusive lock: what an interrupted restore left
// beside it removed, the copy and its check first, then the safety copy, then the rename and the
// folder's sync. Failures say why and, but for the last, leave `file` as it was.
bool swapInFile(const QString &source, RestoreSource taken, const QString &file,
                const QString &safetyCopy, const RestoreProgress &progress, QString *failureText)
{
    // A full disk is said as the backup says it; any other cause goes to the error log alone.
    const auto failed = [&](const QString &text, const core::Failure &cause) {
        *failureText = core::failureNamingFullDisk(text, cause).userText;
        log(cause.detail, u"RestoreFileDatabase"_s);
        return false;
    };
    // The safety copy's partials are beside the company file too (safetyCopyPath); a folded
    // copy is held, and stays.
    removeLeftovers(QFileInfo(file).absolutePath(), {u"restore"_s, u"part"_s}, false);

    progress(u"Kopiranje baze podataka u toku..."_s);
    const bool folded = taken.folded.has_value();
    core::Result<PartialFile> copy = folded ? core::Result<PartialFile>(std::move(*taken.folded))
                                            : PartialFile::create(file, u"restore"_s);
    if (!copy)
        return failed(RestoreCopyFailedText, copy.failure());
    if (!folded)
        if (core::Status copied = copyFileInto(source, copy.value()); !copied)
            return failed(RestoreCopyFailedText, copied.failure());
    if (core::Status checked = checkDatabaseFile(copy.value().path()); !checked)
        return failed(RestoreCopyFailedText, checked.failure());
    reachMaintenanceStep(MaintenanceStep::RestoreCopyWritten, copy.value().path());

    progress(u"Kreiranje BAK datoteke u toku..."_s);
    if (core::Status safe = writeSafetyCopy(file, safetyCopy); !safe)
        return failed(u"Kreiranje BAK datoteke nije uspjelo!"_s, safe.failure());

    progress(u"Kopiranje baze podataka u toku..."_s);
    // Renamed in place, or removed on failure: either way the partial file is gone.
    const core::Status moved = putDatabaseInPlace(copy.value().path(), file);
    copy.value().release();
    if (!moved)
        return failed(moved.failure().number == OtherConnectionNumber ? InUseText
                                                                      : RestoreCopyFailedText,
                      moved.failure());
    // The new name on the disk before the restore is called done: a power cut after the
    // message must not bring the old file back. A folder that cannot be synchronised leaves the
    // restored file in place without that assurance, and the restore is not called done.
    reachMaintenanceStep(MaintenanceStep::RestoredInPlace, file);
    if (core::Status synced = syncToDisk(QFileInfo(file).absolutePath()); !synced)
        return failed(RestoreNotConfirmedText, synced.failure());
    return true;
}

// The name of a catalog with `suffix`, cut so that it stays within the server's 63 characters.
QString catalogWith(const QString &catalog, const QString &suffix)
{
    return catalog.left(63 - suffix.size()) + suffix;
}

bool runOn(core::SyLibClsDataBase &db, const QString &statement, QString *error);

// Whether the server keeps `catalog` for itself: a template, or a catalog nobody may connect
// to (a missing one is not kept).
core::Result<bool> serverKeepsCatalog(core::SyLibClsDataBase &admin, const QString &catalog)
{
    core::SqlStatement q(admin);
    if (!q.prepare(u"SELECT datistemplate OR NOT datallowconn FROM pg_database "
                   u"WHERE datname = ?"_s))
        return q.failure(u"Provjera baze podataka na serveru nije uspjela!"_s);
    q.addBindValue(catalog);
    if (!q.exec())
        return q.failure(u"Provjera baze podataka na serveru nije uspjela!"_s);
    return q.next() && q.value(0).toBool();
}

// Whether the server holds the catalog `catalog`. The failure's detail is the server's words.
core::Result<bool> catalogExists(core::SyLibClsDataBase &admin, const QString &catalog)
{
    core::SqlStatement exists(admin);
    if (!exists.prepare(u"SELECT 1 FROM pg_database WHERE datname = ?"_s))
        return exists.failure(u"Provjera baze podataka na serveru nije uspjela!"_s);
    exists.addBindValue(catalog);
    if (!exists.exec())
        return exists.failure(u"Provjera baze podataka na serveru nije uspjela!"_s);
    return exists.next();
}

// The company the existing catalog `catalog` of the server of `db` names, read with the
// company's login within a few seconds (its settings table may be a view); nullopt when there
// is no such catalog. One that cannot be opened or read names none (logged).
core::Result<std::optional<CompanyIdentity>> catalogCompany(core::SyLibClsDataBase &admin,
                                                            const core::SyLibClsDataBase &db,
                                                            const QString &catalog,
                                                            const QString &procedure)
{
    const core::Result<bool> exists = catalogExists(admin, catalog);
    if (!exists)
        return exists.failure();
    if (!exists.value())
        return std::optional<CompanyIdentity>();
    core::SyLibClsDataBase other;
    company::configureMaintenance(other, db.DatabaseDataSource, db.DatabaseUser, db.DatabasePass);
    other.DatabaseInitCatalog = catalog;
    QString error;
    if (!core::openDatabase(other, &error)) {
        log(error, procedure);
        return std::optional<CompanyIdentity>(CompanyIdentity{});
    }
    core::SqlStatement bound(other);
    if (!bound.exec(u"SET statement_timeout = 3000"_s))
        log(bound.errorText(), procedure);
    const core::Result<CompanyIdentity> named = companyIdentity(other.Connection());
    if (!named)
        log(named.failure().detail, procedure);
    other.Connection_Close();
    return std::optional<CompanyIdentity>(named ? named.value() : CompanyIdentity{});
}

// One restore of a catalog at a time, seen from every workstation: a restore holds the
// server's advisory lock keyed by the name of its target for its whole run, and one keyed by the
// name of each catalog it makes, from before it is made to the run's end. They are taken on the
// run's connection to the maintenance catalog (an advisory lock belongs to the catalog it was
// taken in, and every restore takes them in that one), and go with its session: at the run's
// end, or with the program however it ends. The first key keeps them apart from any other
// program's locks on the server.
constexpr int RestoreLockSpace = 0x7a72;

// Takes the lock of the catalog `catalog` on `admin` without waiting: false while another
// session holds it.
core::Result<bool> holdCatalog(core::SyLibClsDataBase &admin, const QString &catalog)
{
    core::SqlStatement q(admin);
    if (!q.prepare(u"SELECT pg_try_advisory_lock("_s + QString::number(RestoreLockSpace) +
                   u", hashtext(?))"_s))
        return q.failure(u"Provjera baze podataka na serveru nije uspjela!"_s);
    q.addBindValue(catalog);
    if (!q.exec() || !q.next())
        return q.failure(u"Provjera baze podataka na serveru nije uspjela!"_s);
    return q.value(0).toBool();
}

void releaseCatalog(core::SyLibClsDataBase &admin, const QString &catalog, const QString &procedure)
{
    core::SqlStatement q(admin);
    if (!q.prepare(u"SELECT pg_advisory_unlock("_s + QString::number(RestoreLockSpace) +
                   u", hashtext(?))"_s)) {
        log(q.errorText(), procedure);
        return;
    }
    q.addBindValue(catalog);
    if (!q.exec())
        log(q.errorText(), procedure);
}

// Drops the fresh catalogs that interrupted restores into one of `names` left: named
// <name>_new_<yyyyMMddhhmmss> and carrying the restore's mark, which a catalog of that name the
// user made never has, or still under their starting name <name>_zorvu_<random>. One a running
// restore holds (its lock, holdCatalog) is its own and stays, whatever its name.
void dropSpareCatalogs(core::SyLibClsDataBase &admin, const QStringList &names,
                       const QString &procedure)
{
    QStringList stems;
    QStringList startingStems;
    for (const QString &name : names)
        if (!name.isEmpty()) {
            stems << QRegularExpression::escape(
                catalogWith(name, u"_new_00000000000000"_s).chopped(14));
            startingStems << core::runCatalogStem(name);
        }
    if (stems.isEmpty())
        return;
    const QRegularExpression spare(
        QRegularExpression::anchoredPattern(u"(?:"_s + stems.join(u'|') + u")[0-9]{14}"_s));
    const auto starting = [&](const QString &catalog) {
        return core::isRunCatalogName(catalog) &&
               startingStems.contains(catalog.chopped(core::RunTagLength));
    };
    QStringList spares;
    {
        core::SqlStatement list(admin);
        if (!list.prepare(u"SELECT datname, shobj_description(oid, 'pg_database') = ? "
                          u"FROM pg_database"_s)) {
            log(list.errorText(), procedure);
            return;
        }
        list.addBindValue(SpareCatalogMark);
        if (!list.exec()) {
            log(list.errorText(), procedure);
            return;
        }
        while (list.next()) {
            const QString catalog = list.value(0).toString();
            const bool marked = list.value(1).toBool();
            if (((marked && spare.match(catalog).hasMatch()) || starting(catalog)) &&
                core::isValidCatalogName(catalog))
                spares << catalog;
        }
    }
    for (const QString &catalog : std::as_const(spares)) {
        const core::Result<bool> held = holdCatalog(admin, catalog);
        if (!held)
            log(held.failure().detail, procedure);
        if (!held || !held.value())
            continue;
        QString error;
        // The name passed the identifier pattern above and goes in quoted.
        if (!runOn(admin, u"DROP DATABASE \""_s + catalog + u'"', &error))
            log(error, procedure);
        releaseCatalog(admin, catalog, procedure);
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
    return startProblem(source, target, nullptr, nullptr);
}

namespace {

// A company as a question names it: its name (or that it has none) and its OIB.
QString companyNamed(const CompanyIdentity &company)
{
    const QString name = company.name.isEmpty() ? u"(bez naziva)"_s : company.name;
    return company.oib.isEmpty() ? name : name + u", OIB "_s + company.oib;
}

} // namespace

QString otherCompanyQuestion(const CompanyIdentity &source, const CompanyIdentity &open)
{
    return u"Izvorna datoteka je baza podataka druge firme!\r\n"_s + u"Izvorna datoteka: "_s +
           companyNamed(source) + u"\r\n"_s + u"Otvorena firma: "_s + companyNamed(open) +
           u"\r\n"_s + u"Nastavak vraćanja kopije druge firme preko otvorene firme?"_s;
}

QString otherCatalogQuestion(const QString &catalog, const CompanyIdentity &target,
                             const CompanyIdentity &open)
{
    return u"Odredišna baza podataka je baza druge firme!\r\n"_s + u"Odredišna baza "_s + catalog +
           u": "_s + companyNamed(target) + u"\r\n"_s + u"Otvorena firma: "_s + companyNamed(open) +
           u"\r\n"_s + u"Nastavak vraćanja kopije preko baze podataka druge firme?"_s;
}

QString noCompanyCatalogQuestion(const QString &catalog, const CompanyIdentity &open)
{
    return u"Odredišna baza podataka "_s + catalog +
           u" postoji, ali ne sadrži podatke firme!\r\n"_s + u"Otvorena firma: "_s +
           companyNamed(open) + u"\r\n"_s + u"Nastavak vraćanja kopije preko te baze podataka?"_s;
}

QString sourceOpenHereText(const QString &source)
{
    return u"Izvorna datoteka "_s + source +
           u" je baza podataka s kojom program upravo radi!\r\n"_s +
           u"Odaberite sigurnosnu kopiju baze podataka."_s;
}

QString serverRestoreFailedText(const QString &typed)
{
    return u"Vraćanje kopije u bazu podataka "_s + typed + u" nije uspjelo!"_s;
}

QString restoreUnderWayText(const QString &typed)
{
    return u"Vraćanje kopije u bazu podataka "_s + typed + u" već je u toku!\r\n"_s +
           u"Pričekajte da završi pa ponovite operaciju."_s;
}

QString safetyCopyPath(const core::SyLibClsDataBase &db)
{
    const QString name = db.DatabaseName;
    const qsizetype point = name.indexOf(u'.');
    const QString bak = (point < 0 ? name + u'.' : name.left(point + 1)) + u"BAK"_s;
    return QFileInfo(db.databaseFilePath()).absolutePath() + u'/' + bak;
}

RestoreEnd restoreFileDatabase(const QString &source, const RestoreProgress &progress,
                               const RestoreRefusal &refused)
{
    CompanyIdentity named;
    RestoreSource taken;
    if (!startAcceptable(source, QString(), &named, &taken, refused))
        return RestoreEnd::Stopped;
    core::SyLibClsDataBase &db = *core::app().CompanyDatabase;
    const QString file = db.databaseFilePath();
    const CompanyIdentity ours = openCompany(db);
    if (!sameCompanyOrConfirmed(named, ours, otherCompanyQuestion(named, ours)))
        return RestoreEnd::Stopped;

    db.Connection_Close();

    QString message;
    int style = Exclamation;
    bool restored = false;
    // Alone, with everything committed folded into the file, or nothing is done: a log another
    // connection keeps from its end stops the restore here, before anything is replaced.
    core::Result<core::CompanyLock> lock = takeCompanyFileAlone(file);
    if (!lock) {
        log(lock.failure().detail, u"RestoreFileDatabase"_s);
        message =
            lock.failure().number == OtherConnectionNumber ? InUseText : lock.failure().userText;
    } else if (say(QuestionText, YesNo + Information) == core::ResultYes) {
        restored =
            swapInFile(source, std::move(taken), file, safetyCopyPath(db), progress, &message);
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
                                 const RestoreProgress &progress, const RestoreRefusal &refused)
{
    CompanyIdentity named;
    if (!startAcceptable(source, target, &named, nullptr, refused))
        return RestoreEnd::Stopped;
    const QString typed = target.trimmed();
    core::SyLibClsDataBase &db = *core::app().CompanyDatabase;
    const CompanyIdentity ours = openCompany(db);
    if (!sameCompanyOrConfirmed(named, ours, otherCompanyQuestion(named, ours)))
        return RestoreEnd::Stopped;
    const QString name = typed.toLower();
    const QString former = db.DatabaseInitCatalog;
    const QString stamp = now.toString(u"yyyyMMddhhmmss"_s);
    const QString fresh = catalogWith(name, u"_new_"_s + stamp);
    const QString procedure = u"RestoreServerDatabase"_s;
    // The server's and the tool's words go to the error log: the user reads what failed, by
    // the catalog name typed, never a catalog the run made for a moment.
    const QString failedText = serverRestoreFailedText(typed);

    // Says `text` (Exclamation) before anything was made, `detail` to the error log.
    const auto stop = [&](const QString &text, const QString &detail) {
        progress(QString());
        log(detail, procedure);
        say(text, Exclamation);
        return RestoreEnd::Stopped;
    };

    // The catalog this run made, under the name it has at the time: a failure drops it.
    QString made;

    // A failure after a catalog was made: it goes, the company works on as before.
    const auto fail = [&](const QString &text, const QString &detail) {
        QString error;
        if (!company::dropServerCatalog(db.DatabaseDataSource, made, db.DatabaseUser,
                                        db.DatabasePass, &error))
            log(error, procedure);
        progress(QString());
        log(detail, procedure);
        // Still open, the company's link may have gone with a server that went away meanwhile:
        // it is asked, and restored or opened again.
        bool reopened = db.isOpen() && db.checkLink().ok();
        if (!reopened) {
            db.Connection_Close();
            db.DatabaseInitCatalog = former;
            reopened = reopenCompany(db, procedure);
        }
        say(text, 0, QString());
        if (!reopened)
            say(ReopenFailedText, Exclamation);
        return RestoreEnd::Stopped;
    };

    progress(u"Vraćanje kopije baze podataka u toku..."_s);
    core::SyLibClsDataBase admin;
    company::configureMaintenance(admin, db.DatabaseDataSource, db.DatabaseUser, db.DatabasePass);
    QString error;
    if (!core::openDatabase(admin, &error))
        return stop(failedText, error);
    // Before any step: another restore of the target, here or on another workstation, has it
    // and everything it makes to itself until it ends.
    if (const core::Result<bool> held = holdCatalog(admin, name); !held || !held.value())
        return held ? stop(restoreUnderWayText(typed), QString())
                    : stop(held.failure().userText, held.failure().detail);
    // The locks are the session's that took them: a link to the server restored meanwhile (a
    // server restarted) holds none, and the run ends rather than go on without them.
    const int lockedLink = core::linkGeneration(admin.Connection());
    const auto lockLost = [&] { return core::linkGeneration(admin.Connection()) != lockedLink; };
    const QString lockLostDetail = name + u": the session holding the restore's locks ended"_s;
    // A catalog this server keeps as a template, or closed to connections, is its own.
    if (const core::Result<bool> reserved = serverKeepsCatalog(admin, name);
        !reserved || reserved.value())
        return reserved ? stop(company::catalogNameRefusal(), QString())
                        : stop(reserved.failure().userText, reserved.failure().detail);
    // A catalog another company works on, typed as the target, would give that company this
    // one's data: asked about as another company's source is; one that holds no company is
    // asked about as such.
    if (name != former.toLower()) {
        const core::Result<std::optional<CompanyIdentity>> there =
            catalogCompany(admin, db, name, procedure);
        if (!there)
            return stop(there.failure().userText, there.failure().detail);
        if (const std::optional<CompanyIdentity> &other = there.value()) {
            const bool noCompany = other->name.isEmpty() && other->oib.isEmpty();
            if (!sameCompanyOrConfirmed(*other, ours,
                                        noCompany ? noCompanyCatalogQuestion(name, ours)
                                                  : otherCatalogQuestion(name, *other, ours))) {
                progress(QString());
                return RestoreEnd::Stopped;
            }
        }
    }
    dropSpareCatalogs(admin, {name, former.toLower()}, procedure);

    // The run's catalog is no name the user typed: its being taken is told in the run's words.
    if (const core::Result<bool> taken = catalogExists(admin, fresh); !taken || taken.value())
        return taken ? stop(failedText, fresh + u": exists already"_s)
                     : stop(taken.failure().userText, taken.failure().detail);
    const QString starting = core::runCatalogStem(name) + core::newRunTag();
    // The run's catalogs are its own from before they are made.
    for (const QString &own : {starting, fresh})
        if (const core::Result<bool> held = holdCatalog(admin, own); !held || !held.value())
            return held ? stop(restoreUnderWayText(typed), own + u": held by another session"_s)
                        : stop(held.failure().userText, held.failure().detail);
    if (lockLost())
        return stop(failedText, lockLostDetail);
    const company::CompanyCreateOutcome created = company::createServerCatalog(
        db.DatabaseDataSource, starting, db.DatabaseUser, db.DatabasePass, SpareCatalogMark,
        [&](company::CompanyCreateStep step) {
            if (step == company::CompanyCreateStep::CatalogStarted)
                reachMaintenanceStep(MaintenanceStep::CatalogStarted, starting);
        });
    if (created.kind == company::CompanyCreateOutcome::Kind::Refused)
        return stop(failedText, created.userText + u"\r\n"_s + created.detail);
    // A creation that failed once its catalog was made may not have dropped it (the server
    // gone meanwhile): dropped here, or by the next restore of the target.
    made = starting;
    if (created.kind != company::CompanyCreateOutcome::Kind::Created)
        return fail(failedText, created.userText + u"\r\n"_s + created.detail);
    // Marked, the catalog takes its spare name. Both names are a checked name with a suffix of
    // "_", letters and digits, and go in quoted.
    if (!runOn(admin, u"ALTER DATABASE \""_s + starting + u"\" RENAME TO \""_s + fresh + u'"',
               &error))
        return fail(failedText, error);
    made = fresh;
    if (lockLost())
        return fail(failedText, lockLostDetail);
    // Given with its whole path, a source whose name begins with "-" stays a file name.
    const QString dump = QFileInfo(source).absoluteFilePath();
    const core::Status restored = runServerTool(u"pg_restore"_s, db,
                                                {u"--dbname="_s + fresh, u"--single-transaction"_s,
                                                 u"--exit-on-error"_s, u"--no-owner"_s, dump});
    if (!restored)
        return fail(failedText,
                    restored.failure().userText + u"\r\n"_s + restored.failure().detail);
    reachMaintenanceStep(MaintenanceStep::CatalogRestored, fresh);

    // The company's own sessions on its catalog go first: a renamed catalog has none.
    if (db.isOpen())
        core::PostgresRows::closeCountingLink(db.Connection());
    db.Connection_Close();

    const core::Result<bool> existing = catalogExists(admin, name);
    if (!existing)
        return fail(failedText, existing.failure().detail);
    const bool replacing = existing.value();
    const QString kept = catalogWith(name, u"_bak_"_s + stamp);
    if (const core::Result<int> restoring = core::otherSessionsOnCatalog(admin, fresh); !restoring)
        return fail(failedText, restoring.failure().detail);
    if (replacing) {
        const core::Result<int> others = core::otherSessionsOnCatalog(admin, name);
        if (!others)
            return fail(failedText, others.failure().detail);
        if (others.value() > 0)
            return fail(DatabaseHeldOpenText, QString());
    }
    {
        // Both renames or neither: a crash between them leaves the target's name on the
        // former catalog, one after the commit on the fresh one, and the fresh one loses its
        // mark with its spare name. Renames take no bound names: each is a checked name, or one
        // with a suffix of "_" and digits, and goes in quoted.
        core::TransactionGuard swap(admin.Connection());
        if (!swap.isActive())
            return fail(failedText, admin.Connection().lastError().text());
        if (lockLost()) {
            swap.rollback();
            return fail(failedText, lockLostDetail);
        }
        if (replacing &&
            !runOn(admin, u"ALTER DATABASE \""_s + name + u"\" RENAME TO \""_s + kept + u'"',
                   &error)) {
            swap.rollback();
            return fail(failedText, error);
        }
        reachMaintenanceStep(MaintenanceStep::CatalogSetAside, fresh);
        if (!runOn(admin, u"COMMENT ON DATABASE \""_s + fresh + u"\" IS NULL"_s, &error) ||
            !runOn(admin, u"ALTER DATABASE \""_s + fresh + u"\" RENAME TO \""_s + name + u'"',
                   &error)) {
            swap.rollback();
            return fail(failedText, error);
        }
        if (!swap.commit())
            return fail(failedText, admin.Connection().lastError().text());
    }
    // The locks go with the session.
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
