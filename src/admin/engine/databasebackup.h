#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QDateTime>
#include <QString>

#include <functional>

namespace zorvu::admin {

// The backup of the open company's database (app()): a checked copy of the file database, or
// the server's dump of its catalog, optionally packed with the image and digital-register
// databases into a ZIP archive; then the record of the last backup in Details.stf.

inline const QString BackupFailedText =
    QStringLiteral("KREIRANJE SIGURNOSNE KOPIJE NIJE USPJELO!!!");
inline const QString BackupDoneText =
    QStringLiteral("Kreiranje sigurnosne kopije korektno završeno!");
// A backup made whose record in Details.stf failed (%1 the backup file); the header file's
// failure (the file, a full disk) follows on the lines below.
inline const QString BackupNotRecordedText = QStringLiteral(
    "Sigurnosna kopija %1 je kreirana, ali zapis o zadnjoj kopiji u podacima firme nije uspio.");

// The time a backup dialog takes its name from (the system clock unless a test set one).
using BackupClock = std::function<QDateTime()>;
QDateTime backupClockNow();
void setBackupClock(BackupClock clock);

// The generated name: the last folder of `companyPath` (either separator) in upper case, "_",
// the date as yyyyMMdd, "_", the time as hhmmss, and ".BAK" for the server engine, else ".MDB".
QString backupFileName(const QString &companyPath, bool serverEngine, const QDateTime &at);
// The program's own backup folder: <program folder>/Backup.
QString programBackupFolder(const QString &programFolder);
// The target at opening: the folder of the last backup file, as it was recorded, when one is
// recorded, else the program's backup folder; then the generated name.
QString openingBackupTarget(const QString &lastBackupFile, const QString &programFolder,
                            const QString &fileName);
// The target after the folder choice: the chosen folder, or the program's backup folder when
// the choice was cancelled (`chosen` empty); then the generated name.
QString chosenBackupTarget(const QString &chosen, const QString &programFolder,
                           const QString &fileName);
// The ZIP rule: the target trimmed; with `zip` ".ZIP" appended unless it ends so already (case
// counts), without it a final ".ZIP" taken off; an empty target stays empty.
QString applyZipExtension(const QString &target, bool zip);
// The recorded date of the last backup for display, "dd.MM.yyyy": read as written now or in
// an older short form ("d.M.yyyy", "dd.MM.yy", with or without a final point, "yyyy-MM-dd");
// a text that is none of these is shown empty.
QString backupDateText(const QString &stored);

// What "&Start" checks before a backup of the open company: on the file engine that every
// database file of the company exists (its own, and those the settings keep apart, whether
// or not they go into this backup; "Baza podataka: <path> nije pronađena!"), then that a
// target is given (BackupFailedText, at the target input `tdbt_bck_file`).
core::Validation validateBackupStart(const QString &target);

// The file engine's backup to `target`: the company file, and with `zip` also the image and
// digital-register files the settings keep apart, each copied consistently and checked; the
// single copy, or the archive of the copies under the files' own names, renamed into place at
// the end. What validateBackupStart refuses fails with its message and no detail; a target
// that is one of the databases themselves, and any other failure, with BackupFailedText and the
// cause as detail. Nothing is recorded.
[[nodiscard]] core::Status backupFileDatabase(const QString &target, bool zip);
// The server engine's backup to `target`: pg_dump -Fc of the company catalog; with `zip` also
// of the image and digital-register catalogs the settings keep apart, packed as <catalog>.BAK.
// Succeeds only when every dump ended with code 0 and the output is there. An empty target
// fails as validateBackupStart says; other failures as above.
[[nodiscard]] core::Status backupServerDatabase(const QString &target, bool zip);
// Records a finished backup: today's date as "dd.MM.yyyy" and `target` as the company's last
// backup, written to Details.stf; on failure the company keeps its former record, the file its
// bytes, and the failure is BackupNotRecordedText above the header file's own.
[[nodiscard]] core::Status recordBackup(const QString &target);

} // namespace zorvu::admin
