#pragma once

#include <QString>

#include <functional>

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
};

// Installs the links for the process; returns the ones installed before.
TableLinks setTableLinks(TableLinks links);
// The name of the first link missing ("Izrada tabele izgleda tablica"); empty when none is.
QString missingTableLink();

// Runs the grid-layout link on `db`. False when it gives false, or when it is missing (an
// error-log entry: the start-up lets no program run without it).
bool ensureGridLayoutTable(SyLibClsDataBase &db);

} // namespace zorvu::core
