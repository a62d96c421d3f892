#pragma once

#include <core/engine/money.h>

#include <QDate>
#include <QTime>

#include <compare>
#include <cstdint>
#include <optional>

namespace zorvu::travel {

// A span of time held exactly as a decimal count of minutes, so 1 h 40 min stays 100 minutes
// and a span of eight hours compares equal to 8 (a single-precision sum of 8 h 20 min and
// 7 h 40 min less 8 h 20 min does not). Counted spans are whole minutes; typed hours and values
// read back from single-precision fields enter as their decimal. The single value is made only
// when a field is written.
class Hours
{
public:
    Hours() = default;
    static Hours fromMinutes(std::int64_t minutes);
    static Hours fromHours(const core::Decimal &hours);
    // A single-precision field's value as its shortest decimal (7.9999995f stays 7.9999995).
    static Hours fromSingle(float hours);

    const core::Decimal &minutes() const { return m_minutes; }
    // The hours rounded half to even to `places` decimals.
    core::Decimal toHours(int places) const;
    // The value a single-precision hours field receives.
    float toSingle() const;
    // Whole spans of 24 hours, truncated toward zero.
    std::int64_t wholeDays() const;
    bool isZero() const { return m_minutes.isZero(); }

    Hours operator+(const Hours &other) const;
    Hours operator-(const Hours &other) const;
    friend bool operator==(const Hours &a, const Hours &b) { return a.m_minutes == b.m_minutes; }
    friend std::strong_ordering operator<=>(const Hours &a, const Hours &b)
    {
        return a.m_minutes <=> b.m_minutes;
    }

private:
    explicit Hours(const core::Decimal &minutes)
        : m_minutes(minutes)
    {}
    core::Decimal m_minutes;
};

// Minutes from one date and time to another: whole days of 1440 minutes plus the difference of
// the hours and minutes of the two times (seconds are not looked at). Empty when any of the four
// is empty (a null QDate or QTime).
std::optional<std::int64_t> MinutesBetween(const QDate &fromDate, const QTime &fromTime,
                                           const QDate &toDate, const QTime &toTime);

} // namespace zorvu::travel
