#pragma once

#include <QString>

namespace zorvu::partners::sy_utrg {

// Refreshes the partner's waste-register kind, active flag and locations from eOnto and shows
// the outcome. Needs the write right of the partner register; false when it is refused.
bool RefreshPartnerWasteRegisterData(const QString &code);

} // namespace zorvu::partners::sy_utrg
