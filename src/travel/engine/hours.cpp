/*
 * Keeps a duration as a decimal number of minutes and converts it to and from hours, as decimals
 * or singles. Conversions into minutes check the range; splitting into days works on the scaled
 * integer, so fractions of a minute are kept.
 */
#include "hours.h"

#include <cmath>
#include <limits>

namespace zorvu::travel {

using core::Decimal;

namespace {

const Decimal MinutesPerHour = Decimal::fromInt(60);
// Used as a limit on both sides, so a result from fromHours has whole minutes that fit in 64 bits.
const Decimal MaxMinutes = Decimal::fromInt(std::numeric_limits<std::int64_t>::max());

// 1440 minutes at `scale` places.
__int128 minutesPerDay(int scale)
{
    __int128 perDay = 1440;
    for (int i = 0; i < scale; ++i)
        perDay *= 10;
    return perDay;
}

} // namespace

Hours Hours::fromMinutes(std::int64_t minutes)
{
    return Hours(Decimal::fromInt(minutes));
}

std::optional<Hours> Hours::fromHours(const Decimal &hours)
{
    const auto minutes = Decimal::checkedMul(hours, MinutesPerHour);
    if (!minutes || *minutes > MaxMinutes || *minutes < -MaxMinutes)
        return std::nullopt;
    return Hours(*minutes);
}

std::optional<Hours> Hours::fromSingle(float hours)
{
    // A single far beyond the range is refused before its decimal is made.
    if (!std::isfinite(hours) || std::abs(double(hours)) > 1e18)
        return std::nullopt;
    return fromHours(Decimal::fromFloatShortest(hours));
}

std::optional<Decimal> Hours::toHours(int places) const
{
    return Decimal::divide(m_minutes, MinutesPerHour, places);
}

// Never fails: a missing value counts as a default Decimal, and one out of range becomes a default
// Hours.
Hours Hours::fromShown(const std::optional<core::Decimal> &hours)
{
    return fromHours(hours.value_or(core::Decimal())).value_or(Hours());
}

std::optional<core::Decimal> Hours::toShown() const
{
    const auto single = toSingle();
    return single ? std::optional(core::Decimal::fromFloatShortest(*single)) : std::nullopt;
}

std::optional<float> Hours::toSingle() const
{
    // Nine places keep every bit a single can hold for hours below a million.
    const auto hours = toHours(9);
    if (!hours)
        return std::nullopt;
    return float(hours->toDouble());
}

// For 1500.5 minutes the mantissa 15005 divided by 14400 gives 1 day, and restOfDay keeps 605,
// which is 60.5 minutes. A negative duration gives a negative rest.
std::int64_t Hours::wholeDays() const
{
    // Integer division truncates toward zero.
    return std::int64_t(m_minutes.mantissa() / minutesPerDay(m_minutes.scale()));
}

Hours Hours::restOfDay() const
{
    return Hours(Decimal::fromScaled(m_minutes.mantissa() % minutesPerDay(m_minutes.scale()),
                                     m_minutes.scale()));
}

Hours Hours::operator+(const Hours &other) const
{
    return Hours(m_minutes + other.m_minutes);
}

Hours Hours::operator-(const Hours &other) const
{
    return Hours(m_minutes - other.m_minutes);
}

// Seconds are ignored. From 22:30 to 06:15 the next day gives 1440 - 960 - 15 = 465 minutes; an
// end before the start gives a negative number.
std::optional<std::int64_t> MinutesBetween(const QDate &fromDate, const QTime &fromTime,
                                           const QDate &toDate, const QTime &toTime)
{
    if (fromDate.isNull() || toDate.isNull() || fromTime.isNull() || toTime.isNull())
        return std::nullopt;
    return fromDate.daysTo(toDate) * 1440 + (toTime.hour() - fromTime.hour()) * 60 +
           (toTime.minute() - fromTime.minute());
}

} // namespace zorvu::travel
