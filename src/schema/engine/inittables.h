#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The postal places and the two national classifications, which the init-file imports fill:
// DPTT (Table189), DZSNKD (Table190) and DZSKPD (Table191).
std::vector<TableDefinition> classificationTableDefinitions();

// The chart of accounts as the chart-of-accounts import needs it when the ledger's own
// definition is not part of the program: code "TABLE102", named by the caller.
TableDefinition chartOfAccountsImportDefinition();

} // namespace zorvu::schema
