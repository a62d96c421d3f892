#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The file steps the backup and the restore share: a copy is always made under a name of its
// own, checked, and only then renamed into place, so a failure leaves the old file whole.

// A name in the folder of `file` that no file has yet: the file's name, `tag` and a random part.
QString unusedNameBeside(const QString &file, const QString &tag);
// Renames `from` over `to` in one step (both on one file system); the failure names both.
[[nodiscard]] core::Status replaceFile(const QString &from, const QString &to);
// Whether `file` is a whole SQLite database holding at least one table: opened read-only,
// "PRAGMA integrity_check" answers "ok". The failure carries the reason as detail.
[[nodiscard]] core::Status checkDatabaseFile(const QString &file);
// Whether no other connection writes to the file database `file` at this moment: a connection
// of its own begins an exclusive transaction without waiting (and rolls it back). The failure
// carries the reason as detail.
[[nodiscard]] core::Status checkNoWriter(const QString &file);
// A consistent copy of the open file database `db` as the new file `copy` (VACUUM INTO, the
// name bound): it holds every committed row, also those still in the write-ahead log, while
// other connections go on writing. The copy is owner-only.
[[nodiscard]] core::Status copyOpenDatabase(core::SyLibClsDataBase &db, const QString &copy);

// The safety copy of the file database `file` at `safetyCopy`: written whole under a name of
// its own beside it, flushed to the disk, then renamed over an older one (the folder flushed
// too); owner-only.
[[nodiscard]] core::Status writeSafetyCopy(const QString &file, const QString &safetyCopy);
// Puts the checked database `copy` in place of the closed file database `file`: the old file's
// log and shared-memory files removed (they would be read into the new one), then the rename.
// On failure `copy` is removed and `file` stays as it was.
[[nodiscard]] core::Status putDatabaseInPlace(const QString &copy, const QString &file);

// A compacted copy of the closed file database `file` as the new file `copy` (VACUUM INTO on
// a connection of its own, the name bound), owner-only and flushed to the disk.
[[nodiscard]] core::Status compactDatabaseFile(const QString &file, const QString &copy);
// Flushes a file, or a folder's entries, to the disk.
[[nodiscard]] core::Status syncToDisk(const QString &path);

// One file of a ZIP archive and the name it is stored under.
struct ArchiveEntry
{
    QString file;
    QString name;
};
// Writes the archive `archive` of `entries` (deflated), to a name of its own beside it first
// and renamed over `archive` once libzip has closed it whole.
[[nodiscard]] core::Status writeArchive(const QString &archive,
                                        const std::vector<ArchiveEntry> &entries);

// The server's client programs (pg_dump, pg_restore): the folder set by setServerToolFolder,
// else the program found on PATH, else the newest /usr/lib/postgresql/<version>/bin. Empty
// when there is none.
QString serverToolPath(const QString &tool);
// The folder the server's client programs are taken from (empty: looked for as above).
void setServerToolFolder(const QString &folder);
// Runs a server client program with the server, port and login of `db` before `arguments`,
// its password only in the program's own environment, never prompting; the window stays
// painted meanwhile, without taking input. Succeeds when the program ended by itself with code
// 0; the failure's text is the program's own error text (or why it did not start), its detail
// the program and its messages.
[[nodiscard]] core::Status runServerTool(const QString &tool, const core::SyLibClsDataBase &db,
                                         const QStringList &arguments);

} // namespace zorvu::admin
