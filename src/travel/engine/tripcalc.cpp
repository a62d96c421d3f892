/*
 * Turns the values of a trip or a locco drive into hours, per diems and amounts, working on its
 * arguments alone with no stored state. The trip calculation runs in one chain: hours give per
 * diems, per diems and the rate give an amount, and the amounts give the total. The first amount
 * that does not fit ends the chain with a failure, so a caller never gets a partly filled result.
 */
#include "tripcalc.h"

#include "orderamounts.h"

#include <array>

namespace zorvu::travel {

using namespace Qt::Literals::StringLiterals;
using core::Decimal;
using core::Money;
using core::Result;

Result<TripOrderAmounts> TripOrderCalc(const TripRecord &trip, int DcfgPnRelacija)
{
    std::int64_t hours = 0;
    if (!trip.PNEP_DNDOD.isNull() && !trip.PNEP_DNDDO.isNull() && !trip.PNEP_DNVOD.isNull() &&
        !trip.PNEP_DNVDO.isNull()) {
        // From day 1 at 08:50 to day 3 at 20:10 this gives 24 * 2 + 20 - 8 = 60 hours; the minutes
        // play no part.
        hours = 24 * trip.PNEP_DNDOD.daysTo(trip.PNEP_DNDDO) + trip.PNEP_DNVDO.hour() -
                trip.PNEP_DNVOD.hour();
    }
    const std::int64_t days = hours / 24;
    // 60 hours leave 2 days and a rest of 12, so 3 per diems; 56 hours leave a rest of 8, so 2.5.
    const std::int64_t rest = hours - 24 * days;
    Decimal perDiems = Decimal::fromInt(days);
    if (rest > 11)
        perDiems = perDiems + Decimal::fromInt(1);
    else if (rest > 7)
        perDiems = perDiems + Decimal::fromScaled(5, 1);

    TripOrderAmounts r;
    r.PNAL_DNBRS = Hours::fromMinutes(hours * 60);
    r.PNAL_DNBRD = perDiems;
    const auto perDiemAmount = Decimal::checkedMul(perDiems, trip.PNEP_VDN.toDecimal());
    const auto DNIZD = perDiemAmount ? Money::fromDecimal(perDiemAmount->rounded(2)) : std::nullopt;
    if (!DNIZD)
        return core::amountTooLarge(
            u"Dnevnice: %1 * %2"_s.arg(perDiems.toString(), trip.PNEP_VDN.toPlain(4)));
    r.PNAL_DNIZD = *DNIZD;
    const Result<Money> transportRow = KmAmount(trip.PNEP_VCG, Decimal::fromInt(trip.PNEP_UDA));
    if (!transportRow)
        return transportRow.failure();
    r.transportRow = transportRow.value();
    // The transport row counts twice, there and back, outside layout 2.
    const std::array amounts{r.PNAL_DNIZD, r.transportRow,
                             DcfgPnRelacija != 2 ? r.transportRow : Money(), trip.PNEP_OT1IZ,
                             trip.PNEP_OT2IZ};
    // With per diems 60, transport 40 and other costs 10 and 5 the total is 155, or 115 in layout
    // 2.
    const auto total = Money::checkedSum(amounts);
    if (!total)
        return core::amountTooLarge(u"Zbroj iznosa putnog naloga iz putovanja"_s);
    r.PNAL_UPT = *total;
    return r;
}

Hours LoccoHours(const QTime &LOCC_VOD, const QTime &LOCC_VDO)
{
    if (LOCC_VOD.isNull() || LOCC_VDO.isNull())
        return Hours();
    // 08:45 to 10:15 gives 2 * 60 - 30 = 90 minutes; seconds are ignored.
    const int minutes =
        (LOCC_VDO.hour() - LOCC_VOD.hour()) * 60 + (LOCC_VDO.minute() - LOCC_VOD.minute());
    return minutes > 0 ? Hours::fromMinutes(minutes) : Hours();
}

Result<LoccoResult> LoccoAmount(const LoccoDrive &drive)
{
    const auto end = Decimal::checkedAdd(drive.LOCC_PKM, drive.LOCC_UKM);
    if (!end)
        return core::numberTooLarge(
            u"Brojilo %1 + %2 km"_s.arg(drive.LOCC_PKM.toString(), drive.LOCC_UKM.toString()));
    const Result<Money> amount = KmAmount(drive.LOCC_VCG, drive.LOCC_UKM);
    if (!amount)
        return amount.failure();
    return LoccoResult{*end, amount.value()};
}

Result<Decimal> LoccoKm(const Decimal &LOCC_PKM, const Decimal &LOCC_ZKM)
{
    if (const auto km = Decimal::checkedSub(LOCC_ZKM, LOCC_PKM))
        return *km;
    return core::numberTooLarge(u"Brojilo %1 - %2"_s.arg(LOCC_ZKM.toString(), LOCC_PKM.toString()));
}

} // namespace zorvu::travel
