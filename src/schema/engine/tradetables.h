#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The tables of the family's trade and point-of-sale modules besides the code lists that come
// with built-in rows (modulecodelisttables.h): article subgroups, norms and labels, contracts
// and consignments, point-of-sale tables, the web shop, and the per-year price-change,
// stocktaking, internal-delivery, import-export, order, consignment-sale and order-book tables.
std::vector<TableDefinition> tradeTableDefinitions();

} // namespace zorvu::schema
