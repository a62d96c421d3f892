#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>

#include <optional>
#include <span>

namespace zorvu::travel {

// The odometer and distance functions below fail ("Broj je prevelik.") when a sum does not fit
// a decimal; nothing wraps or becomes 0.

// End odometer (`PNAL_ZKMPS`) from the start (`PNAL_PKMPS`) and the transport distances:
// start plus their sum, rounded half to even to 3 places. Local kilometres do not enter.
core::Result<core::Decimal> EndOdometer(const core::Decimal &PKMPS,
                                        std::span<const core::Decimal> RA);

// Start odometer from the end: end less the sum of the distances, rounded to 3 places.
core::Result<core::Decimal> StartOdometer(const core::Decimal &ZKMPS,
                                          std::span<const core::Decimal> RA);

struct OrderOdometer
{
    core::Decimal PNAL_PKMPS;
    core::Decimal PNAL_ZKMPS;
    core::Decimal PNAL_LKMPS;
};

// The odometer a vehicle's next order starts from, given the previous order's end
// (`PNAL_ZKMPS`) and local kilometres (`PNAL_LKMPS`), null as nullopt: start and end both the
// previous end plus its local kilometres, local the previous local kilometres, all rounded to
// 3 places; no previous end gives 0 for start and end, no local kilometres count as 0.
core::Result<OrderOdometer> NextOrderOdometer(const std::optional<core::Decimal> &ZKMPS,
                                              const std::optional<core::Decimal> &LKMPS);

// The order's departure date, trip days and return date. Empty is a null date or nullopt.
struct TripDateValues
{
    QDate PNAL_DOD;
    std::optional<float> PNAL_DODDO;
    QDate PNAL_DDO;
};

enum class TripDateInput { Departure, TripDays, Return };

// The header's date arithmetic when one of the three inputs is left. Departure: an empty return
// becomes the departure. Return: a return before the departure becomes the departure. Both then
// set the trip days to return - departure + 1 (empty when a date is empty). Trip days: return :=
// departure + whole trip days - 1 (empty when the departure or the days are empty); a failure
// ("Broj je prevelik.") when no date lies that many days away.
core::Result<TripDateValues> TripDates(TripDateValues values, TripDateInput left);

// Today's day and month in the working year; a day past the month's end in that year
// (29 February) rolls into the next month.
QDate DateInWorkingYear(int workingYear, const QDate &today);

} // namespace zorvu::travel
