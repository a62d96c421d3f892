#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zorvu::core {

class SyLibClsDataBase;

// Table definitions that folders below the schema must run before they touch a table. The
// definitions live above them, so the links are installed at start-up by the layer that
// reaches the schema; the start-up refuses to run while one is missing.
struct TableLinks
{
    // Makes sure of SFRM, the saved grid layouts, on `db` (its table definition, with the
    // table-existence switch of the moment); true when the table may be used.
    std::function<bool(SyLibClsDataBase &db)> gridLayoutTable;
    // Whether a column (any letter case) is marked as a secret by the definition of a table
    // that has it; nothing for a column no table defines (a free statement's own column).
    std::function<std::optional<bool>(const QString &column)> secretColumn{};
};

// Installs the links for the process; returns the ones installed before.
TableLinks setTableLinks(TableLinks links);
// The name of the first link missing ("Izrada tabele izgleda tablica"); empty when none is.
QString missingTableLink();

// Runs the grid-layout link on `db`. False when it gives false, or when it is missing (an
// error-log entry: the start-up lets no program run without it).
bool ensureGridLayoutTable(SyLibClsDataBase &db);

// The secret mark of a table definition's column through the installed link; nothing when
// no table defines the column or no link is installed.
std::optional<bool> markedSecretColumn(const QString &column);

} // namespace zorvu::core
