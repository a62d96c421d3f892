#include "money.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <limits>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MaxDigits = 36;

__int128 pow10(int n)
{
    static const auto table = [] {
        std::array<__int128, MaxDigits + 2> t{};
        t[0] = 1;
        for (int i = 1; i < int(t.size()); ++i)
            t[i] = t[i - 1] * 10;
        return t;
    }();
    return table[n];
}

__int128 abs128(__int128 v)
{
    return v < 0 ? -v : v;
}

// Divides with the remainder decided by `mode`; `divisor` is positive.
__int128 divideRounded(__int128 value, __int128 divisor, Rounding mode)
{
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r == 0)
        return q;
    const __int128 twice = abs128(r) * 2;
    const int sign = value < 0 ? -1 : 1;
    bool up = false;
    if (twice > divisor)
        up = true;
    else if (twice == divisor)
        up = mode == Rounding::HalfAwayFromZero || (q % 2 != 0);
    if (up)
        q += sign;
    return q;
}

QString int128ToString(__int128 v)
{
    if (v == 0)
        return u"0"_s;
    const bool negative = v < 0;
    unsigned __int128 u = negative ? (unsigned __int128)(-(v + 1)) + 1 : (unsigned __int128)v;
    QString digits;
    while (u > 0) {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    }
    if (negative)
        digits.prepend(u'-');
    return digits;
}

std::optional<Decimal> parsePlainDigits(const QString &text)
{
    static const QRegularExpression pattern(u"^([+-]?)(\\d*)(?:\\.(\\d*))?$"_s);
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QString whole = match.captured(2);
    QString fraction = match.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Trailing zeros of the fraction carry no value; dropping them keeps long inputs in range.
    while (fraction.size() > Decimal::MaxScale && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > Decimal::MaxScale || whole.size() + fraction.size() > MaxDigits)
        return std::nullopt;
    __int128 m = 0;
    for (QChar c : whole + fraction)
        m = m * 10 + (c.unicode() - u'0');
    if (match.captured(1) == u"-"_s)
        m = -m;
    return Decimal::fromScaled(m, int(fraction.size()));
}

} // namespace

Decimal Decimal::fromInt(std::int64_t value)
{
    return Decimal(value, 0);
}

Decimal Decimal::fromScaled(__int128 mantissa, int scale)
{
    return Decimal(mantissa, qBound(0, scale, MaxScale));
}

std::optional<Decimal> Decimal::parse(const QString &text)
{
    return parsePlainDigits(text);
}

std::optional<Decimal> Decimal::parseCroatian(const QString &text)
{
    QString t = text.trimmed();
    t.remove(u' ');
    t.remove(u'.');
    t.replace(u',', u'.');
    return parsePlainDigits(t);
}

Decimal Decimal::fromFloatShortest(float value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return Decimal();
    return parse(QString::fromLatin1(buffer, int(result.ptr - buffer))).value_or(Decimal());
}

Decimal Decimal::fromDoubleShortest(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return Decimal();
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Very small or very long values: keep what fits, rounded half to even.
    const int point = int(text.indexOf(u'.'));
    if (point >= 0 && text.size() - point - 1 > MaxScale) {
        const auto wide = parse(text.left(point + 1 + MaxScale + 1));
        return wide ? wide->rounded(MaxScale) : Decimal();
    }
    return parse(text).value_or(Decimal());
}

Decimal Decimal::rounded(int places, Rounding mode) const
{
    places = qBound(0, places, MaxScale);
    if (places >= m_scale)
        return withScale(places);
    return Decimal(divideRounded(m_mantissa, pow10(m_scale - places), mode), places);
}

