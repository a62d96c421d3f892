#pragma once

#include <core/engine/result.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <vector>

class QSqlDatabase;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The file steps the backup and the restore share: a copy is always made under a name of its
// own, checked, and only then renamed into place, so a failure leaves the old file whole.

// A name in the folder of `file` that no file has yet, `<name>.zorvu-<tag>-<random>`: the
// file's name, a mark no user picks, `tag` and 16 random hexadecimal digits, so that the
// clearing of interrupted runs never takes a user's file for one of the program's.
QString unusedNameBeside(const QString &file, const QString &tag);

// A file being written before it takes its final name: `<name>.zorvu-<tag>-<random>` beside it,
// made owner-only (0600) before a byte is written, and held while this object lives (an exclusive
// flock), so that the clearing of interrupted runs (removeLeftovers) passes it by. Removed when
// the object goes, unless it was put in place.
class PartialFile
{
public:
    [[nodiscard]] static core::Result<PartialFile> create(const QString &beside,
                                                          const QString &tag);
    PartialFile(PartialFile &&other) noexcept;
    PartialFile &operator=(PartialFile &&other) noexcept;
    PartialFile(const PartialFile &) = delete;
    PartialFile &operator=(const PartialFile &) = delete;
    ~PartialFile();

    const QString &path() const { return m_path; }
    int descriptor() const { return m_fd; }
    // Renames it over `target` (one file system); on failure it is removed and the failure
    // names both.
    [[nodiscard]] core::Status putInPlace(const QString &target);
    // The same for a finished file that must outlive a power cut once it is said done: the
    // bytes under its path flushed to the disk first, then the rename, then the folder's entries
    // flushed. A failure of any step leaves nothing under `target` (a file already renamed there
    // is removed again) and the failure keeps the system's error number.
    [[nodiscard]] core::Status putInPlaceDurably(const QString &target);
    // Lets the file go without removing it, once another step has moved it.
    void release();

private:
    PartialFile(QString path, int fd);
    void discard();

    QString m_path;
    int m_fd = -1;
};

// The hidden work folder of a backup beside its target, `.zorvu-backup-<random>` (owner-only),
// held like a PartialFile while this object lives and removed with everything in it when it
// goes.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &beside);
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    ~WorkFolder();

    bool isValid() const { return m_fd >= 0; }
    QString errorString() const;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
};

// Clears in `folder` what interrupted runs left: the partial files of the given tags, only of
// the exact form unusedNameBeside gives (with what libzip, SQLite and a connection's lock file
// put beside one) and, with `workFolders`, the backup's hidden work folders; whatever a running
// run still holds stays. Nothing else is touched: a user's file named like one of the program's
// without its mark ("Arhiva.zip-2", "Ponuda.pdf.part-a1") stays whatever its name.
void removeLeftovers(const QString &folder, const QStringList &tags, bool workFolders);

// The points of a backup or a restore at which the step hook is called, in their order, with
// the file or catalog concerned. A run cut off at any of them leaves only what the next run of
// its kind clears.
enum class MaintenanceStep {
    CopyWritten,        // a database copy written and checked, not yet in place (the copy)
    ArchiveWriting,     // the archive's partial being written (the partial)
    DumpWritten,        // a server dump written, not yet in place (the dump)
    SourceLogCopied,    // a source with a write-ahead log copied with its log beside the
                        // company file, the log not yet folded in (the copy)
    RestoreCopyWritten, // the restore's source copied beside the company file (the copy)
    SafetyCopyWritten,  // the safety copy written, not yet renamed (its partial)
    RestoredInPlace,    // the restored copy renamed over the company file, the folder not yet
                        // synchronised (the company file)
    CatalogStarted,     // a server restore's fresh catalog made under its starting name, not
                        // yet marked (that name)
    CatalogRestored,    // the fresh catalog of a server restore filled (its name)
    CatalogSetAside,    // in the swap's transaction, an existing target renamed aside, the
                        // fresh catalog not yet renamed (the fresh one)
};
using MaintenanceStepHook = std::function<void(MaintenanceStep, const QString &)>;
// Sets the hook (none: nothing is called); for tests that stop a run at a chosen point.
void setMaintenanceStepHook(MaintenanceStepHook hook);
void reachMaintenanceStep(MaintenanceStep step, const QString &what);
// Renames `from` over `to` in one step (both on one file system); the failure names both.
[[nodiscard]] core::Status replaceFile(const QString &from, const QString &to);
// Whether this process holds `file` open through any descriptor of its own (a database
// connection above all), told by device and inode without opening the file. On Linux the closing
// of any descriptor of a file drops every POSIX lock the process holds on it, SQLite's among
// them: a file held so is never read through a descriptor of a reader's own.
bool openInThisProcess(const QString &file);
// What a file is by its first bytes (a 10 GB file costs no more than a small one).
enum class FileKind {
    Database,   // a SQLite database
    ServerDump, // a dump of the server's pg_dump in its own format
    Archive,    // a ZIP, 7-Zip or gzip archive
    Other,
    Unreadable, // it could not be opened, or its first bytes not read
    OpenHere,   // this process holds it open (openInThisProcess): not opened at all
};
FileKind fileKind(const QString &file);
// Why a restore source is refused that cannot be read, naming it.
QString unreadableSourceText(const QString &source);

