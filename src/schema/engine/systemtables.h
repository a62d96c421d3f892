#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The system's own tables without AUTOID or key: the per-year document-state log
// (SSER<yyyy>), the planner (SROK, or a planner of one user under its own name), the
// public-register store (SJAVREG) and the internal act's texts (SINTAKT).
std::vector<TableDefinition> systemTableDefinitions();

} // namespace zorvu::schema
