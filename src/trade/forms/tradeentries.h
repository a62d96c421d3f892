#pragma once

namespace zorvu::trade {

// Registers the entries of the trade windows (the purchase-value calculation). Called once at
// start-up.
void installTradeEntries();

} // namespace zorvu::trade
