#pragma once

#include "partialfiles.h"

#include <core/engine/result.h>

#include <QString>
#include <QStringList>

#include <chrono>

class QSqlDatabase;

namespace zorvu::admin {

// A database file nobody vouches for (a restore's source), read in place without a byte
// written beside it and within bounds, and copied with its write-ahead log folded in.

// What a file is by its first bytes (a 10 GB file costs no more than a small one).
enum class FileKind {
    Database,   // a SQLite database
    ServerDump, // a dump of the server's pg_dump in its own format
    Archive,    // a ZIP, 7-Zip or gzip archive
    Other,
    Unreadable, // it could not be opened, or its first bytes not read
    OpenHere,   // this process holds it open (core::heldByThisProcess): not opened at all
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

} // namespace zorvu::admin
