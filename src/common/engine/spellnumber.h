#pragma once

#include <core/engine/money.h>

#include <QString>

namespace zorvu::common::sy_util {

// The whole part of an amount in Croatian words written together ("jednatisućadvijestopedeset"
// for 1250.99); the fraction is dropped, the sign ignored. Exactly 0 gives "0"; an amount
// whose whole part is 0 gives "nula". Whole parts of 10^12 or more, beyond the milliards,
// come back as their digits.
QString SpellNumber(const core::Decimal &value);
QString SpellNumber(core::Money value);

} // namespace zorvu::common::sy_util
