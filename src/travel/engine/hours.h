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
//
// Range: at most 2^63 - 1 minutes either way (what the whole-minute constructor takes), with
// up to 18 places. Typed and single hours beyond it are refused by their constructors, so the
// day rule's sums and differences of a few spans stay far inside Decimal's mantissa and use
// its plain operators.
class Hours
{
public:
    Hours() = default;
    static Hours fromMinutes(std::int64_t minutes);
    // Nullopt when the hours lie beyond the range.
    static std::optional<Hours> fromHours(const core::Decimal &hours);
    // A single-precision field's value as its shortest decimal (7.9999995f stays 7.9999995);
    // nullopt beyond the range and for a value that is not a number.
    static std::optional<Hours> fromSingle(float hours);
    // The hours an input shows (empty, or beyond the range, is 0), and what it shows for these
    // hours: the single-precision field's value as its shortest decimal.
    static Hours fromShown(const std::optional<core::Decimal> &hours);
    std::optional<core::Decimal> toShown() const;

    const core::Decimal &minutes() const { return m_minutes; }
    // The hours rounded half to even to `places` (0 to 18) decimals; nullopt only for a sum of
    // spans past anything the range lets a trip reach (about a thousand of the largest).
    std::optional<core::Decimal> toHours(int places) const;
    // The value a single-precision hours field receives; nullopt as for toHours.
    std::optional<float> toSingle() const;
    // Whole spans of 24 hours, truncated toward zero.
    std::int64_t wholeDays() const;
    // What is left after the whole days: the span less wholeDays() days.
    Hours restOfDay() const;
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
