#pragma once

namespace zorvu::ledger {

// Registers the entries of the ledger's windows (chart of accounts, account card, cash desk).
// Called once at start-up.
void installLedgerEntries();

} // namespace zorvu::ledger