// The company a database names in its settings row (DCFG_FIRMA_NAZ, DCFG_FIRMA_OIB of DCFG),
// each cut to its field's width and trimmed; both empty when it names none.
struct CompanyIdentity
{
    QString name;
    QString oib;
};
// One company: the names alike but for letter case and spacing, and the same OIB.
bool sameCompany(const CompanyIdentity &a, const CompanyIdentity &b);
// Why a source is refused whose settings row cannot be read within the bounds of a source's
// reading (a value too long, a reading without end).
inline const QString CompanyRowUnreadableText =
    QStringLiteral("Podatke firme iz izvorne datoteke (tablica DCFG) nije moguće pročitati!");
// The company the first settings row of `db` names, cut to the fields' widths where it is read
// (a longer value never reaches the program); none when there is no such table or column. A
// row that cannot be read fails with CompanyRowUnreadableText, the engine's words as detail.
[[nodiscard]] core::Result<CompanyIdentity> companyIdentity(const QSqlDatabase &db);

// What a copy of a company's database holds: its tables' names in upper case, and, only when
// they are those of a company (holdsCompanyTables), the company its settings row names.
struct DatabaseFileContents
{
    QStringList tables;
    CompanyIdentity company;
};
// Whether `tables` (in upper case) hold a company's users, settings and settings row (SUSR,
// SCFG, DCFG), as tables: its settings row is read from no other.
bool holdsCompanyTables(const QStringList &tables);
// Why a source is refused whose reading was stopped by its time bound.
inline const QString SourceTimeText =
    QStringLiteral("Izvorna datoteka se ne može pročitati u zadanom vremenu.");
// Why a source is refused that holds a value longer than a reading allows.
inline const QString SourceValueTooLongText =
    QStringLiteral("Izvorna datoteka sadrži vrijednost predugu za bazu podataka firme!");
// Why a source is refused that holds what this program never makes in a company's database: a
// generated column (computed as it is read), a trigger (run as a row is written) or an index
// over an expression or over some rows only (computed as a row is written or checked).
inline const QString SourceComputedText =
    QStringLiteral("Izvorna datoteka nije baza podataka ovog programa: sadrži izračunate "
                   "stupce ili indekse, ili okidače (triggere)!");
// Why a source is refused where a view stands in the place of the program's table `table`: the
// program makes no views, and a view is computed as it is read (without end, if so made), by
// every later reading of that table.
QString sourceViewText(const QString &table);
// What the reading of a source may cost (readDatabaseFile): the processor time of the thread
// that reads it bounds a file made to cost, whatever else the machine runs; the clock's limit,
// well above it, is there only for a reading that waits without spending the processor (a disk
// that answers slowly), and leaves a sound company's reading its room on a machine loaded many
// times over.
inline constexpr std::chrono::milliseconds SourceProcessorTime{1500};
inline constexpr std::chrono::milliseconds SourceReadingTime{15000};
// A SQLite database file read in place without a byte written in its folder (opened read-only
// as unchanging: no lock, no log read or made), and bounded as a file nobody vouches for: only
// tables with rows of their own count (no view, no virtual table), a file holding a generated
// column, a trigger or an index over an expression or some rows anywhere is refused
// (SourceComputedText), and so is one where a view stands in the place of a table of the
// program's (sourceViewText), before any row is read; no value longer than a megabyte
// (SourceValueTooLongText) and the whole reading within SourceProcessorTime of this thread's
// processor time and SourceReadingTime of the clock (SourceTimeText), so that a file made to
// compute without end or to make a value of gigabytes when read stops there. The failure
// carries the reason as detail, and its text is empty where the file is no database at all; a
// file that cannot be read fails with unreadableSourceText and the error number EIO; a settings
// row not read within the bounds fails with CompanyRowUnreadableText.
[[nodiscard]] core::Result<DatabaseFileContents> readDatabaseFile(const QString &file);

