#pragma once

#include "tabledefinition.h"

#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zorvu::core {
class SqlStatement;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::schema {

// The seeds: procedures that fill a code list with its built-in rows, right after its table
// was made or when a list is reset. Every seed follows one convention: it empties its table,
// adds its rows in their fixed order (a row that fails is left out, the rest go on), writes
// its own fixed user text (never the logged-in user) and the time of writing into a
// _TIMESTAMP field, and returns true. The rows of one seed are written as one unit.

// A seed: the database and the table's name (per-year tables; fixed tables ignore it).
using SeedProcedure = std::function<bool(core::SyLibClsDataBase &db, const QString &table)>;

// The seeds of one group of code lists, by name; the registry joins the groups' lists.
using SeedList = std::vector<std::pair<QString, SeedProcedure>>;

// A seed without error handling of its own: its first error ends it and comes back, and the
// table definition that ran it ends through its error path (logged under the definition's
// own name, false). Run by name outside a definition, it reports false on an error.
using ReportingSeedProcedure =
    std::function<std::optional<TableError>(core::SyLibClsDataBase &db, const QString &table)>;
using ReportingSeedList = std::vector<std::pair<QString, ReportingSeedProcedure>>;

// A seed of a table with a fixed name as a SeedProcedure: the name a definition passes is
// not used.
SeedProcedure fixedTableSeed(bool (*seed)(core::SyLibClsDataBase &db));

// The seed registered under a name ("SeedCountries"); null when there is none.
const SeedProcedure *findSeed(const QString &name);
// Seed names registered by more than one group (the first one is kept); a sound schema has
// none, which the tests check.
const QStringList &duplicateSeedNames();
// The hook a table definition runs after creating its table: the seed of that name. A
// name that is not registered, and an error of a reporting seed, end the definition through
// its error path.
SeedHook seedHook(const QString &name);

// Puts another procedure under a seed's name for the guard's life (the old one comes back).
// A reporting procedure's error ends the definition that runs it, as a reporting seed's does.
class ScopedSeedReplacement
{
public:
    ScopedSeedReplacement(const QString &name, SeedProcedure procedure);
    ScopedSeedReplacement(const QString &name, ReportingSeedProcedure procedure);
    ~ScopedSeedReplacement();
    ScopedSeedReplacement(const ScopedSeedReplacement &) = delete;
    ScopedSeedReplacement &operator=(const ScopedSeedReplacement &) = delete;

private:
    QString m_name;
    SeedProcedure m_previous;
    ReportingSeedProcedure m_previousReporting;
};

// The clock seeds read for _TIMESTAMP fields; an empty function is the system clock.
void setSeedClock(std::function<QDateTime()> clock);
// The time of writing as "yyyyMMddHHmmss".
QString seedTimestamp();

// The rows of a built-in list kept as a UTF-8 resource (":/masterdata/DBAN.tsv"): a header
// line, then one line per row with its values separated by tabs, blanks kept. A line
// without exactly `columns` values is no row; a resource that cannot be read gives none.
QList<QStringList> seedResourceRows(const QString &path, qsizetype columns);

// One field value of a seeded row.
using SeedValues = QList<std::pair<QString, QVariant>>;

// The open table of one seed run. Opening empties the table; a table that cannot be read or
// emptied is left as it was and takes no rows. Text values are written exactly as given.
class SeedTable
{
public:
    SeedTable(core::SyLibClsDataBase &db, const QString &table);
    ~SeedTable();
    SeedTable(const SeedTable &) = delete;
    SeedTable &operator=(const SeedTable &) = delete;

    bool isOpen() const { return m_open; }
    const QString &table() const { return m_table; }

    // Adds one row: with initRecordFields every field but AUTOID first takes the empty value
    // of its type (0 for numbers, "" for texts, null for dates); then the values given; a
    // _TIMESTAMP field not given takes seedTimestamp(). False when the row was left out.
    bool addRow(const SeedValues &values, bool initRecordFields);

    // Ends the run: the rows written stay. Also done by the destructor.
    void close();

    // The text cut to the width of the table's text column `column`; any other value of a
    // column without a width comes back as it is.
    QString fitted(const QString &column, const QString &text) const;
    // Why the last step failed (the table could not be read or emptied, a row was refused);
    // empty while nothing failed.
    const QString &lastError() const { return m_lastError; }

private:
    core::SyLibClsDataBase &m_db;
    QString m_table;
    QStringList m_emptyNames; // every column but AUTOID
    QVariantList m_emptyRow;  // their empty values
    QStringList m_timestampColumns;
    QHash<QString, int> m_textWidths; // by upper-case column name
    QString m_lastError;
    bool m_open = false;
    std::unique_ptr<core::TransactionGuard> m_unit;
    std::unique_ptr<core::SqlStatement> m_insert; // the last row's statement, kept for the next
    QString m_insertStatement;
};

} // namespace zorvu::schema
