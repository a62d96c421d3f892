#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The tables of travel orders, trips, locco drives and the cash desk, and the registers
// behind them (countries, currencies, rate list, routes, employees, vehicles, texts,
// interest rates, work orders).
std::vector<TableDefinition> travelTableDefinitions();

} // namespace zorvu::schema
