#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/money.h>

#include <QString>

#include <array>
#include <optional>

namespace zorvu::trade {

// A VAT-book row's non-taxable amount splits into ten kinds of supply.
constexpr int NonTaxableKinds = 10;

// One amount of the split as its holder has it; nothing for an empty holder, which counts 0.
using NonTaxableAmount = std::optional<core::Money>;
using NonTaxableAmounts = std::array<NonTaxableAmount, NonTaxableKinds>;

// The message of a split that does not add up to its total.
QString nonTaxableSplitMismatchText();

// Accepts the split when the ten amounts, summed exactly and rounded half to even to two
// places, equal the total rounded the same way; otherwise the problem names no field and
// carries the mismatch message (exclamation icon).
core::Validation validateNonTaxableSplit(const NonTaxableAmount &total,
                                         const NonTaxableAmounts &amounts);

} // namespace zorvu::trade
