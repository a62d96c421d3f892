#pragma once

namespace zorvu::eservices {

// Registers the entries of the fiscalization forms and the signer of FINA's receiver list.
void installEserviceEntries();

} // namespace zorvu::eservices
