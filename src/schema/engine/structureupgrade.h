#pragma once

#include "tabledefinition.h"

#include <core/engine/sqldialect.h>
#include <core/engine/tabledef.h>

#include <QString>

#include <utility>
#include <vector>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The columns of an existing table that an older definition made narrower, of another
// type, or nullable where `def` now requires them (a required mark only while the column
// holds no null), each with its definition's type and size and the required mark it is to
// have. A column the definition makes narrower or nullable, or one it does not name, is left
// as it is. Empty when the table matches, or cannot be read.
core::TableStruct outdatedColumns(core::SyLibClsDataBase &db, const TableDefinition &def,
                                  const QString &table);

// The indexes of `def` that the table holds under another name (its index on the same
// columns, of the same kind, that `def` does not name), as (old name, name of `def`).
// Primary keys are left as they are. Empty when none, or when the table cannot be read.
std::vector<std::pair<QString, QString>>
misnamedIndexes(core::SyLibClsDataBase &db, const TableDefinition &def, const QString &table);

// Brings `table` to `def` in place, its rows and indexes kept, in one transaction: the
// columns of outdatedColumns and the index names of misnamedIndexes. Nothing is changed
// when a step fails. True when the table matches afterwards. A failure is logged under
// "UpgradeTableStructure" and shown, naming the table.
bool upgradeTableStructure(core::SyLibClsDataBase &db, const TableDefinition &def,
                           const QString &table);

// The step at company opening: every trip table PNEP<yyyy>, cash-slip table PFBL<yyyy>, the
// saved grid layouts SFRM and the reported supplies without an e-invoice EIZVPIBR<yyyy> (whose
// invoice number was too narrow for numbers from 10000 on) that a company already holds are
// brought to their definitions, a transaction per table. A company opened before holds them
// narrower than the program now writes. On the server engine every table whose AUTOID has no index
// yet gets the one the table engine gives a new table (rowKeyIndexStatement), so the next opening
// finds nothing to do. The catalogue is read once for all tables, however many years the company
// holds. True when every such table matches afterwards.
bool upgradeCompanyTables(core::SyLibClsDataBase &db);
// As above over `catalogue`, the whole catalogue of `db` as the caller read it just now
// (SqlDialect::readCatalogue): the step itself then asks the catalogue nothing.
bool upgradeCompanyTables(core::SyLibClsDataBase &db,
                          const std::vector<core::SqlDialect::CatalogueTable> &catalogue);

} // namespace zorvu::schema