Decimal Decimal::withScale(int places) const
{
    places = qBound(0, places, MaxScale);
    if (places <= m_scale)
        return *this;
    return Decimal(m_mantissa * pow10(places - m_scale), places);
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

Decimal Decimal::operator-() const
{
    return Decimal(-m_mantissa, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    return Decimal(a.withScale(scale).m_mantissa + b.withScale(scale).m_mantissa, scale);
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    return a + (-b);
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    const Decimal x = a.normalized();
    const Decimal y = b.normalized();
    Decimal product(x.m_mantissa * y.m_mantissa, 0);
    const int scale = x.m_scale + y.m_scale;
    if (scale <= Decimal::MaxScale) {
        product.m_scale = scale;
        return product;
    }
    product.m_mantissa = divideRounded(product.m_mantissa, pow10(scale - Decimal::MaxScale),
                                       Rounding::HalfEven);
    product.m_scale = Decimal::MaxScale;
    return product;
}

std::optional<Decimal> Decimal::divide(const Decimal &a, const Decimal &b, int places, Rounding mode)
{
    if (b.isZero())
        return std::nullopt;
    places = qBound(0, places, MaxScale);
    const Decimal x = a.normalized();
    const Decimal y = b.normalized();
    // a / b = (ma / mb) * 10^(sb - sa); scale the numerator so the quotient has `places`.
    int shift = places + y.m_scale - x.m_scale;
    __int128 numerator = x.m_mantissa;
    __int128 denominator = y.m_mantissa;
    if (shift >= 0)
        numerator *= pow10(shift);
    else
        denominator *= pow10(-shift);
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Decimal(divideRounded(numerator, denominator, mode), places);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    const __int128 x = a.withScale(scale).m_mantissa;
    const __int128 y = b.withScale(scale).m_mantissa;
    return x < y ? std::strong_ordering::less
                 : (x > y ? std::strong_ordering::greater : std::strong_ordering::equal);
}

bool operator==(const Decimal &a, const Decimal &b)
{
    return (a <=> b) == std::strong_ordering::equal;
}

QString Decimal::toString() const
{
    QString digits = int128ToString(abs128(m_mantissa));
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return m_mantissa < 0 ? u"-"_s + digits : digits;
}

QString Decimal::toCroatian(int places, bool grouping) const
{
    const Decimal r = rounded(places).withScale(places);
    QString plain = r.toString();
    const bool negative = plain.startsWith(u'-');
    if (negative)
        plain.remove(0, 1);
    const int point = int(plain.indexOf(u'.'));
    QString whole = point >= 0 ? plain.left(point) : plain;
    const QString fraction = point >= 0 ? plain.mid(point + 1) : QString();
    if (grouping) {
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, u'.');
    }
    QString out = fraction.isEmpty() ? whole : whole + u',' + fraction;
    return negative && !r.isZero() ? u"-"_s + out : out;
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

std::optional<Money> Money::fromDecimal(const Decimal &value)
{
    const Decimal r = value.rounded(Scale).withScale(Scale);
    if (r.mantissa() > std::numeric_limits<std::int64_t>::max()
        || r.mantissa() < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Money(std::int64_t(r.mantissa()));
}

std::optional<Money> Money::parse(const QString &plainText)
{
    const auto d = Decimal::parse(plainText);
    return d ? fromDecimal(*d) : std::nullopt;
}

std::optional<Money> Money::parseCroatian(const QString &text)
{
    const auto d = Decimal::parseCroatian(text);
    return d ? fromDecimal(*d) : std::nullopt;
}

Money Money::fromStoredDouble(double value)
{
    return fromDecimal(Decimal::fromDoubleShortest(value)).value_or(Money());
}

Money Money::roundedHalfEven(int places) const
{
    return rounded(places, Rounding::HalfEven);
}

Money Money::rounded(int places, Rounding mode) const
{
    return fromDecimal(toDecimal().rounded(qBound(0, places, Scale), mode)).value_or(*this);
}

QString Money::toPlain(int places) const
{
    return toDecimal().rounded(places).withScale(places).toString();
}

QString Money::toCroatian(int places, bool grouping) const
{
    return toDecimal().toCroatian(places, grouping);
}

double Money::toDouble() const
{
    return toDecimal().toDouble();
}

} // namespace zorvu::core
