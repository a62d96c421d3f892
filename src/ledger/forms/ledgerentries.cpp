#include "ledgerentries.h"

#include <core/engine/entryregistry.h>

namespace zorvu::ledger {

void installLedgerEntries()
{
    [[maybe_unused]] auto &entries = core::EntryRegistry::instance();
}

} // namespace zorvu::ledger
