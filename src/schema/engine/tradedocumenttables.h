#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The trade module's documents: purchase, sales, auxiliary and delivery-note headers and
// lines, stock movement, inventory, re-assignment and price-change lines (one table of each
// per business year), the price list and the partners' agreed prices.
std::vector<TableDefinition> tradeDocumentTableDefinitions();

} // namespace zorvu::schema
