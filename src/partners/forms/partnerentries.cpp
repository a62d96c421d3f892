#include "partnerentries.h"

#include <core/engine/entryregistry.h>

namespace zorvu::partners {

void installPartnerEntries()
{
    [[maybe_unused]] auto &entries = core::EntryRegistry::instance();
}

} // namespace zorvu::partners
