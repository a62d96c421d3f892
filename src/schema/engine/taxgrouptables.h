#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The tax groups (DPOR) that trade lines name by code: their VAT and consumption-tax rates,
// validity, posting accounts and e-invoice tax categories.
std::vector<TableDefinition> taxGroupTableDefinitions();

} // namespace zorvu::schema
