#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The waste register's activity classes (OTPADTNKD) and kinds of activity (OTPADTVDJ), which
// a partner's waste data point into, and the parameters of payout calculations for collected
// waste (OTPADOBRPAR), which a JOPPD form may report.
std::vector<TableDefinition> wasteRegisterTableDefinitions();

} // namespace zorvu::schema
