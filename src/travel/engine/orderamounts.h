#pragma once

#include <common/engine/eurochangeover.h>

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <array>
#include <optional>

namespace zorvu::travel {

// Every amount below is exact decimal arithmetic; a result beyond the range of Money (or of a
// rate's decimal) is a failure with the text "Iznos je prevelik." ("Broj je prevelik." for a
// rate), never 0.

// The company's euro changeover settings in a working year, as the travel rules read them:
// the one place the travel amounts and prints learn whether the year keeps euros.
struct EuroSettings : common::sy_util::EuroSettings
{
    EuroSettings() = default;
    EuroSettings(const core::CompanySettings &company, int year);
};

// The exchange rate for one unit of a currency quoted for `unit` units (`DVAL_JED`): the middle
// rate (`DVAL_STEC`, as its shortest decimal) divided by the unit and rounded half to even to
// 6 places when the unit is above 1, else the middle rate unchanged.
core::Result<core::Decimal> RatePerUnit(const core::Decimal &middleRate, int unit);

// A foreign amount in the home currency, rounded once, half to even, to 2 places. In a euro
// year (sy_util::IsEuroYear of the settings' year) the rate is units of the foreign currency
// per euro (the national bank's euro list), so the amount is divided by it; in an earlier year,
// and wherever no year is a euro year, it is home units per foreign unit and is multiplied.
// A rate of 0 (not filled in yet) gives 0.
core::Result<core::Money> ForeignToHome(const core::Decimal &amount,
                                        const core::Decimal &ratePerUnit, const EuroSettings &euro);

// Amount of a per-diem block (`IZD`): per diems (`BRD`) times the rate (`VDN`) in the home
// currency at the block's exchange rate (`TEC`), rounded once to 2 places.
core::Result<core::Money> PerDiemAmount(const core::Decimal &BRD, core::Money VDN,
                                        const core::Decimal &TEC, const EuroSettings &euro);

// Amount of an other-cost row (`IZ`): 0 when the cost is not paid out (`NEISP`), else the
// amount in currency (`IZV`) in the home currency at the row's exchange rate (`TEC`).
core::Result<core::Money> OtherCostAmount(core::Money IZV, const core::Decimal &TEC, bool NEISP,
                                          const EuroSettings &euro);

// Kilometre allowance of a transport row (`IZ`): the price per kilometre (`PNAL_VCG`) times the
// distance (`RA`), rounded half to even to 2 places.
core::Result<core::Money> KmAmount(core::Money VCG, const core::Decimal &RA);

// The odometer at the other end of a trip from one end and the distances of the seven transport
// rows, rounded half to even to 3 places: the end from the start (`PNAL_PKMPS` plus the sum) or
// the start from the end (`PNAL_ZKMPS` less the sum). Nullopt when a sum does not fit.
std::optional<core::Decimal> OdometerEnd(const core::Decimal &start,
                                         const std::array<core::Decimal, 7> &distances);
std::optional<core::Decimal> OdometerStart(const core::Decimal &end,
                                           const std::array<core::Decimal, 7> &distances);

// The line amounts of an order and its advance.
struct OrderLines
{
    std::array<core::Money, 7> DNIZD{}; // per-diem blocks 1 to 7
    std::array<core::Money, 7> PTIZ{};  // transport rows 1 to 7
    std::array<core::Money, 6> OTIZ{};  // other-cost rows 1 to 6
    core::Money PNAL_PJM;               // advance
};

struct OrderTotalsResult
{
    core::Money PNAL_UPT;    // total of costs: every line amount, not rounded again
    core::Money PNAL_UZI;    // total of costs less the advance; negative when it exceeds them
    core::Money PNAL_DNUKIZ; // per diems, rounded to 2 places
    core::Money PNAL_PTUKIZ; // transport, rounded to 2 places
    core::Money PNAL_OTUKIZ; // other costs, rounded to 2 places
};

// The order's totals; a failure when a sum leaves the range of Money.
core::Result<OrderTotalsResult> OrderTotals(const OrderLines &lines);

} // namespace zorvu::travel
