#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The postal places and the two national classifications, which the init-file imports fill:
// DPTT (Table189), DZSNKD (Table190) and DZSKPD (Table191).
std::vector<TableDefinition> classificationTableDefinitions();

} // namespace zorvu::schema
