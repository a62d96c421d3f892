#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The code lists of the family's trade, point-of-sale, fixed-asset, scale and Intrastat
// modules that come with built-in rows: trade document kinds (RISP), article groups (DGRU),
// point-of-sale keys, locations and rooms (DKEY, DLOK, DPRS), payment instruments of imports
// and exports (TIPL), fixed-asset document kinds (TOSI), goods of the scale (VAGADART) and
// the Intrastat nomenclature and units (ISNOME, ISJMJE).
std::vector<TableDefinition> moduleCodeListTableDefinitions();

} // namespace zorvu::schema
