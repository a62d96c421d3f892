#include "hours.h"

namespace zorvu::travel {

using core::Decimal;

namespace {

const Decimal MinutesPerHour = Decimal::fromInt(60);

} // namespace

Hours Hours::fromMinutes(std::int64_t minutes)
{
    return Hours(Decimal::fromInt(minutes));
}

Hours Hours::fromHours(const Decimal &hours)
{
    return Hours(hours * MinutesPerHour);
}

Hours Hours::fromSingle(float hours)
{
    return fromHours(Decimal::fromFloatShortest(hours));
}

Decimal Hours::toHours(int places) const
{
    return Decimal::divide(m_minutes, MinutesPerHour, places).value_or(Decimal());
}

float Hours::toSingle() const
{
    // Nine places keep every bit a single can hold for hours below a million.
    return float(toHours(9).toDouble());
}

std::int64_t Hours::wholeDays() const
{
    __int128 perDay = 1440;
    for (int i = 0; i < m_minutes.scale(); ++i)
        perDay *= 10;
    return std::int64_t(m_minutes.mantissa() / perDay); // integer division truncates toward zero
}

Hours Hours::operator+(const Hours &other) const
{
    return Hours(m_minutes + other.m_minutes);
}

Hours Hours::operator-(const Hours &other) const
{
    return Hours(m_minutes - other.m_minutes);
}

std::optional<std::int64_t> MinutesBetween(const QDate &fromDate, const QTime &fromTime,
                                           const QDate &toDate, const QTime &toTime)
{
    if (fromDate.isNull() || toDate.isNull() || fromTime.isNull() || toTime.isNull())
        return std::nullopt;
    return fromDate.daysTo(toDate) * 1440 + (toTime.hour() - fromTime.hour()) * 60 +
           (toTime.minute() - fromTime.minute());
}

} // namespace zorvu::travel
