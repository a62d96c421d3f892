#include "money.h"

#include <QtGlobal>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

using u128 = unsigned __int128;

constexpr int MaxDigits = 36;
// The mantissa's range is symmetric, so negation never overflows.
constexpr __int128 MaxMantissa = __int128(~u128(0) >> 1);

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

bool inRange(__int128 v)
{
    return v >= -MaxMantissa;
}

u128 magnitude(__int128 v)
{
    return v < 0 ? u128(0) - u128(v) : u128(v);
}

// Divides with the remainder decided by `mode`; `divisor` is positive.
__int128 divideRounded(__int128 value, __int128 divisor, Rounding mode)
{
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r == 0)
        return q;
    const __int128 twice = (r < 0 ? -r : r) * 2;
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

// An unsigned 256-bit intermediate: products of two mantissas and scaled numerators fit.
struct Wide
{
    u128 hi = 0;
    u128 lo = 0;
};

Wide multiply(u128 a, u128 b)
{
    const u128 mask = ~std::uint64_t(0);
    const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & mask)};
}

bool less(const Wide &a, const Wide &b)
{
    return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo;
}

Wide minus(Wide a, const Wide &b)
{
    const u128 borrow = a.lo < b.lo ? 1 : 0;
    a.lo -= b.lo;
    a.hi -= b.hi + borrow;
    return a;
}

Wide shiftedIn(const Wide &a, bool bit)
{
    return {(a.hi << 1) | (a.lo >> 127), (a.lo << 1) | u128(bit ? 1 : 0)};
}

// n / d (d above 0, below 2^255) rounded by `mode`, bit by bit.
Wide divideRounded(const Wide &n, const Wide &d, Rounding mode)
{
    Wide q, r;
    for (int i = 255; i >= 0; --i) {
        const bool bit = ((i >= 128 ? n.hi >> (i - 128) : n.lo >> i) & 1) != 0;
        r = shiftedIn(r, bit);
        q = shiftedIn(q, false);
        if (!less(r, d)) {
            r = minus(r, d);
            q.lo |= 1;
        }
    }
    const Wide rest = minus(d, r);
    const bool tie = !less(rest, r) && !less(r, rest);
    const bool up =
        less(rest, r) || (tie && (mode == Rounding::HalfAwayFromZero || (q.lo & 1) != 0));
    if (up && ++q.lo == 0)
        ++q.hi;
    return q;
}

std::optional<__int128> signedOf(const Wide &m, bool negative)
{
    if (m.hi != 0 || m.lo > u128(MaxMantissa))
        return std::nullopt;
    return negative ? -__int128(m.lo) : __int128(m.lo);
}

// A mantissa brought to a wider scale; nullopt when it does not fit there.
std::optional<__int128> widened(__int128 mantissa, int fromScale, int toScale)
{
    __int128 out = 0;
    if (__builtin_mul_overflow(mantissa, pow10(toScale - fromScale), &out) || !inRange(out))
        return std::nullopt;
    return out;
}

