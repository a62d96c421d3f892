#pragma once

#include "hours.h"

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QTime>

namespace zorvu::travel {

// The fields of a trip (`PNEP`) that the order made from it is calculated from.
struct TripRecord
{
    QDate PNEP_DNDOD;
    QTime PNEP_DNVOD;
    QDate PNEP_DNDDO;
    QTime PNEP_DNVDO;
    core::Money PNEP_VDN;
    core::Money PNEP_VCG;
    int PNEP_UDA = 0;
    core::Money PNEP_OT1IZ;
    core::Money PNEP_OT2IZ;
};

struct TripOrderAmounts
{
    Hours PNAL_DNBRS;         // whole hours
    core::Decimal PNAL_DNBRD; // per diems
    core::Money PNAL_DNIZD;   // per-diem amount
    core::Money transportRow; // amount of each transport row (`PNAL_PT1IZ`, and `PNAL_PT2IZ`)
    core::Money PNAL_UPT;     // total; also the amount to pay out, as the advance is 0
};

// The amounts of an order made from a trip. Hours count only the hour parts of the two times
// (24 per day between the dates); of the rest after whole days, more than 11 hours give a whole
// per diem and more than 7 half of one, and nothing is carried. The per-diem amount and the
// transport row (price per km × distance) are rounded half to even to 2 places; the total adds
// the transport row once in layout `DcfgPnRelacija` 2 and twice (there and back) otherwise, and
// the two other costs. An empty date or time counts 0 hours. A failure ("Iznos je
// prevelik.") when an amount or the total leaves the range of Money.
core::Result<TripOrderAmounts> TripOrderCalc(const TripRecord &trip, int DcfgPnRelacija);

// Hours of a locco drive (`LOCC_BRS`) between two times of one day, in whole minutes; 0 when a
// time is empty or the span is not positive (a drive past midnight gives 0).
Hours LoccoHours(const QTime &LOCC_VOD, const QTime &LOCC_VDO);

struct LoccoDrive
{
    core::Decimal LOCC_PKM; // odometer at the start
    core::Decimal LOCC_UKM; // kilometres driven
    core::Money LOCC_VCG;   // allowance per kilometre
};

struct LoccoResult
{
    core::Decimal LOCC_ZKM; // start plus kilometres
    core::Money LOCC_IZN;   // rate × kilometres, rounded half to even to 2 places
};

// The end odometer and the amount of a drive; a failure when either does not fit.
core::Result<LoccoResult> LoccoAmount(const LoccoDrive &drive);

// Kilometres driven when the end odometer is typed: end less start (negative when the end lies
// below the start; nothing refuses it). A failure ("Broj je prevelik.") when it does not fit.
core::Result<core::Decimal> LoccoKm(const core::Decimal &LOCC_PKM, const core::Decimal &LOCC_ZKM);

} // namespace zorvu::travel
