#pragma once

#include "tabledefinition.h"

#include <core/engine/tabledef.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The columns of an existing table that an older definition made narrower or of another
// type than `def` gives them now, each with its definition's type and size. A column the
// definition makes narrower, or one it does not name, is left as it is. Empty when the
// table matches, or cannot be read.
core::TableStruct outdatedColumns(core::SyLibClsDataBase &db, const TableDefinition &def,
                                  const QString &table);

// Brings `table` to `def` in place, its rows and indexes kept, in one transaction: nothing
// is changed when a step fails. True when the table matches afterwards. A failure is
// logged under "UpgradeTableStructure" with the table's name.
bool upgradeTableStructure(core::SyLibClsDataBase &db, const TableDefinition &def,
                           const QString &table);

// The step at company opening: every trip table PNEP<yyyy>, cash-slip table PFBL<yyyy> and
// the saved grid layouts SFRM that a company already holds are brought to their
// definitions, a transaction per table. A company opened before holds them narrower than
// the program now writes. True when every such table matches afterwards.
bool upgradeCompanyTables(core::SyLibClsDataBase &db);

} // namespace zorvu::schema
