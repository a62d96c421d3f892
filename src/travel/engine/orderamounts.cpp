#include "orderamounts.h"

namespace zorvu::travel {

using core::Decimal;
using core::Money;

namespace {

// The first working year whose amounts are euros.
constexpr int EuroChangeoverYear = 2023;

Money toMoney2(const Decimal &value)
{
    return Money::fromDecimal(value.rounded(2)).value_or(Money());
}

template <std::size_t N> Money sum(const std::array<Money, N> &amounts)
{
    Money total;
    for (const Money &m : amounts)
        total += m;
    return total;
}

} // namespace

bool IsEuroYear(int year)
{
    return year >= EuroChangeoverYear;
}

Decimal RatePerUnit(const Decimal &middleRate, int unit)
{
    if (unit > 1)
        return *Decimal::divide(middleRate, Decimal::fromInt(unit), 6);
    return middleRate;
}

Money ForeignToHome(const Decimal &amount, const Decimal &ratePerUnit, int workingYear)
{
    if (ratePerUnit.isZero())
        return Money();
    if (IsEuroYear(workingYear))
        return Money::fromDecimal(*Decimal::divide(amount, ratePerUnit, 2)).value_or(Money());
    return toMoney2(amount * ratePerUnit);
}

Money PerDiemAmount(const Decimal &BRD, Money VDN, const Decimal &TEC, int workingYear)
{
    return ForeignToHome(BRD * VDN.toDecimal(), TEC, workingYear);
}

Money OtherCostAmount(Money IZV, const Decimal &TEC, bool NEISP, int workingYear)
{
    if (NEISP)
        return Money();
    return ForeignToHome(IZV.toDecimal(), TEC, workingYear);
}

Money KmAmount(Money VCG, const Decimal &RA)
{
    return toMoney2(VCG.toDecimal() * RA);
}

OrderTotalsResult OrderTotals(const OrderLines &lines)
{
    OrderTotalsResult r;
    const Money perDiems = sum(lines.DNIZD);
    const Money transport = sum(lines.PTIZ);
    const Money other = sum(lines.OTIZ);
    r.PNAL_UPT = perDiems + transport + other;
    r.PNAL_UZI = r.PNAL_UPT - lines.PNAL_PJM;
    r.PNAL_DNUKIZ = perDiems.roundedHalfEven(2);
    r.PNAL_PTUKIZ = transport.roundedHalfEven(2);
    r.PNAL_OTUKIZ = other.roundedHalfEven(2);
    return r;
}

} // namespace zorvu::travel
