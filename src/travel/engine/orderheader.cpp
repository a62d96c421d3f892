#include "orderheader.h"

#include <cmath>

namespace zorvu::travel {

using core::Decimal;

namespace {

Decimal sum(std::span<const Decimal> values)
{
    Decimal total;
    for (const Decimal &v : values)
        total = total + v;
    return total;
}

std::optional<float> tripDays(const QDate &departure, const QDate &ret)
{
    if (departure.isNull() || ret.isNull())
        return std::nullopt;
    return float(departure.daysTo(ret) + 1);
}

} // namespace

Decimal EndOdometer(const Decimal &PKMPS, std::span<const Decimal> RA)
{
    return (PKMPS + sum(RA)).rounded(3);
}

Decimal StartOdometer(const Decimal &ZKMPS, std::span<const Decimal> RA)
{
    return (ZKMPS - sum(RA)).rounded(3);
}

OrderOdometer NextOrderOdometer(const std::optional<Decimal> &ZKMPS,
                                const std::optional<Decimal> &LKMPS)
{
    OrderOdometer next;
    const Decimal local = LKMPS.value_or(Decimal());
    if (ZKMPS) {
        next.PNAL_PKMPS = (*ZKMPS + local).rounded(3);
        next.PNAL_ZKMPS = next.PNAL_PKMPS;
    }
    next.PNAL_LKMPS = local.rounded(3);
    return next;
}

TripDateValues TripDates(TripDateValues values, TripDateInput left)
{
    switch (left) {
    case TripDateInput::Departure:
        if (values.PNAL_DDO.isNull())
            values.PNAL_DDO = values.PNAL_DOD;
        values.PNAL_DODDO = tripDays(values.PNAL_DOD, values.PNAL_DDO);
        break;
    case TripDateInput::TripDays:
        if (values.PNAL_DOD.isNull() || !values.PNAL_DODDO)
            values.PNAL_DDO = QDate();
        else
            values.PNAL_DDO =
                values.PNAL_DOD.addDays(std::int64_t(std::floor(double(*values.PNAL_DODDO))) - 1);
        break;
    case TripDateInput::Return:
        if (!values.PNAL_DOD.isNull() && !values.PNAL_DDO.isNull() &&
            values.PNAL_DDO < values.PNAL_DOD)
            values.PNAL_DDO = values.PNAL_DOD;
        values.PNAL_DODDO = tripDays(values.PNAL_DOD, values.PNAL_DDO);
        break;
    }
    return values;
}

QDate DateInWorkingYear(int workingYear, const QDate &today)
{
    return QDate(workingYear, today.month(), 1).addDays(today.day() - 1);
}

} // namespace zorvu::travel
