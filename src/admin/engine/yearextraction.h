#pragma once

#include <core/engine/fieldproblem.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::admin {

inline const QString ExtractionTargetNotOpenedText =
    QStringLiteral("Ekskluzivno otvaranje baze podataka za izdvajanje nije uspjelo!");
inline const QString ExtractionTableFailedText =
    QStringLiteral("Kreiranje tabele u bazi podataka za izdvajanje nije uspjelo!");
inline const QString ExtractionNotSavedText =
    QStringLiteral("Spremanje izdvojene baze podataka nije uspjelo!");

// How the extraction takes a table of the company database.
enum class ExtractionKind {
    PerDay,         // "T" + yymmdd, a date, with no catalogue row: copied within the years
    PerYear,        // a catalogue row, the name ending in a year: copied within the years
    Common,         // any other catalogue row, the chart of accounts "FKON" + year too
    NotInCatalogue, // neither copied nor dropped
};

struct ExtractionTable
{
    ExtractionKind kind = ExtractionKind::NotInCatalogue;
    QString code; // the catalogue row's code ("TABLE245" for a per-day table)
    QString year; // four digits, for per-year and per-day tables
};

// The kind of the table `name` by the catalogue (mode 2); the catalogue's position moves.
ExtractionTable classifyExtractionTable(const QString &name, core::Recordset &catalogue);
// Whether a table of that kind is copied for the years `from` to `to` (four-digit texts).
bool extractionCopies(const ExtractionTable &table, const QString &from, const QString &to);

// The year database's name: the company file's name up to its first point, the from-year and,
// for a range, the to-year, then ".MDB" (VORAK2023.MDB, VORAK20212023.MDB).
QString extractionTargetName(const QString &databaseName, const QString &from, const QString &to,
                             bool range);
// The folder of the year database: the company file's, or the company folder on the server
// engine.
QString extractionFolder();

// What "&Start" checks: the to-year not before the from-year (a problem without a message at
// `cbox_krit_god_do`: a beep), and no file at `targetPath`, nor a log, shared-memory or journal
// file SQLite would read into a database of that name (the message that it exists, naming it).
core::Validation validateExtractionStart(const QString &from, const QString &to,
                                         const QString &targetPath);

// The points of a run after which ExtractionEvents::reached is told, in their order.
enum class ExtractionStep {
    TableCopied,  // a table's rows are in the year file, still under its temporary name
    FileInPlace,  // the year file checked and under its own name; nothing dropped yet
    TableDropped, // one table dropped in the drop's transaction, not yet committed
};

struct ExtractionEvents
{
    std::function<void(int tables)> started;              // the number of tables in the company
    std::function<void(const QString &table)> table;      // the table in work
    std::function<void(const QString &line)> log;         // a new line of the log
    std::function<void(const QString &line)> rewriteLast; // the last line, rewritten
    // Every 100 copied rows and after each table; false stops the run (after the row).
    std::function<bool()> step;
    std::function<void(ExtractionStep)> reached = {};
};

struct ExtractionResult
{
    // NotSaved: the year file could not be checked or put under its name (nothing dropped).
    // NotAlone: a run with the drop found the company open elsewhere; nothing was done.
    enum class End { TargetNotOpened, DefinitionFailed, Interrupted, NotSaved, NotAlone, Done };
    End end = End::TargetNotOpened;
    QString message;     // with NotAlone: why, to be shown
    QStringList copied;  // the tables copied to their end
    QStringList dropped; // the copied tables dropped from the company database
    QStringList kept;    // per-year or per-day tables whose copy lost rows or columns: left
                         // in place
};

// Copies into the new file database `targetFile` (SQLite, owner-only from its first byte) every
// common table of `company` and its per-year and per-day tables of the years `from` to `to`:
// each table made by its definition (rows it seeds removed), its rows copied by column name in
// one transaction (a row the target refuses is passed over). The file is written under a
// temporary name beside `targetFile` (what an interrupted run left there is removed first);
// only a run that reached its end has it checked, flushed and put in place whole, its year
// settings (the to-year and its first and last day) written; any other end removes it and
// leaves the company as it was. With `dropCopied`, once the file stands, the per-year and
// per-day tables whose copy ran to its end, hold as many rows as the source and have a place
// for each of their columns are dropped from the company database in one transaction (each
// counted again there first). Such a run first makes sure nobody else has the company open
// (checkDatabaseAlone; else End::NotAlone with its message, nothing done) and holds it in one
// transaction to the drop's commit, so that no workstation that opens it meanwhile writes to a
// table the run copies and drops: the file engine takes the write lock as the transaction
// begins, the server engine locks each per-year table against writers before its rows are
// read. A target name already taken, or with a log, shared-memory or journal file beside it,
// ends the run as TargetNotOpened. Table names go into statements only when they are plain
// names.
ExtractionResult RunExtraction(core::SyLibClsDataBase &company, const QString &targetFile,
                               const QString &from, const QString &to, bool dropCopied,
                               const ExtractionEvents &events);

} // namespace zorvu::admin
