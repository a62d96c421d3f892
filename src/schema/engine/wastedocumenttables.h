#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The waste registers of a business year (OTPADONTO<yyyy>): one per business unit and
// waste key number, with the values its accompanying sheets take and its data in the
// waste register service; their dated lines (OTPADONTOP), the accompanying sheets
// (OTPADPLO) and purchase blocks (OTPADOTKBL), all per year; the payout calculation's
// parties (OTPADOBRSTR) and payment orders (OTPADOBRNZP).
std::vector<TableDefinition> wasteDocumentTableDefinitions();

} // namespace zorvu::schema
