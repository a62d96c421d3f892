#pragma once

namespace zorvu::partners {

// Registers the entries of the partner windows (register, editor, look-ups, prints). Called once at
// start-up.
void installPartnerEntries();

} // namespace zorvu::partners
