#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The waste register service's lists of counties (OTPADTZUP), municipalities and cities
// (OTPADTOIG), settlements (OTPADTNAS), waste types (OTPADTTOT), hazard marks (OTPADTHOO),
// physical properties (OTPADTFSO), packaging methods (OTPADTNPO) and transport methods
// (OTPADTNPR), each keyed by the service's identifier; the partners' locations there
// (OTPADTLOK) and the waste catalogue keyed by its key number (OTPADTKBO).
std::vector<TableDefinition> wasteCodeListTableDefinitions();

} // namespace zorvu::schema
