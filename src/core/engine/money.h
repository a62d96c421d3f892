#pragma once

#include "result.h"

#include <QString>

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace zorvu::core {

enum class Rounding { HalfEven, HalfAwayFromZero };

// An exact decimal number: a 128-bit integer mantissa with 0 to 18 decimal places. It is the
// arithmetic behind Money and the values that need more than four places (exchange rates at
// six). Never built from a binary double except by the two shortest-decimal readers.
//
// Overflow: the mantissa's range is symmetric (±(2^127 - 1)). Arithmetic on values that come
// from input, a file or a row goes through the checked functions, which return nullopt when
// the exact result (a quotient: the result at its stated places) does not fit; nothing wraps,
// is cut or becomes 0. The plain operators are for values bounded by construction (counts of
// days and minutes, the halves of the day rule, sums of a few such spans). Should one of them
// overflow after all, that assumption was broken: the event is logged and the result is the
// largest magnitude of the right sign, which no Money accepts, so it never becomes an amount.
// Rounding changes a value only where a function names its places and mode.
class Decimal
{
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    static Decimal fromInt(std::int64_t value);
    static Decimal fromScaled(__int128 mantissa, int scale);
    // Plain decimal text with a point ("-1327.23", "0.075"); no separators, no exponent.
    // Nullopt for anything else and for more than 36 digits or 18 places.
    static std::optional<Decimal> parse(QStringView text);
    // Croatian text: "1.327,23", "1327,23", "-0,5". Points group thousands.
    static std::optional<Decimal> parseCroatian(const QString &text);
    // The shortest decimal that reads back as the same single-precision value
    // (1.078f gives 1.078, not 1.07799994945526). Digits beyond 18 places are rounded half to
    // even; a value beyond the mantissa's range (or infinite) saturates as the plain operators
    // do; not-a-number reads as 0.
    static Decimal fromFloatShortest(float value);
    static Decimal fromDoubleShortest(double value);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    // Narrowing rounds by `mode`; widening adds places only as far as the mantissa holds them,
    // so the value never changes.
    Decimal rounded(int places, Rounding mode = Rounding::HalfEven) const;
    Decimal withScale(int places) const; // only widens; narrowing goes through rounded()
    Decimal normalized() const;          // drops trailing zero places

    static std::optional<Decimal> checkedAdd(const Decimal &a, const Decimal &b);
    static std::optional<Decimal> checkedSub(const Decimal &a, const Decimal &b);
    // The product, exact up to 18 places and rounded half to even beyond them.
    static std::optional<Decimal> checkedMul(const Decimal &a, const Decimal &b);
    // a / b rounded to `places`; nullopt when b is zero or the quotient does not fit.
    static std::optional<Decimal> divide(const Decimal &a, const Decimal &b, int places,
                                         Rounding mode = Rounding::HalfEven);

    // For values bounded by construction only (see the class comment).
    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);

    // Exact for every pair of values, whatever their places.
    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b);

    // "-1327.23" with exactly scale() places.
    QString toString() const;
    // "1.327,23" with exactly `places` places (rounded half to even); grouping optional.
    QString toCroatian(int places, bool grouping = true) const;
    double toDouble() const;

private:
    Decimal(__int128 mantissa, int scale)
        : m_mantissa(mantissa)
        , m_scale(scale)
    {}

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

// An amount of money: a 64-bit integer of ten-thousandths, like the stored currency type.
// Rounding policy: values only change by the named rounding functions, half to even on the
// decimal value unless a caller asks for halves away from zero; nothing passes through a
// binary double except the one read of a stored double. Construct from whole units, from
// ten-thousandths, or from decimal text.
//
// Overflow: the range is symmetric, ±(2^63 - 1) ten-thousandths, so negation is exact. Every
// amount may come from input, so there are no unchecked + - * for Money: sums, differences
// and multiples go through the checked functions, which return nullopt when the result
// leaves the range, and a caller turns that into a failure (amountTooLarge), never into 0.
class Money
{
public:
    static constexpr int Scale = 4;
    static constexpr std::int64_t Unit = 10000;
    static constexpr std::int64_t MaxRaw = std::numeric_limits<std::int64_t>::max();

    constexpr Money() = default;
    // For constants and counts known to fit (|units| below 922 337 203 685 477).
    static constexpr Money fromUnits(std::int64_t units) { return Money(units * Unit); }
    // Ten-thousandths within the range (never the 64-bit minimum).
    static constexpr Money fromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    // Rounds half to even to four places; nullopt when the value does not fit.
    static std::optional<Money> fromDecimal(const Decimal &value);
    static std::optional<Money> parse(const QString &plainText);
    static std::optional<Money> parseCroatian(const QString &text);
    // A value read from a binary double column (SQLite keeps currency as a double):
    // its shortest decimal, then one rounding to four places. The only way from a double to
    // Money. A stored value beyond the range, which only another program can have written,
    // reads as 0.
    static Money fromStoredDouble(double value);

    std::int64_t raw() const { return m_raw; }
    Decimal toDecimal() const { return Decimal::fromScaled(m_raw, Scale); }

    // Rounded to 0 to 4 places; nullopt only at the very edge of the range, where the rounded
    // value no longer fits.
    std::optional<Money> roundedHalfEven(int places) const;
    std::optional<Money> rounded(int places, Rounding mode) const;

    static std::optional<Money> checkedAdd(Money a, Money b);
    static std::optional<Money> checkedSub(Money a, Money b);
    static std::optional<Money> checkedMul(Money a, std::int64_t factor);
    // The total of the amounts; nullopt only when the total itself does not fit.
    static std::optional<Money> checkedSum(std::span<const Money> amounts);

    Money operator-() const { return Money(-m_raw); }
    auto operator<=>(const Money &) const = default;

    bool isZero() const { return m_raw == 0; }
    // "1327.2300"-style plain text with `places` places (rounded half to even).
    QString toPlain(int places = 2) const;
    // "1.327,23": Croatian separators, `places` places, rounded half to even.
    QString toCroatian(int places = 2, bool grouping = true) const;
    double toDouble() const;

private:
    constexpr explicit Money(std::int64_t raw)
        : m_raw(raw)
    {}
    std::int64_t m_raw = 0;
};

// The failure of a calculation whose result does not fit its type; `detail` names the
// operation and its operands for the error log. The user reads "Iznos je prevelik." for an
// amount and "Broj je prevelik." for another number (distance, rate, count of days).
Failure amountTooLarge(const QString &detail);
Failure numberTooLarge(const QString &detail);

} // namespace zorvu::core
