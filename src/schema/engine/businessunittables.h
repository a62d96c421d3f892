#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The company's own structure: business units (PJED), organisational units (OJED), sales
// representatives (KOME), cost centres (MJTR) and the cash registers of a unit (DPOS).
std::vector<TableDefinition> businessUnitTableDefinitions();

} // namespace zorvu::schema
