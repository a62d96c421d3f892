#pragma once

#include "result.h"

#include <QString>

namespace zorvu::core {

// Whether this process holds `file` open through any descriptor of its own (a database
// connection above all), told by device and inode without opening the file. On Linux the closing
// of any descriptor of a file drops every POSIX lock the process holds on it, SQLite's among
// them: a file held so is never read through a descriptor of a reader's own.
bool openInThisProcess(const QString &file);

// Whether `file`, whatever name or link (hard or symbolic) leads to it, is a file this process
// holds open (the company's database, PELSI.MDB, the image and digital-register databases, a
// year or work database, a lock beside one: openInThisProcess), or the write-ahead log, shared
// memory, rollback journal, lock file or use record beside a file it holds open, told by its real
// path whether or not it is there. Nothing is opened to tell it.
bool heldByThisProcess(const QString &file);

// Whether `file` (by any name or link, or by its name in another letter case) is one of the
// program's own files of the open company or of the installation: the company's header
// Details.stf, the company list Recents.dat, the workstation options Options.dat and the
// administrator's password AdminPassword.dat. False where no process services run.
bool isProgramOwnFile(const QString &file);

// The error number of a door's refusal of a file (checkWriteTarget, checkReadSource): the file
// was not touched, so the user may name another.
inline constexpr int RefusedFileNumber = -2;

// Who named a file about to be written.
enum class WriteTarget {
    UserNamed,    // an export, a print saved as a file, a list's workbook, a copy's target
    ProgramNamed, // a file of the program's own choosing (its options, headers, work files)
};
// Why `file` is refused as a target before anything is opened or replaced: one this process
// holds open (heldByThisProcess) and, when the user named it, one of the program's own files
// (isProgramOwnFile); success for any other. The refusal names the file, in Croatian.
[[nodiscard]] Status checkWriteTarget(const QString &file,
                                      WriteTarget named = WriteTarget::UserNamed);

// Who named a file about to be read.
enum class ReadSource {
    UserNamed,    // an import, a copy's source, an attachment, a picture the user chose
    ProgramNamed, // a file of the program's own choosing, which says a pipe in its own words
};
// What a refusal of a source tells the user to do instead.
enum class SourceAdvice {
    None,
    UseBackup, // a copy or an attachment: "make a backup and use that"
};
// Why `file` is refused as a source before it is opened: one this process holds open
// (heldByThisProcess: closing a descriptor of the reader's own would drop this process's locks
// on it) and, when the user named it, one that is no regular file (a pipe, a device or a folder,
// which a reading would wait on or never end); success for any other, and for a name where
// nothing is (the door says that in its own words). The refusal names the file, in Croatian.
[[nodiscard]] Status checkReadSource(const QString &file, ReadSource named = ReadSource::UserNamed,
                                     SourceAdvice advice = SourceAdvice::None);

} // namespace zorvu::core
