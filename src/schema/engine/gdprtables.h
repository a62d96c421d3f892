#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The company's records under the data protection regulation: the controller (GDPRVOP), the
// data protection officer (GDPRDPO), the registers of processors (GDPRIZV) and data subjects
// (GDPRISP), the record of processing activities (GDPRAOOP) and its categories (GDPRKOOP,
// seeded). Made on every call.
std::vector<TableDefinition> personalDataTableDefinitions();

} // namespace zorvu::schema
