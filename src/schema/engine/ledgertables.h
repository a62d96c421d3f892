#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The general ledger and its code lists: document kinds (FISP), the chart of accounts (FKON),
// journal-voucher headers and lines of the working year and of the year before (FZGP, FPGP),
// analytics (FANA, FANS), posting schemes (DSKF, DSKFP, DZSK, DPSK), sub-balances (DPBL), the
// statement templates (TBMP, TRDG, TGFI) and the digital registry of ledger documents (DREG).
std::vector<TableDefinition> ledgerTableDefinitions();

} // namespace zorvu::schema