// The one exit of a plain operation whose bounded-by-construction operands overflowed.
Decimal saturated(bool negative, const char *operation)
{
    qCritical("Decimal overflow in %s: the result saturates", operation);
    return Decimal::fromScaled(negative ? -MaxMantissa : MaxMantissa, 0);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// An optional sign, digits and an optional point with digits after it, blanks around them;
// every amount a column or a field gives passes here, so it walks the text once by hand.
std::optional<Decimal> parsePlainDigits(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (negative || text[0] == u'+'))
        ++at;
    const qsizetype wholeStart = at;
    while (at < text.size() && isAsciiDigit(text[at]))
        ++at;
    QStringView whole = text.sliced(wholeStart, at - wholeStart);
    QStringView fraction;
    if (at < text.size() && text[at] == u'.') {
        const qsizetype fractionStart = ++at;
        while (at < text.size() && isAsciiDigit(text[at]))
            ++at;
        fraction = text.sliced(fractionStart, at - fractionStart);
    }
    if (at != text.size() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    // Leading zeros carry no value either.
    qsizetype zeros = 0;
    while (zeros + 1 < whole.size() && whole[zeros] == u'0')
        ++zeros;
    whole = whole.sliced(zeros);
    // Trailing zeros of the fraction carry no value; dropping them keeps long inputs in range.
    while (fraction.size() > Decimal::MaxScale && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > Decimal::MaxScale || whole.size() + fraction.size() > MaxDigits)
        return std::nullopt;
    __int128 m = 0;
    for (const QChar c : whole)
        m = m * 10 + (c.unicode() - u'0');
    for (const QChar c : fraction)
        m = m * 10 + (c.unicode() - u'0');
    return Decimal::fromScaled(negative ? -m : m, int(fraction.size()));
}

// A binary value's shortest round-trip decimal: places beyond 18 rounded half to even on all
// the digits, a value past the mantissa saturated, not-a-number 0.
template <typename Binary> Decimal shortestDecimal(Binary value)
{
    if (std::isnan(value))
        return Decimal();
    if (std::isinf(value))
        return saturated(value < 0, "a binary value's conversion");
    char buffer[400]; // holds every double in fixed notation
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return Decimal();
    const std::string_view text(buffer, std::size_t(result.ptr - buffer));
    const bool negative = text.starts_with('-');
    __int128 m = 0;
    int places = 0;
    bool afterPoint = false;
    bool sticky = false; // a non-zero digit after the one that decides the rounding
    for (const char c : text) {
        if (c == '.' || c == '-') {
            afterPoint = afterPoint || c == '.';
            continue;
        }
        if (afterPoint && places == Decimal::MaxScale + 1) {
            sticky = sticky || c != '0';
            continue;
        }
        if (__builtin_mul_overflow(m, 10, &m) || __builtin_add_overflow(m, c - '0', &m) ||
            !inRange(m))
            return saturated(negative, "a binary value's conversion");
        if (afterPoint)
            ++places;
    }
    if (places > Decimal::MaxScale) {
        const int last = int(m % 10);
        m /= 10;
        places = Decimal::MaxScale;
        if (last > 5 || (last == 5 && (sticky || m % 2 != 0)))
            ++m;
    }
    return Decimal::fromScaled(negative ? -m : m, places);
}

// The text of mantissa / 10^scale with `places` places (at least the scale; the ones beyond it
// are zeros), `point` before them, a minus when negative, and with `grouping` a point before
// every three whole digits. Written from the last digit back into one buffer: a list shows
// thousands of amounts, and a string operation per part costs more than the digits.
QString digitText(__int128 mantissa, int scale, int places, char16_t point, bool grouping)
{
    // 39 digits, 12 group points, the point, 18 places and the sign.
    char16_t buffer[80];
    char16_t *const end = buffer + std::size(buffer);
    char16_t *p = end;
    for (int i = scale; i < places; ++i)
        *--p = u'0';
    int written = 0; // digits of the mantissa so far
    const auto put = [&](auto &u) {
        if (written == scale && places > 0)
            *--p = point;
        if (grouping && written > scale && (written - scale) % 3 == 0)
            *--p = u'.';
        *--p = char16_t(u'0' + int(u % 10));
        u /= 10;
        ++written;
    };
    u128 wide = magnitude(mantissa);
    while (wide > std::numeric_limits<std::uint64_t>::max())
        put(wide);
    std::uint64_t narrow = std::uint64_t(wide);
    do
        put(narrow);
    while (narrow > 0 || written <= scale);
    if (mantissa < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar *>(p), end - p);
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

std::optional<Decimal> Decimal::parse(QStringView text)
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
    return shortestDecimal(value);
}

Decimal Decimal::fromDoubleShortest(double value)
{
    return shortestDecimal(value);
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
    Decimal d = *this;
    for (places = qBound(0, places, MaxScale); d.m_scale < places; ++d.m_scale) {
        const auto wider = widened(d.m_mantissa, d.m_scale, d.m_scale + 1);
        if (!wider)
            break;
        d.m_mantissa = *wider;
    }
    return d;
}

Decimal Decimal::normalized() const
{
    Decimal d = *this;
    // Most mantissas fit 64 bits, where a division costs a fraction of one on 128.
    const auto drop = [&d](auto &m) {
        while (d.m_scale > 0 && m % 10 == 0) {
            m /= 10;
            --d.m_scale;
        }
    };
    if (d.m_mantissa >= std::numeric_limits<std::int64_t>::min() &&
        d.m_mantissa <= std::numeric_limits<std::int64_t>::max()) {
        auto narrow = std::int64_t(d.m_mantissa);
        drop(narrow);
        d.m_mantissa = narrow;
    } else {
        drop(d.m_mantissa);
    }
    return d;
}

std::optional<Decimal> Decimal::checkedAdd(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    const auto x = widened(a.m_mantissa, a.m_scale, scale);
    const auto y = widened(b.m_mantissa, b.m_scale, scale);
    __int128 sum = 0;
    if (!x || !y || __builtin_add_overflow(*x, *y, &sum) || !inRange(sum))
        return std::nullopt;
    return Decimal(sum, scale);
}

std::optional<Decimal> Decimal::checkedSub(const Decimal &a, const Decimal &b)
{
    // Within the symmetric range negation is exact.
    if (!inRange(b.m_mantissa))
        return std::nullopt;
    return checkedAdd(a, Decimal(-b.m_mantissa, b.m_scale));
}

std::optional<Decimal> Decimal::checkedMul(const Decimal &a, const Decimal &b)
{
    const Decimal x = a.normalized();
    const Decimal y = b.normalized();
    const bool negative = x.isNegative() != y.isNegative();
    const int scale = x.m_scale + y.m_scale;
    __int128 product = 0;
    if (scale <= MaxScale) {
        if (__builtin_mul_overflow(x.m_mantissa, y.m_mantissa, &product) || !inRange(product))
            return std::nullopt;
        return Decimal(product, scale);
    }
    // More than 18 places: the exact product needs up to 256 bits before its rounding.
    const Wide exact = multiply(magnitude(x.m_mantissa), magnitude(y.m_mantissa));
    const auto m = signedOf(
        divideRounded(exact, Wide{0, u128(pow10(scale - MaxScale))}, Rounding::HalfEven), negative);
    if (!m)
        return std::nullopt;
    return Decimal(*m, MaxScale);
}

std::optional<Decimal> Decimal::divide(const Decimal &a, const Decimal &b, int places,
                                       Rounding mode)
{
    if (b.isZero())
        return std::nullopt;
    places = qBound(0, places, MaxScale);
    const Decimal x = a.normalized();
    const Decimal y = b.normalized();
    // a / b = (ma / mb) * 10^(sb - sa); scale the numerator so the quotient has `places`.
    // Both sides are held in 256 bits, so the scaling itself never overflows.
    const int shift = places + y.m_scale - x.m_scale;
    const u128 ma = magnitude(x.m_mantissa);
    const u128 mb = magnitude(y.m_mantissa);
    const Wide numerator = shift >= 0 ? multiply(ma, u128(pow10(shift))) : Wide{0, ma};
    const Wide denominator = shift < 0 ? multiply(mb, u128(pow10(-shift))) : Wide{0, mb};
    const auto m =
        signedOf(divideRounded(numerator, denominator, mode), x.isNegative() != y.isNegative());
    if (!m)
        return std::nullopt;
    return Decimal(*m, places);
}

Decimal Decimal::operator-() const
{
    if (!inRange(m_mantissa))
        return saturated(false, "negation");
    return Decimal(-m_mantissa, m_scale);
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (const auto sum = Decimal::checkedAdd(a, b))
        return *sum;
    return saturated(a < -b, "addition");
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    if (const auto difference = Decimal::checkedSub(a, b))
        return *difference;
    return saturated(a < b, "subtraction");
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (const auto product = Decimal::checkedMul(a, b))
        return *product;
    return saturated(a.isNegative() != b.isNegative(), "multiplication");
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    const auto x = widened(a.m_mantissa, a.m_scale, scale);
    const auto y = widened(b.m_mantissa, b.m_scale, scale);
    // A mantissa that cannot be widened lies beyond every value the other one holds there.
    if (!x)
        return a.isNegative() ? std::strong_ordering::less : std::strong_ordering::greater;
    if (!y)
        return b.isNegative() ? std::strong_ordering::greater : std::strong_ordering::less;
    return *x <=> *y;
}

bool operator==(const Decimal &a, const Decimal &b)
{
    return (a <=> b) == std::strong_ordering::equal;
}

QString Decimal::toString() const
{
    return digitText(m_mantissa, m_scale, m_scale, u'.', false);
}

QString Decimal::toCroatian(int places, bool grouping) const
{
    places = qBound(0, places, MaxScale);
    const Decimal r = rounded(places);
    return digitText(r.m_mantissa, r.m_scale, places, u',', grouping);
}

double Decimal::toDouble() const
{
    return toString().toDouble();
}

std::optional<Money> Money::fromDecimal(const Decimal &value)
{
    const Decimal r = value.rounded(Scale).withScale(Scale);
    if (r.scale() != Scale || r.mantissa() > MaxRaw || r.mantissa() < -MaxRaw)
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
    // A stored amount is almost always its four places give or take the double's own error:
    // below 1e8 that error, scaled, stays under 2e-4, so a scaled value that close to a whole
    // number is that number whatever the rounding. Only the rest needs the shortest decimal.
    if (std::abs(value) < 1e8) {
        const double scaled = value * double(Unit);
        const double whole = std::nearbyint(scaled);
        if (std::abs(scaled - whole) < 1e-3)
            return Money(std::int64_t(whole));
    }
    return fromDecimal(Decimal::fromDoubleShortest(value)).value_or(Money());
}

std::optional<Money> Money::roundedHalfEven(int places) const
{
    return rounded(places, Rounding::HalfEven);
}

std::optional<Money> Money::rounded(int places, Rounding mode) const
{
    // An amount with no digits past `places` is its own rounding, in every mode.
    static constexpr std::int64_t steps[] = {10000, 1000, 100, 10, 1};
    if (places >= Scale || (places >= 0 && m_raw % steps[places] == 0))
        return *this;
    return fromDecimal(toDecimal().rounded(qBound(0, places, Scale), mode));
}

std::optional<Money> Money::checkedAdd(Money a, Money b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.m_raw, b.m_raw, &sum) || sum < -MaxRaw)
        return std::nullopt;
    return Money(sum);
}

std::optional<Money> Money::checkedSub(Money a, Money b)
{
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.m_raw, b.m_raw, &difference) || difference < -MaxRaw)
        return std::nullopt;
    return Money(difference);
}

std::optional<Money> Money::checkedMul(Money a, std::int64_t factor)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a.m_raw, factor, &product) || product < -MaxRaw)
        return std::nullopt;
    return Money(product);
}

std::optional<Money> Money::checkedSum(std::span<const Money> amounts)
{
    // 128 bits hold any partial sum, so only the total has to fit, whatever the order.
    __int128 total = 0;
    for (const Money &m : amounts)
        total += m.m_raw;
    if (total > MaxRaw || total < -MaxRaw)
        return std::nullopt;
    return Money(std::int64_t(total));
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

Failure amountTooLarge(const QString &detail)
{
    return Failure{u"Iznos je prevelik."_s, detail};
}

Failure numberTooLarge(const QString &detail)
{
    return Failure{u"Broj je prevelik."_s, detail};
}

} // namespace zorvu::core
