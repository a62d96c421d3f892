#pragma once

#include "partialfiles.h"

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The copies and checks of a company's database file the backup, the restore, the compaction
// and the year extraction share: a copy is always made under a name of its own, checked, and
// only then renamed into place, so a failure leaves the old file whole.

// Whether `file` is a whole SQLite database holding at least one table: read in place (nothing
// made beside it), "PRAGMA integrity_check" answers "ok". The failure carries the reason as detail.
[[nodiscard]] core::Status checkDatabaseFile(const QString &file);
// Whether no other connection has the file database `file` open at this moment, of this or any
// other program, writing, reading or idle (a connection of its own takes SQLite's exclusive lock
// of the file without waiting, and lets it go; a program on the other side of a network folder
// is seen by its use record or log, core::CompanyLock::otherKindHolds), and then everything
// committed is folded from its write-ahead log into the file (foldWriteAheadLog). The failure
// carries the reason as detail, and OtherConnectionNumber where another connection has the file or
// keeps its log from being folded in; a file that cannot be read or locked for another reason fails
// without it.
[[nodiscard]] core::Status checkNoOtherConnection(const QString &file);
// The error number of a step refused because another connection has the file open (or its log
// could not be folded in): checkNoOtherConnection's refusal, as the steps pass it on.
constexpr int OtherConnectionNumber = -1;
// Folds the committed rows the write-ahead log of the closed file database `file` holds into
// the file, so that the file holds them by itself and no log with frames stays beside it (a
// checkpoint that runs to its end). Fails, the log as it was, when a connection of another
// keeps the checkpoint from its end; the detail tells why.
[[nodiscard]] core::Status foldWriteAheadLog(const QString &file);
// A consistent copy of the open file database `db` into the empty file `copy` (a PartialFile,
// whose owner-only mode it keeps; VACUUM INTO, the name bound): it holds every committed row,
// also those still in the write-ahead log, while other connections go on writing.
[[nodiscard]] core::Status copyOpenDatabase(core::SyLibClsDataBase &db, const QString &copy);
// Copies the bytes of the file `from` into the partial file `to`, and flushes them to the disk.
// A file this process holds open, or one beside such a file (core::heldByThisProcess), is not
// opened: it fails, the detail says so.
[[nodiscard]] core::Status copyFileInto(const QString &from, const PartialFile &to);

// The safety copy of the file database `file` at `safetyCopy`: written whole by SQLite (VACUUM
// INTO, so that it holds every committed row, also those still in the write-ahead log) to a
// partial file beside it (owner-only from the start), flushed to the disk, then renamed over an
// older one (the folder flushed too). A file SQLite finds damaged is copied as its bytes stand,
// where no log is left beside it: for a file a step has taken alone (its log folded in), which
// this program has not open.
[[nodiscard]] core::Status writeSafetyCopy(const QString &file, const QString &safetyCopy);
// Puts the checked database `copy` in place of the closed file database `file`: no other
// connection to the old file and its log folded into it first (checkNoOtherConnection: a log
// with committed rows is never removed; else refused as it refuses), the copy given
// the old file's owner, group and rights, the old file's log and shared-memory files removed
// (they would be read into the new one), then the rename. On failure `copy` is removed and
// `file` stays as it was.
[[nodiscard]] core::Status putDatabaseInPlace(const QString &copy, const QString &file);

// A compacted copy of the closed file database `file` as the new file `copy` (VACUUM INTO on
// a connection of its own, the name bound), owner-only and flushed to the disk.
[[nodiscard]] core::Status compactDatabaseFile(const QString &file, const QString &copy);

} // namespace zorvu::admin
