#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The definitions of the application core's system tables.
std::vector<TableDefinition> coreTableDefinitions();

} // namespace zorvu::schema
