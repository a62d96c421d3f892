#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The books kept beside the ledger, per year: receivables and payables (KPIO), compensations
// (FZKM, FDKM, FKKM, FZVK, FPVK), interest calculations (KZOK, KPOK, KUOK, KOOK) and the
// OPZ-STAT form (OPZZ, OPZP); the payment orders (PNZP, PN14) and the ungated work tables
// T901 to T904.
std::vector<TableDefinition> sideBookTableDefinitions();

} // namespace zorvu::schema
