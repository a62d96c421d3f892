#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The fixed-asset module's tables besides its units and document kinds: the depreciation
// groups (TOSA), the asset register (TOSK), labels (TOSE), document turnover (TOSD), the
// book of long-term assets (TODI<yyyy>), the yearly depreciation runs and the REV-2 form,
// and the small-inventory book (TSIK) with its turnover (TSIP).
std::vector<TableDefinition> assetTableDefinitions();

} // namespace zorvu::schema
