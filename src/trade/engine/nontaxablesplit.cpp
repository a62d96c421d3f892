/*
 * Compares the rounded sum of ten optional amounts with a rounded total and returns the mismatch
 * problem when they differ.
 */
#include "nontaxablesplit.h"

namespace zorvu::trade {

using namespace Qt::Literals::StringLiterals;

QString nonTaxableSplitMismatchText()
{
    return u"Zbroj pojedinačnih neoporezivih iznosa od 1 do 10 nije jednak ukupnom iznosu "
           "neoporezivih iznosa!"_s;
}

core::Validation validateNonTaxableSplit(const NonTaxableAmount &total,
                                         const NonTaxableAmounts &amounts)
{
    std::array<core::Money, NonTaxableKinds> values{};
    // An empty holder enters the sum as a default Money, just as an empty total does below.
    for (int i = 0; i < NonTaxableKinds; ++i)
        values[i] = amounts[i].value_or(core::Money());
    const std::optional<core::Money> sum = core::Money::checkedSum(values);
    // Rounding follows the summing: three amounts of 0.335 give 1.005, shown as 1.00, while
    // rounding them first would give 1.02.
    const std::optional<core::Money> sumShown = sum ? sum->roundedHalfEven(2) : std::nullopt;
    const std::optional<core::Money> totalShown = total.value_or(core::Money()).roundedHalfEven(2);
    // A sum beyond the amount type's range cannot equal any total.
    if (sumShown && totalShown && *sumShown == *totalShown)
        return std::nullopt;
    return core::FieldProblem{QString(), nonTaxableSplitMismatchText(), 48};
}

} // namespace zorvu::trade
