#pragma once

#include "tabledefinition.h"

#include <core/engine/identifiers.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::schema {

// The catalogue of every table definition a walk over the whole schema runs: one row per
// table (code for TableByCode, the table's name in the company database, a description,
// the database), plus the working columns the structure check fills. Built afresh on every
// call as an in-memory recordset with the fields TMP_SIFTAB, TMP_NAZTAB, TMP_OPITAB,
// TMP_DBATAB, TMP_RNOTAB, TMP_CHKTAB, TMP_STRTAB, TMP_SELTAB and TMP_NAPTAB.
//
// Mode 1 (the year change): the 357 entries, 358 with the chart of accounts of a suffix.
// Mode 2 (structure check, table check, extraction of years): every per-year entry but
// "TABLE206" is followed by the tables of the years before that the database holds, newest
// first, up to the first year it lacks. `company` gives the working year and the chart-of-
// accounts setting; `db` is the company database whose table list mode 2 reads. The set is
// positioned on its first row; the caller owns it.
std::unique_ptr<core::Recordset> BuildTableCatalogue(int mode, core::SyLibClsDataBase &db,
                                                     const core::FkonSettings &company);

// Adds one row with the given values, the note left null; the new row stays current.
bool AddCatalogueRow(core::Recordset &catalogue, const QString &code, const QString &name,
                     const QString &description, const QString &database, float rows, int check,
                     int structure, int select);

// After a per-year row was added (the current row): adds a row for each earlier year whose
// table the list holds (names compared in upper case), the year before first, until the
// first year missing. Without a list nothing is added.
void AddEarlierYearCatalogueRows(core::Recordset &catalogue, const QStringList &tableList,
                                 const QString &companyGod);

// What a walk over the catalogue did.
struct CatalogueWalkResult
{
    bool allUsable = true;         // every run definition gave true
    QStringList unregisteredCodes; // codes whose definition the program does not have yet
    QStringList failedTables;      // tables whose definition gave false
    QString error;                 // the database's words: on the first table that failed,
                                   // or where the walk could not begin or commit

    // What failed, for the error log.
    QString failureDetail() const;
};

// What a walk does when a definition fails: goes on with the rest and keeps what was made, or
// stops there and keeps nothing (the tables of a year stand whole or not at all).
enum class WalkFailure { GoOn, StopAndUndo };

// Runs every catalogue row through TableByCode in catalogue order with the existence check
// forced on for the walk (the caller's settings stay as they are). The row "TABLE245" names
// only the pattern of the daily point-of-sale tables and is skipped. A code without a
// registered definition is reported in the result, once, and never counts as made.
// `progress` hears after each row how many rows of how many are done. The walk is one
// transaction; with StopAndUndo it does not begin without it, and its definitions show no
// message of their own (`quiet`).
CatalogueWalkResult
WalkTableCatalogue(core::SyLibClsDataBase &db, core::Recordset &catalogue,
                   TableRunSettings settings = TableRunSettings::current(),
                   const std::function<void(int done, int count)> &progress = {},
                   WalkFailure onFailure = WalkFailure::GoOn);

// Whether the tables of `year` stand: its marker table ZDOK<year> exists.
bool yearTablesExist(core::SyLibClsDataBase &db, int year);
// Makes every table of the catalogue (mode 1) named for `year` that is missing, in one
// transaction and all or none: at the first definition that fails the walk stops and nothing
// of it stays (allUsable false, the table in failedTables, the database's words in error).
// The definitions show no message of their own: the caller tells the user. A walk refused
// while another connection made the year's tables (its marker stands afterwards) counts as
// done. Runs with the existence check on and the other switches of `settings`.
CatalogueWalkResult makeYearTables(core::SyLibClsDataBase &db, int year, TableRunSettings settings,
                                   const std::function<void(int done, int count)> &progress = {});

} // namespace zorvu::schema
