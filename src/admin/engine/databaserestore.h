#pragma once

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
// A step that needs the database alone, refused while another holds it open.
inline const QString DatabaseHeldOpenText =
    QStringLiteral("Za izvođenje ove operacije potrebno je ekskluzivno otvaranje baze,\r\n"
                   "koje nije moguće napraviti jer je netko drugi već drži otvorenom.\r\n"
                   "Zatvorite bazu na drugim mjestima i ponovite operaciju!");
inline const QString ReopenFailedText = QStringLiteral("Ponovno otvaranje baze nije uspjelo!");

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

// The safety copy of a file database: its name up to and including the first point, then
// "BAK", in its folder (VORAK.MDB gives VORAK.BAK).
QString safetyCopyPath(const core::SyLibClsDataBase &db);

// What "&Start" checks before a restore of the open company: a source is given ("Putanja
// izvorne datoteke nije definirana!") and is a file ("Izvorna datoteka ne postoji!"), both at
// the source input `tdbt_old_file`; on the file engine the company's database file exists ("Ne
// postoji datoteka baze!"); on the server engine the target catalog `target` is a valid name
// (at the target input `tdbt_new_file`).
core::Validation validateRestoreStart(const QString &source, const QString &target);

// The file engine's restore of `source` over the company file: the company lock taken alone
// without waiting (another holder gives the first three-line message), the file database
// itself free of other writers (else the second one), the question; then the source copied
// beside the database and checked, the safety copy of the old file, and the checked copy
// renamed in place. The lock is held until the company's connection has opened again; a
// connection that does not open marks the company closed. What validateRestoreStart refuses
// is said and nothing runs; any failure after the question leaves the old database whole and
// says RestoreCopyFailedText.
RestoreEnd restoreFileDatabase(const QString &source, const RestoreProgress &progress);

// The server engine's restore of the dump `source` into the catalog `target` (what
// validateRestoreStart refuses is said and nothing runs): pg_restore into a fresh catalog in
// one transaction; then, with no other session on the target, an existing target is renamed
// <target>_bak_<yyyyMMddhhmmss> (at `now`) and the fresh catalog takes its name, and the
// company works on it. A failure shows the tool's or the server's text and leaves the company
// on its former catalog.
RestoreEnd restoreServerDatabase(const QString &source, const QString &target, const QDateTime &now,
                                 const RestoreProgress &progress);

} // namespace zorvu::admin
