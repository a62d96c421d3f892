#pragma once

#include <schema/engine/tabledefinition.h>

#include <core/engine/result.h>
#include <core/engine/tabledef.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::admin {

// The two options of the structure window.
struct StructureCheckOptions
{
    bool dropEmptyTables = false; // an existing table without rows is dropped, not made again
    bool checkValues = false;     // every table is rebuilt, its nulls given their empty values
};

// What the check of one table ended with, as its catalogue row shows it.
struct TableCheckOutcome
{
    enum class Result { DoneUnchanged, DoneChanged, Failed };
    Result result = Result::Failed;
    QString note;    // the difference code of the comparison, empty before it
    QString message; // why it failed (Croatian), empty otherwise

    int checked() const { return result == Result::Failed ? 0 : 1; }
    int changed() const { return result == Result::DoneChanged ? 1 : 0; }
};

// One step of bringing a table to its definition: "N" new column, "T" another type, "S"
// another size, "A" other attributes (changes nothing), "D" a column to drop.
struct ColumnCommand
{
    QChar command;
    core::TableFieldDef column;
};

// The steps that bring `oldColumns` to `newColumns` (names compared without case): new and
// changed columns in the new order, then the columns to drop in the old order. An old date,
// memo or binary column is never given another type or size. `server`: a new date column
// carries the server's date code.
std::vector<ColumnCommand> columnCommands(const core::TableStruct &oldColumns,
                                          const core::TableStruct &newColumns, bool server);

// The value a column of `targetType` takes from `value`: the value itself, or where it is
// null the type's empty value (0 numbers, '' text and memo); dates and binary data stay null.
QVariant ValueOrEmpty(int targetType, const QVariant &value);

// The day of a receipt-line table name "T" + yymmdd (00–29 is 2000–2029, 30–99 1930–1999).
std::optional<QDate> dayTableDate(const QString &name);

// Runs the definition of a catalogue row in `db` (the day table by its name's date for
// "TABLE245"), creating the table when missing. True when it may be used.
bool runCatalogueDefinition(core::SyLibClsDataBase &db, const QString &code, const QString &name,
                            const schema::TableRunSettings &settings);

// Checks one table of `db` against the definition of its catalogue row, made afresh in the
// empty work database `work`: drops it when empty (with that option), creates it when
// missing, rebuilds it with its values (with that option), or alters it in place. A change
// runs in one transaction: on any failure the table keeps its structure, rows and indexes.
// The table's name is checked before it reaches a statement.
TableCheckOutcome CheckTable(core::SyLibClsDataBase &db, core::SyLibClsDataBase &work,
                             const QString &code, const QString &table,
                             const StructureCheckOptions &options,
                             const schema::TableRunSettings &settings);

// Brings `table` of `db` in place to the structure of the same table in `work`, rows kept,
// in one transaction. On the server engine by ADD, DROP and ALTER COLUMN; on the file
// engine by ADD COLUMN for a nullable new column, else by a rebuild of the table. New
// columns hold their empty value in every row. `indexes`: the definition's indexes, made
// again after a rebuild.
core::Status AlterTableStructure(core::SyLibClsDataBase &db, const QString &table,
                                 core::SyLibClsDataBase &work, const core::IndexStruct &indexes);

// The version of a database or program as twelve digits for the gate: major, minor and
// revision, each as four digits (a missing or empty part counts 0).
QString versionGateText(const QString &version);
// Whether the program may check a database stamped with `databaseVersion`.
bool structureCheckAllowed(const QString &programVersion, const QString &databaseVersion);

// The work database's file name of a day: "ST" + yymmdd + ".MDB".
QString workDatabaseName(const QDate &day);

// Makes the day's work database ST<yymmdd>.MDB in `folder` afresh (an earlier one of the day
// removed first) and opens it as `work`; false when it cannot be opened, or while another run
// has the day's work database open (its file is then left as it is).
bool openWorkDatabase(core::SyLibClsDataBase &work, const QString &folder, const QDate &day);

// Sets both gates of the table definitions (the existence check and the structure
// comparison) to 1 for its life and puts the process's values back on every path.
class MaintenanceGates
{
public:
    MaintenanceGates();
    ~MaintenanceGates();
    MaintenanceGates(const MaintenanceGates &) = delete;
    MaintenanceGates &operator=(const MaintenanceGates &) = delete;

    // The settings a definition run of the maintenance step takes: both gates open.
    schema::TableRunSettings runSettings() const;

private:
    std::int16_t m_checkTableExist;
    std::int16_t m_tableStructure;
};

// What a structure run did.
struct StructureRunResult
{
    bool workOpened = false;  // the work database could be made
    bool interrupted = false; // the stop request ended it
    int failedTables = 0;     // marked tables that ended failed
    bool stamped = false;     // the database now carries the program version
    QStringList failures;     // one line per failed table, its name and why
    QString diskFullAt;       // the table at which a full disk stopped the run; else empty
};

// Called before each catalogue row with the percentage done; false stops the run (the
// current table is finished first).
using StructureRunProgress = std::function<bool(int percent)>;

// The structure run over the marked rows of `catalogue` as its filter shows them, in the open
// company's databases: the work database ST<yymmdd>.MDB of `day` made afresh in `workFolder`,
// the gates opened, each marked row checked (the day tables of the working year for
// "TABLE245"; the image and register tables also in their own databases), its flags and note
// written. The definitions show no message of their own: a table that fails is in `failures`,
// and a table that fails on a full disk (the company file's or the work database's) ends the
// run there (diskFullAt), since every later one would fail alike. The database is stamped with
// `programVersion` only when the run ended uninterrupted and every marked row it reached ended
// done.
StructureRunResult runStructureCheck(core::Recordset &catalogue, const QString &workFolder,
                                     const QDate &day, const StructureCheckOptions &options,
                                     const QString &programVersion,
                                     const StructureRunProgress &progress);

// The database a catalogue row lives in: the images or register database for their tables
// when the company keeps them apart, else the company database.
core::SyLibClsDataBase &catalogueRowDatabase(const QString &code);

// The row count of `table` in `db`; nullopt when it cannot be counted (missing).
std::optional<qint64> countTableRows(core::SyLibClsDataBase &db, const QString &table);

// The number of tables in the company database; 0 when the catalogue cannot be read.
int countDatabaseTables(core::SyLibClsDataBase &db);

} // namespace zorvu::admin
