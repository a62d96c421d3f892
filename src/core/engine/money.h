#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace zorvu::core {

enum class Rounding { HalfEven, HalfAwayFromZero };

// An exact decimal number: an integer mantissa with a count of decimal places.
// Addition, subtraction and multiplication are exact; division and rounding state their
// places and mode. It is the arithmetic behind Money and the values that need more than
// four places (exchange rates at six). Never built from a binary double.
class Decimal
{
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    static Decimal fromInt(std::int64_t value);
    static Decimal fromScaled(__int128 mantissa, int scale);
    // Plain decimal text with a point ("-1327.23", "0.075"); no separators, no exponent.
    static std::optional<Decimal> parse(const QString &text);
    // Croatian text: "1.327,23", "1327,23", "-0,5". Points group thousands.
    static std::optional<Decimal> parseCroatian(const QString &text);
    // The shortest decimal that reads back as the same single-precision value
    // (1.078f gives 1.078, not 1.07799994945526).
    static Decimal fromFloatShortest(float value);
    static Decimal fromDoubleShortest(double value);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }

    Decimal rounded(int places, Rounding mode = Rounding::HalfEven) const;
    Decimal withScale(int places) const; // only widens; narrowing goes through rounded()
    Decimal normalized() const;          // drops trailing zero places

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // a / b rounded to `places`; nullopt when b is zero.
    static std::optional<Decimal> divide(const Decimal &a, const Decimal &b, int places,
                                         Rounding mode = Rounding::HalfEven);

    friend std::strong_ordering operator<=>(const Decimal &a, const Decimal &b);
    friend bool operator==(const Decimal &a, const Decimal &b);

    // "-1327.23" with exactly scale() places.
    QString toString() const;
    // "1.327,23" with exactly `places` places (rounded half to even); grouping optional.
    QString toCroatian(int places, bool grouping = true) const;
    double toDouble() const;

private:
    Decimal(__int128 mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}

    __int128 m_mantissa = 0;
    int m_scale = 0;
};

// An amount of money: a 64-bit integer of ten-thousandths, like the stored currency type.
// Rounding policy: values only change by the named rounding functions, half to even on the
// decimal value unless a caller asks for halves away from zero; nothing passes through a
// binary double. Construct from whole units, from ten-thousandths, or from decimal text.
class Money
{
public:
    static constexpr int Scale = 4;
    static constexpr std::int64_t Unit = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t units) { return Money(units * Unit); }
    static constexpr Money fromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    // Rounds half to even to four places; nullopt when the value does not fit.
    static std::optional<Money> fromDecimal(const Decimal &value);
    static std::optional<Money> parse(const QString &plainText);
    static std::optional<Money> parseCroatian(const QString &text);
    // A value read from a binary double column (SQLite keeps currency as a double):
    // its shortest decimal, then one rounding to four places.
    static Money fromStoredDouble(double value);

    std::int64_t raw() const { return m_raw; }
    Decimal toDecimal() const { return Decimal::fromScaled(m_raw, Scale); }

    Money roundedHalfEven(int places) const;
    Money rounded(int places, Rounding mode) const;

    Money operator-() const { return Money(-m_raw); }
    Money operator+(Money other) const { return Money(m_raw + other.m_raw); }
    Money operator-(Money other) const { return Money(m_raw - other.m_raw); }
    Money &operator+=(Money other) { m_raw += other.m_raw; return *this; }
    Money &operator-=(Money other) { m_raw -= other.m_raw; return *this; }
    Money operator*(std::int64_t factor) const { return Money(m_raw * factor); }
    auto operator<=>(const Money &) const = default;

    bool isZero() const { return m_raw == 0; }
    // "1327.2300"-style plain text with `places` places (rounded half to even).
    QString toPlain(int places = 2) const;
    // "1.327,23": Croatian separators, `places` places, rounded half to even.
    QString toCroatian(int places = 2, bool grouping = true) const;
    double toDouble() const;

private:
    constexpr explicit Money(std::int64_t raw) : m_raw(raw) {}
    std::int64_t m_raw = 0;
};

} // namespace zorvu::core
