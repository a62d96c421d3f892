/*
 * Computes odometer readings and trip dates from plain values, with no database access and no
 * shared state. Both readings of one order go through a single summing loop that differs only in
 * sign, while the next order's start is built from the previous order's end. TripDates works on
 * its own copy of the three linked values, so a failure leaves the caller's values as they were.
 */
#include "orderheader.h"

#include <cmath>

namespace zorvu::travel {

using namespace Qt::Literals::StringLiterals;
using core::Decimal;
using core::Result;

namespace {

// `start` plus (or, with `sign` -1, less) the sum of the distances, rounded to 3 places.
Result<Decimal> odometer(const Decimal &start, int sign, std::span<const Decimal> RA)
{
    std::optional<Decimal> total = start;
    for (const Decimal &km : RA) {
        total = sign > 0 ? Decimal::checkedAdd(*total, km) : Decimal::checkedSub(*total, km);
        // Tested inside the loop because an empty optional marks a sum that does not fit, and the
        // next step dereferences `total`.
        if (!total)
            return core::numberTooLarge(u"Brojilo %1 %2 udaljenost %3"_s.arg(
                start.toString(), sign > 0 ? u"+"_s : u"-"_s, km.toString()));
    }
    // Rounding once at the end keeps small parts: from 0, distances 0.0004 and 0.0004 give 0.001,
    // while rounding each step would give 0.
    return total->rounded(3);
}

std::optional<float> tripDays(const QDate &departure, const QDate &ret)
{
    if (departure.isNull() || ret.isNull())
        return std::nullopt;
    // Both end days count: 3 May to 5 May is 2 + 1 = 3 days, and a trip within one day is 1.
    return float(departure.daysTo(ret) + 1);
}

} // namespace

Result<Decimal> EndOdometer(const Decimal &PKMPS, std::span<const Decimal> RA)
{
    return odometer(PKMPS, 1, RA);
}

Result<Decimal> StartOdometer(const Decimal &ZKMPS, std::span<const Decimal> RA)
{
    return odometer(ZKMPS, -1, RA);
}

Result<OrderOdometer> NextOrderOdometer(const std::optional<Decimal> &ZKMPS,
                                        const std::optional<Decimal> &LKMPS)
{
    OrderOdometer next;
    const Decimal local = LKMPS.value_or(Decimal());
    if (ZKMPS) {
        const auto start = Decimal::checkedAdd(*ZKMPS, local);
        if (!start)
            return core::numberTooLarge(
                u"Brojilo %1 + %2 km"_s.arg(ZKMPS->toString(), local.toString()));
        next.PNAL_PKMPS = start->rounded(3);
        next.PNAL_ZKMPS = next.PNAL_PKMPS;
    }
    next.PNAL_LKMPS = local.rounded(3);
    return next;
}

Result<TripDateValues> TripDates(TripDateValues values, TripDateInput left)
{
    switch (left) {
    case TripDateInput::Departure:
        if (values.PNAL_DDO.isNull())
            values.PNAL_DDO = values.PNAL_DOD;
        values.PNAL_DODDO = tripDays(values.PNAL_DOD, values.PNAL_DDO);
        break;
    case TripDateInput::TripDays:
        if (values.PNAL_DOD.isNull() || !values.PNAL_DODDO) {
            values.PNAL_DDO = QDate();
        } else {
            // Part days are dropped: departure 1 May with 2.5 days gives 2 whole days and a return
            // on 2 May.
            const double days = std::floor(double(*values.PNAL_DODDO));
            // Far past any date (or not a number): no return date; the bound keeps the cast exact.
            const QDate ret =
                std::abs(days) < 1e12 ? values.PNAL_DOD.addDays(std::int64_t(days) - 1) : QDate();
            // addDays also gives an invalid date beyond what QDate can hold, so this one test
            // covers both cases.
            if (!ret.isValid())
                return core::numberTooLarge(u"Dana putovanja: %1"_s.arg(*values.PNAL_DODDO));
            values.PNAL_DDO = ret;
        }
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
    // Counting from the 1st works in any month: 29 February in 2025 becomes 1 February + 28 days =
    // 1 March, where asking for day 29 directly would give an invalid date.
    return QDate(workingYear, today.month(), 1).addDays(today.day() - 1);
}

} // namespace zorvu::travel
