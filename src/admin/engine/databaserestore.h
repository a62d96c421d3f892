#pragma once

#include "databasereading.h"

#include <core/engine/fieldproblem.h>

#include <QDateTime>
#include <QString>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The restore of a backup in place of the open company's database (app()). Every notice and
// the question go through the message service; `progress` shows the step under way (an empty
// text clears it).

inline const QString RestoreCopyFailedText = QStringLiteral("KOPIRANJE DATOTEKE NIJE USPJELO!!!");
inline const QString RestoreCopyDoneText = QStringLiteral("Kopiranje datoteke korektno završeno!");
// The restored file is in place, but the disk did not confirm the folder's new entry: the company
// works on the restored data, which a power cut before the disk writes it may yet undo.
inline const QString RestoreNotConfirmedText =
    QStringLiteral("Sigurnosna kopija vraćena je na mjesto baze podataka, ali disk nije potvrdio "
                   "zapis foldera firme. Firma radi s vraćenim podacima; provjerite ih, a ako "
                   "nakon ponovnog pokretanja računala nedostaju, ponovite vraćanje.");
// A step that needs the database alone, refused while another holds it open.
inline const QString DatabaseHeldOpenText =
    QStringLiteral("Za izvođenje ove operacije potrebno je ekskluzivno otvaranje baze,\r\n"
                   "koje nije moguće napraviti jer je netko drugi već drži otvorenom.\r\n"
                   "Zatvorite bazu na drugim mjestima i ponovite operaciju!");
inline const QString ReopenFailedText = QStringLiteral("Ponovno otvaranje baze nije uspjelo!");
// Why a source is not restored, said before anything is asked or copied.
inline const QString ArchiveSourceText =
    QStringLiteral("Arhive se ne vraćaju: raspakirajte kopiju pa odaberite datoteku baze.");
inline const QString NotADatabaseSourceText =
    QStringLiteral("Izvorna datoteka nije baza podataka!");
inline const QString NotACompanySourceText =
    QStringLiteral("Izvorna datoteka nije baza podataka firme: nema tablica korisnika i postavki "
                   "firme (SUSR, SCFG, DCFG)!");
inline const QString NotADumpSourceText =
    QStringLiteral("Izvorna datoteka nije sigurnosna kopija baze podataka sa servera!");
// Why a source is refused that is a database this program works on (its log among them).
QString sourceOpenHereText(const QString &source);

// Opens the company database again after a maintenance step closed it (every maintenance
// tool ends so). One that does not open is logged under `procedure` and `module`, and leaves
// the company closed: its name CompanyNaz emptied, so the user chooses the company again.
// The caller shows ReopenFailedText.
bool reopenCompany(core::SyLibClsDataBase &db, const QString &procedure,
                   const QString &module = QStringLiteral("sy_dbret"));

enum class RestoreEnd {
    Stopped, // refused, declined or failed: said so, the database as it was
    Restored,
};

using RestoreProgress = std::function<void(const QString &)>;
// How a restore says why it does not start (what validateRestoreStart refuses): none, through
// the message service; a form gives its own, which also takes the user to the input at fault.
using RestoreRefusal = std::function<void(const core::FieldProblem &)>;

// The safety copy of a file database: its name up to and including the first point, then
// "BAK", in its folder (VORAK.MDB gives VORAK.BAK).
QString safetyCopyPath(const core::SyLibClsDataBase &db);

// What "&Start" checks before a restore of the open company: a source is given ("Putanja
// izvorne datoteke nije definirana!") and is a file ("Izvorna datoteka ne postoji!"), both at
// the source input `tdbt_old_file`; on the file engine the company's database file exists ("Ne
// postoji datoteka baze!"); on the server engine the target catalog `target` is a valid name,
// none the server keeps for itself (at the target input `tdbt_new_file`). Then the source, read
// in place (its first bytes, on the file engine its list of tables), at the source input: no
// file this program holds open, nor on the file engine its log (sourceOpenHereText: not opened
// at all), no file that cannot be read (unreadableSourceText), no archive (ArchiveSourceText); a
// database on the file engine (NotADatabaseSourceText), a dump that pg_restore reads on the server
// engine (NotADumpSourceText); read within its bounds, and holding nothing the program never makes
// (readDatabaseFile's texts); with the company's own tables SUSR, SCFG and DCFG
// (NotACompanySourceText). A file-engine source with a write-ahead log beside it is read from a
// copy with the log folded in (foldedDatabaseCopy), made beside the company file and removed again;
// a log that cannot be read refuses it (unreadableLogText). A reading that failed is logged.
core::Validation validateRestoreStart(const QString &source, const QString &target);

