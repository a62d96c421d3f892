#pragma once

namespace zorvu::trade {

// Registers the trade forms' entries in core::EntryRegistry.
void installTradeEntries();

} // namespace zorvu::trade
