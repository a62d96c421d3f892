#pragma once

namespace zorvu::trade {

// Registers the trade forms' entries in core::EntryRegistry (the split dialog's result entry,
// the purchase-value calculation). Called once at start-up.
void installTradeEntries();

} // namespace zorvu::trade