// The question before a source of another company (its name or OIB in DCFG differs from the
// open company's) replaces the open one, on either engine: both named, No the default.
QString otherCompanyQuestion(const CompanyIdentity &source, const CompanyIdentity &open);
// The question before a server restore replaces the existing catalog `catalog` whose settings
// row names another company (`target`) than the open one (`open`): both named, No the default.
QString otherCatalogQuestion(const QString &catalog, const CompanyIdentity &target,
                             const CompanyIdentity &open);

// The question before a server restore replaces the existing catalog `catalog`, other than the
// company's own, that holds no company's settings row (none, an empty one, or none that could
// be read): said so, the open company named, No the default.
QString noCompanyCatalogQuestion(const QString &catalog, const CompanyIdentity &open);
// Why a server restore into the catalog the user typed (`typed`, as typed) stopped after it
// began; the server's or its tool's own words go to the error log.
QString serverRestoreFailedText(const QString &typed);
// Why a server restore into `typed` does not start while another restore into that catalog runs,
// from this workstation or another.
QString restoreUnderWayText(const QString &typed);

// The file engine's restore of `source` over the company file: what validateRestoreStart
// refuses is said (`refused`) and nothing runs, the source read once for both (a source with a
// write-ahead log folded into a copy once, which is what is then asked about and restored); a
// source of another company is asked about first (otherCompanyQuestion) and anything but Yes stops
// there. Then the company file taken alone without waiting (takeCompanyFileAlone: the company
// lock, whose other holder gives the first three-line message; no other program's connection to
// the file and everything committed folded into it, else the second one), the question; then what
// an interrupted restore left beside the company file removed, the source copied beside the
// database and checked, the safety copy of the old file, and the checked copy renamed in place,
// the folder synchronised so that the new name is on the disk before the restore is called done.
// The lock is held until the company's connection has opened again; a connection that does not
// open marks the company closed. Any failure after the question leaves the old database whole and
// says RestoreCopyFailedText ("Kreiranje BAK datoteke nije uspjelo!" for the safety copy), with
// DiskFullText below it for a full disk, or the second three-line message where another program
// connected to the file meanwhile (putDatabaseInPlace); only a folder that cannot be synchronised
// after the rename leaves the restored file in place, and says so (RestoreNotConfirmedText).
RestoreEnd restoreFileDatabase(const QString &source, const RestoreProgress &progress,
                               const RestoreRefusal &refused = {});

// The server engine's restore of the dump `source` into the catalog `target` (what
// validateRestoreStart refuses is said (`refused`) and nothing runs, the source read once for
// both, and so is a target the server holds as a template or closed to connections; a dump of
// another company is asked about first, as on the file engine, and so is an existing target
// other than the company's own catalog whose settings row names another company,
// otherCatalogQuestion, or none, noCompanyCatalogQuestion). One restore of a catalog runs at a
// time on the server: from before its first step to its end a restore holds a lock keyed by its
// target that every workstation sees, and a second restore of that target is told so
// (restoreUnderWayText) and changes nothing; a restore whose session with the server ended
// meanwhile (the server restarted), taking its locks along, fails rather than go on without them.
// Then the fresh catalogs interrupted restores left for the target or the company's catalog dropped
// (only those carrying a restore's mark as their comment, or still under a starting name no user
// picks: a user's catalog of such a name stays, and so does one a running restore holds),
// pg_restore into a fresh catalog <target>_new_<yyyyMMddhhmmss> (at `now`; made as
// <target>_zorvu_<random> and renamed once marked) in one transaction; then, with no other session
// on the target, in one transaction an existing target is renamed <target>_bak_<yyyyMMddhhmmss> and
// the fresh catalog loses its mark and takes its name, so the target's name always names a whole
// catalog, and the company works on it. A failure says so in the program's own words, naming the
// catalog as typed (serverRestoreFailedText; the tool's or the server's text goes to the error
// log), drops what the run made and leaves the company on its former catalog.
RestoreEnd restoreServerDatabase(const QString &source, const QString &target, const QDateTime &now,
                                 const RestoreProgress &progress,
                                 const RestoreRefusal &refused = {});

} // namespace zorvu::admin
