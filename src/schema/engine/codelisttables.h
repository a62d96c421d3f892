#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The shared code lists: banks (DBAN), payment-order templates (DPNP), payment methods
// (DVPL), units of measure (DJMJ), the general code list (DSIF), spreadsheet-import column
// maps (DXLS) and the document-kind settings (DOBR).
std::vector<TableDefinition> generalCodeListTableDefinitions();

} // namespace zorvu::schema
