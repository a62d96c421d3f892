#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The waste register service's lists of waste types (OTPADTTOT), hazard marks (OTPADTHOO),
// physical properties (OTPADTFSO) and packaging methods (OTPADTNPO), each keyed by the
// service's identifier.
std::vector<TableDefinition> wasteCodeListTableDefinitions();

} // namespace zorvu::schema
