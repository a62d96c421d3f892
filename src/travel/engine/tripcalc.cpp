#include "tripcalc.h"

#include "orderamounts.h"

namespace zorvu::travel {

using core::Decimal;
using core::Money;

TripOrderAmounts TripOrderCalc(const TripRecord &trip, int DcfgPnRelacija)
{
    std::int64_t hours = 0;
    if (!trip.PNEP_DNDOD.isNull() && !trip.PNEP_DNDDO.isNull() && !trip.PNEP_DNVOD.isNull() &&
        !trip.PNEP_DNVDO.isNull()) {
        hours = 24 * trip.PNEP_DNDOD.daysTo(trip.PNEP_DNDDO) + trip.PNEP_DNVDO.hour() -
                trip.PNEP_DNVOD.hour();
    }
    const std::int64_t days = hours / 24;
    const std::int64_t rest = hours - 24 * days;
    Decimal perDiems = Decimal::fromInt(days);
    if (rest > 11)
        perDiems = perDiems + Decimal::fromInt(1);
    else if (rest > 7)
        perDiems = perDiems + Decimal::fromScaled(5, 1);

    TripOrderAmounts r;
    r.PNAL_DNBRS = Hours::fromMinutes(hours * 60);
    r.PNAL_DNBRD = perDiems;
    r.PNAL_DNIZD =
        Money::fromDecimal((perDiems * trip.PNEP_VDN.toDecimal()).rounded(2)).value_or(Money());
    r.transportRow = KmAmount(trip.PNEP_VCG, Decimal::fromInt(trip.PNEP_UDA));
    r.PNAL_UPT = r.PNAL_DNIZD + r.transportRow;
    if (DcfgPnRelacija != 2)
        r.PNAL_UPT += r.transportRow;
    r.PNAL_UPT += trip.PNEP_OT1IZ + trip.PNEP_OT2IZ;
    return r;
}

Hours LoccoHours(const QTime &LOCC_VOD, const QTime &LOCC_VDO)
{
    if (LOCC_VOD.isNull() || LOCC_VDO.isNull())
        return Hours();
    const int minutes =
        (LOCC_VDO.hour() - LOCC_VOD.hour()) * 60 + (LOCC_VDO.minute() - LOCC_VOD.minute());
    return minutes > 0 ? Hours::fromMinutes(minutes) : Hours();
}

LoccoResult LoccoAmount(const LoccoDrive &drive)
{
    return {drive.LOCC_PKM + drive.LOCC_UKM, KmAmount(drive.LOCC_VCG, drive.LOCC_UKM)};
}

Decimal LoccoKm(const Decimal &LOCC_PKM, const Decimal &LOCC_ZKM)
{
    return LOCC_ZKM - LOCC_PKM;
}

} // namespace zorvu::travel
