#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The partner register: partners (PART), their recipients (DAOT), further accounts (DZRN)
// and dated notes (DBIL), and the small registers beside them: contact persons (DKOS),
// brokers (DBRK), lines or territories (DLIN) and the rating bands (DRTG).
std::vector<TableDefinition> partnerTableDefinitions();

} // namespace zorvu::schema