// The write-ahead log SQLite keeps beside the database file `file` (`<file>-wal`) when there is
// one that holds anything, or anything else of that name: the committed rows it holds are part
// of the database. Empty when there is none, or an empty one.
QString writeAheadLogOf(const QString &file);
// Why a source is refused whose write-ahead log `log` cannot be read.
QString unreadableLogText(const QString &log);
// A copy of the SQLite database `file` with its write-ahead log folded in, so that the copy is
// one whole file holding every committed row: the file copied into a partial file beside
// `beside` (tag `tag`), the log read a frame at a time from its head on, each sound frame copied
// into that partial's own log (both owner-only) up to the first that is not, where SQLite ends
// the log too (nothing after it is read or copied, so time and room go by what the log holds,
// not by its size); then the last committed form of each page those frames hold written into
// the copy, as SQLite would write it back, read from the log's copy a megabyte at a time with a
// bit a page. The folding is the program's own, never SQLite's recovery of a log nobody vouches
// for. The file and its log are only read. A log that cannot be read or is no write-ahead log by
// its head fails with unreadableLogText before anything is copied, and so does, before the
// folding, one whose pages are not the file's size, or that would make the copy grow beyond
// what the file and the log's sound frames hold together (a log only claiming a size); another
// failure (the copying) has an empty text. The detail tells why.
[[nodiscard]] core::Result<PartialFile>
foldedDatabaseCopy(const QString &file, const QString &beside, const QString &tag);

// Whether `file` is a whole SQLite database holding at least one table: read in place (nothing
// made beside it), "PRAGMA integrity_check" answers "ok". The failure carries the reason as detail.
[[nodiscard]] core::Status checkDatabaseFile(const QString &file);
// Whether no other connection has the file database `file` open at this moment, of this or any
// other program, writing, reading or idle (a connection of its own takes SQLite's exclusive lock
// of the file without waiting, and lets it go), and then everything committed is folded from its
// write-ahead log into the file (foldWriteAheadLog). The failure carries the reason as detail,
// and OtherConnectionNumber where another connection has the file or keeps its log from being
// folded in; a file that cannot be read or locked for another reason fails without it.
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
// A file this process holds open (openInThisProcess) is not opened: it fails, the detail says so.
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
// Flushes a file, or a folder's entries, to the disk.
[[nodiscard]] core::Status syncToDisk(const QString &path);

// One file of a ZIP archive and the name it is stored under.
struct ArchiveEntry
{
    QString file;
    QString name;
};
// Writes the archive `archive` of `entries` (deflated), to an owner-only partial file beside it
// first (libzip's own temporary file takes its mode), flushed to the disk once libzip has closed
// it whole and only then renamed over `archive` (PartialFile::putInPlaceDurably). The entries
// are copies the caller made, which no database connection has open.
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
// painted meanwhile, without taking input. The program creates its files owner-only (umask
// 077) and is killed when this process ends, however it ends. Succeeds when the program ended by
// itself with code 0; the failure's text is the program's own error text (or why it did not start),
// its detail the program and its messages.
[[nodiscard]] core::Status runServerTool(const QString &tool, const core::SyLibClsDataBase &db,
                                         const QStringList &arguments);
// What a dump of pg_dump in its own format holds, read without restoring it: pg_restore lists
// its contents (from the dump's head) and writes out the rows of its settings table DCFG, each
// read as it comes: the list a line at a time, and the rows only up to the first, the tool
// stopped there or after a few kilobytes, however many rows the table holds. A file the tool
// cannot read fails with an empty text and the tool's words as detail; one whose first settings
// row does not come within those kilobytes with CompanyRowUnreadableText; a tool that cannot be
// run, as runServerTool.
[[nodiscard]] core::Result<DatabaseFileContents> readServerDump(const QString &dump,
                                                                const core::SyLibClsDataBase &db);

} // namespace zorvu::admin
