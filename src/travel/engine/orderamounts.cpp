/*
 * Computes a travel order's amounts in exact decimals, from exchange rate to line amounts to
 * totals. RatePerUnit brings a quoted rate to one unit; PerDiemAmount and OtherCostAmount pass
 * their currency amounts through ForeignToHome, which alone decides between dividing and
 * multiplying. OrderTotals then adds up line amounts the caller has gathered. Overflow travels as
 * an empty optional or a failure and is handed up at each step, so a caller must test a result
 * before using it.
 */
#include "orderamounts.h"

#include <core/engine/companysettings.h>

namespace zorvu::travel {

using namespace Qt::Literals::StringLiterals;
using core::Decimal;
using core::Money;
using core::Result;

namespace {

// A computed amount rounded half to even to cents, or the failure naming the calculation.
Result<Money> toMoney2(const std::optional<Decimal> &value, const QString &calculation)
{
    // An overflowed calculation arrives as nullopt and takes the same failure path as a value too
    // large for Money.
    const auto money = value ? Money::fromDecimal(value->rounded(2)) : std::nullopt;
    if (!money)
        return core::amountTooLarge(calculation);
    return *money;
}

// The sum of a group of line amounts; `group` names it in the failure.
Result<Money> sum(std::span<const Money> amounts, const QString &group)
{
    if (const auto total = Money::checkedSum(amounts))
        return *total;
    return core::amountTooLarge(u"Zbroj iznosa: "_s + group);
}

} // namespace

EuroSettings::EuroSettings(const core::CompanySettings &company, int year)
    : common::sy_util::EuroSettings(common::sy_util::EuroSettingsOf(company, QString::number(year)))
{}

Result<Decimal> RatePerUnit(const Decimal &middleRate, int unit)
{
    // A unit of 0 or below is treated like 1, which also keeps zero out of the division. A rate of
    // 6.5 for 100 units becomes 0.065.
    if (unit <= 1)
        return middleRate;
    if (const auto rate = Decimal::divide(middleRate, Decimal::fromInt(unit), 6))
        return *rate;
    return core::numberTooLarge(u"Tečaj %1 za %2 jedinica"_s.arg(middleRate.toString()).arg(unit));
}

Result<Money> ForeignToHome(const Decimal &amount, const Decimal &ratePerUnit,
                            const EuroSettings &euro)
{
    // Returning early also keeps a zero rate from becoming the divisor in a euro year.
    if (ratePerUnit.isZero())
        return Money();
    const bool divided = common::sy_util::IsEuroYear(QString(), euro);
    // An amount of 100 at rate 1.25 gives 80.00 in a euro year and 125.00 otherwise. The quotient
    // already has 2 places, so the rounding in toMoney2 leaves it unchanged.
    return toMoney2(divided ? Decimal::divide(amount, ratePerUnit, 2)
                            : Decimal::checkedMul(amount, ratePerUnit),
                    u"%1 %2 tečaj %3"_s.arg(amount.toString(), divided ? u"/"_s : u"*"_s,
                                            ratePerUnit.toString()));
}

Result<Money> PerDiemAmount(const Decimal &BRD, Money VDN, const Decimal &TEC,
                            const EuroSettings &euro)
{
    // The product is kept unrounded: 0.5 * 26.55 is 13.275, and at a multiplying rate of 2 gives
    // 26.55, where rounding first would give 26.56.
    const auto inCurrency = Decimal::checkedMul(BRD, VDN.toDecimal());
    if (!inCurrency)
        return core::amountTooLarge(u"Dnevnice: %1 * %2"_s.arg(BRD.toString(), VDN.toPlain(4)));
    return ForeignToHome(*inCurrency, TEC, euro);
}

Result<Money> OtherCostAmount(Money IZV, const Decimal &TEC, bool NEISP, const EuroSettings &euro)
{
    // Tested before the conversion, so a cost that is not paid out cannot fail on its amount or
    // rate.
    if (NEISP)
        return Money();
    return ForeignToHome(IZV.toDecimal(), TEC, euro);
}

Result<Money> KmAmount(Money VCG, const Decimal &RA)
{
    return toMoney2(Decimal::checkedMul(VCG.toDecimal(), RA),
                    u"Kilometri: %1 * %2 km"_s.arg(VCG.toPlain(4), RA.toString()));
}

namespace {

// Once an addition overflows, sum stays empty and the remaining distances are skipped.
std::optional<Decimal> distanceSum(const std::array<Decimal, 7> &distances)
{
    std::optional<Decimal> sum = Decimal();
    for (const Decimal &d : distances)
        if (sum)
            sum = Decimal::checkedAdd(*sum, d);
    return sum;
}

} // namespace

std::optional<Decimal> OdometerEnd(const Decimal &start, const std::array<Decimal, 7> &distances)
{
    const auto sum = distanceSum(distances);
    const auto end = sum ? Decimal::checkedAdd(start, *sum) : std::nullopt;
    // Rounding comes once, after the whole sum. From 1000 with distances 120.5 and 30 the end is
    // 1150.5, and OdometerStart leads from there back to 1000.
    return end ? std::optional(end->rounded(3)) : std::nullopt;
}

std::optional<Decimal> OdometerStart(const Decimal &end, const std::array<Decimal, 7> &distances)
{
    const auto sum = distanceSum(distances);
    const auto start = sum ? Decimal::checkedSub(end, *sum) : std::nullopt;
    return start ? std::optional(start->rounded(3)) : std::nullopt;
}

Result<OrderTotalsResult> OrderTotals(const OrderLines &lines)
{
    const Result<Money> perDiems = sum(lines.DNIZD, u"dnevnice"_s);
    const Result<Money> transport = sum(lines.PTIZ, u"prijevoz"_s);
    const Result<Money> other = sum(lines.OTIZ, u"ostali troškovi"_s);
    // The groups are tested before their values are read; when several fail, the first in this
    // order is reported.
    for (const Result<Money> *group : {&perDiems, &transport, &other})
        if (!*group)
            return group->failure();
    // The total is built from the unrounded groups, so it can differ from the rounded ones: 10.004
    // and 10.004 total 20.008, while each group shows 10.00.
    const std::array groups{perDiems.value(), transport.value(), other.value()};
    const Result<Money> costs = sum(groups, u"ukupni troškovi"_s);
    if (!costs)
        return costs.failure();
    // An advance of 150 against costs of 100 gives -50, which is a valid result and no failure.
    const auto payOut = Money::checkedSub(costs.value(), lines.PNAL_PJM);
    if (!payOut)
        return core::amountTooLarge(u"Ukupni troškovi %1 umanjeni za predujam %2"_s.arg(
            costs.value().toPlain(4), lines.PNAL_PJM.toPlain(4)));
    // A sum of four places rounded to cents fails only at the very edge of the range.
    const auto perDiems2 = perDiems.value().roundedHalfEven(2);
    const auto transport2 = transport.value().roundedHalfEven(2);
    const auto other2 = other.value().roundedHalfEven(2);
    if (!perDiems2 || !transport2 || !other2)
        return core::amountTooLarge(u"Zaokruživanje zbroja na dvije decimale"_s);
    return OrderTotalsResult{costs.value(), *payOut, *perDiems2, *transport2, *other2};
}

} // namespace zorvu::travel
