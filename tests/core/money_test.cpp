#include <core/engine/money.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <iomanip>
#include <optional>
#include <random>
#include <vector>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

Money money(const char16_t *text)
{
    return *Money::parse(QString::fromUtf16(text));
}

struct RoundCase
{
    const char16_t *input;
    int places;
    const char16_t *halfEven;
    const char16_t *halfAway;
};

class MoneyRounding : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(MoneyRounding, rounds_on_the_decimal_value)
{
    const auto &c = GetParam();
    const Money m = money(c.input);
    EXPECT_EQ(m.roundedHalfEven(c.places)->toPlain(4), QString::fromUtf16(c.halfEven));
    EXPECT_EQ(m.rounded(c.places, Rounding::HalfAwayFromZero)->toPlain(4),
              QString::fromUtf16(c.halfAway));
}

INSTANTIATE_TEST_SUITE_P(Table, MoneyRounding,
                         ::testing::Values(RoundCase{u"15.125", 2, u"15.1200", u"15.1300"},
                                           RoundCase{u"15.135", 2, u"15.1400", u"15.1400"},
                                           RoundCase{u"0.075", 2, u"0.0800", u"0.0800"},
                                           RoundCase{u"0.065", 2, u"0.0600", u"0.0700"},
                                           RoundCase{u"-15.125", 2, u"-15.1200", u"-15.1300"},
                                           RoundCase{u"2.5", 0, u"2.0000", u"3.0000"},
                                           RoundCase{u"1.0005", 3, u"1.0000", u"1.0010"},
                                           RoundCase{u"1.0015", 3, u"1.0020", u"1.0020"},
                                           // Already at its places, or within them.
                                           RoundCase{u"-15.12", 2, u"-15.1200", u"-15.1200"},
                                           RoundCase{u"7", 0, u"7.0000", u"7.0000"},
                                           RoundCase{u"1.2345", 4, u"1.2345", u"1.2345"},
                                           RoundCase{u"-0.0001", 3, u"0.0000", u"0.0000"}),
                         [](const auto &info) {
                             const QString input =
                                 QString::fromUtf16(info.param.input).replace(u'-', u"minus "_s);
                             return zorvu::test::caseName(info, input, "at", info.param.places);
                         });

TEST(Money, keeps_exact_decimals_that_a_double_cannot_hold)
{
    EXPECT_EQ(money(u"0.075").toPlain(4), u"0.0750"_s);
    EXPECT_EQ(Money::checkedAdd(money(u"0.1"), money(u"0.2"))->toPlain(4), u"0.3000"_s);
    // A stored double of 1327.23 comes back as exactly 1327.23.
    EXPECT_EQ(Money::fromStoredDouble(1327.23).toPlain(4), u"1327.2300"_s);
    EXPECT_EQ(Money::fromStoredDouble(0.075).toPlain(4), u"0.0750"_s);
    // Summing many doubles drifts; the stored value read back does not.
    double sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += 0.1;
    EXPECT_EQ(Money::fromStoredDouble(sum).toPlain(4), u"1.0000"_s);
}

// A stored double reads back as its shortest decimal at four places, whichever way the value
// is taken: amounts a hair off their places, values between them, halves at the fifth place,
// large and tiny ones, on both sides of zero.
TEST(Money, a_stored_double_reads_back_as_its_shortest_decimal_at_four_places)
{
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.00005,
                                  -0.00005,
                                  0.00015,
                                  1.00005,
                                  2.5e-5,
                                  0.30000000000000004,
                                  99999999.99995,
                                  99999999.9999,
                                  1e8,
                                  -1e8 + 0.5,
                                  123456789.12345,
                                  1e15,
                                  4.9e-324,
                                  1e-5,
                                  std::nextafter(0.075, 1.0),
                                  std::nextafter(0.075, 0.0)};
    // Amounts at four places, their neighbours one step either side, and the points between.
    std::uint64_t seed = 88172645463325252ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, double(next() % 13) - 4);
        const double amount = std::round(double(next() % 100000000) / 1e8 * magnitude * 1e4) / 1e4 *
                              ((next() & 1) ? -1 : 1);
        values.push_back(amount);
        values.push_back(std::nextafter(amount, 1e300));
        values.push_back(std::nextafter(amount, -1e300));
        values.push_back(amount + 0.00005);
        values.push_back(amount + double(next() % 1000) * 1e-7);
    }
    for (const double value : values) {
        const Money expected =
            Money::fromDecimal(Decimal::fromDoubleShortest(value)).value_or(Money());
        ASSERT_EQ(Money::fromStoredDouble(value).raw(), expected.raw())
            << std::setprecision(17) << value;
    }
}

TEST(Money, reads_and_writes_croatian_separators)
{
    EXPECT_EQ(Money::parseCroatian(u"1.327,23"_s)->toPlain(2), u"1327.23"_s);
    EXPECT_EQ(Money::parseCroatian(u"-0,5"_s)->toPlain(2), u"-0.50"_s);
    EXPECT_EQ(money(u"1327.23").toCroatian(), u"1.327,23"_s);
    EXPECT_EQ(money(u"1234567.5").toCroatian(), u"1.234.567,50"_s);
    EXPECT_EQ(money(u"-1000").toCroatian(), u"-1.000,00"_s);
    EXPECT_EQ(money(u"999.995").toCroatian(), u"1.000,00"_s);
    EXPECT_EQ(money(u"-0.001").toCroatian(), u"0,00"_s);
    EXPECT_EQ(money(u"12.5").toCroatian(2, false), u"12,50"_s);
    EXPECT_FALSE(Money::parseCroatian(u"12a"_s));
    EXPECT_FALSE(Money::parse(u""_s));
    EXPECT_FALSE(Money::parse(u"1e5"_s));
}

// Over values of every size and places: the plain text reads back as the value, the Croatian
// text as the value rounded to its places, with a point before every three whole digits when
// grouped and exactly the places asked for.
TEST(Decimal, plain_and_croatian_texts_read_back_with_their_separators_in_place)
{
    std::mt19937_64 random(5);
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 5; ++i) {
        // Up to 36 digits, the most a text reads back with.
        using Wide = unsigned __int128;
        const auto wide = __int128((Wide(random()) << 64 | random()) >> (10 + random() % 118));
        const Decimal d = Decimal::fromScaled(i % 2 ? wide : -wide, int(random() % 19));
        const int places = int(random() % 19);
        const bool grouping = i % 3 != 0;
        const QString plain = d.toString();
        const QString croatian = d.toCroatian(places, grouping);
        const QRegularExpression shape(
            (grouping ? u"\\A-?[0-9]{1,3}(\\.[0-9]{3})*"_s : u"\\A-?[0-9]+"_s) +
            (places > 0 ? u",[0-9]{%1}\\z"_s.arg(places) : u"\\z"_s));
        const auto plainBack = Decimal::parse(plain);
        // Places beyond those the value holds are zeros, which a read does not need.
        QString significant = croatian;
        while (places > 0 && significant.endsWith(u'0'))
            significant.chop(1);
        const auto croatianBack = Decimal::parseCroatian(significant);
        if (!plainBack || *plainBack != d || plainBack->scale() != d.scale() ||
            !shape.match(croatian).hasMatch() || !croatianBack ||
            *croatianBack != d.rounded(places)) {
            ++failures;
            ADD_FAILURE() << plain.toStdString() << " at " << places
                          << " places: " << croatian.toStdString();
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(Decimal, plain_text_takes_a_sign_digits_and_one_point_with_blanks_around_them)
{
    struct Case
    {
        const char16_t *text;
        std::optional<const char16_t *> value; // as Decimal::toString gives it; none: refused
        int scale = 0;
    };
    const Case cases[] = {
        {u"12.50", u"12.50", 2},
        {u" \t-7.125\n", u"-7.125", 3},
        {u"+.5", u"0.5", 1},
        {u"5.", u"5", 0},
        {u"-0", u"0", 0},
        {u"00012.3400", u"12.3400", 4},
        // Zeros beyond the 18 places a value holds are dropped; other digits there refuse it.
        {u"1.50000000000000000000000", u"1.500000000000000000", 18},
        {u"1.0000000000000000001", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"-", std::nullopt},
        {u"+", std::nullopt},
        {u".", std::nullopt},
        {u"-.", std::nullopt},
        {u"1.2.3", std::nullopt},
        {u"1 5", std::nullopt},
        {u"1,5", std::nullopt},
        {u"1e5", std::nullopt},
        {u"0x10", std::nullopt},
        {u"--1", std::nullopt},
        {u"\u0661\u0662", std::nullopt}, // digits, but not the ones amounts are written in
        {u"12a", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto read = Decimal::parse(text);
        ASSERT_EQ(read.has_value(), c.value.has_value()) << text.toStdString();
        if (read) {
            EXPECT_EQ(read->toString(), QString::fromUtf16(*c.value)) << text.toStdString();
            EXPECT_EQ(read->scale(), c.scale) << text.toStdString();
        }
    }
}

TEST(Decimal, multiplies_exactly_and_divides_with_stated_places)
{
    const Decimal rate = *Decimal::parse(u"1.0780"_s);
    const Decimal amount = *Decimal::parse(u"110"_s);
    EXPECT_EQ(Decimal::divide(amount, rate, 2)->toString(), u"102.04"_s);
    EXPECT_EQ((amount * rate).normalized().toString(), u"118.58"_s);
    EXPECT_FALSE(Decimal::divide(amount, Decimal(), 2));
    EXPECT_EQ(Decimal::divide(*Decimal::parse(u"36873"_s), Decimal::fromInt(100), 6)->toString(),
              u"368.730000"_s);
    EXPECT_EQ(Decimal::parse(u"7.5345"_s)->rounded(6).toString(), u"7.534500"_s);
    // Beyond 64 bits, and fractions that need zeros before their digits.
    EXPECT_EQ(Decimal::parse(u"-123456789012345678901234.5678"_s)->toString(),
              u"-123456789012345678901234.5678"_s);
    EXPECT_EQ(Decimal::parse(u"-0.0007"_s)->toString(), u"-0.0007"_s);
    EXPECT_EQ(Decimal::parse(u"0.000"_s)->toString(), u"0.000"_s);
}

TEST(Decimal, takes_the_shortest_decimal_of_a_single)
{
    EXPECT_EQ(Decimal::fromFloatShortest(1.078f).toString(), u"1.078"_s);
    EXPECT_EQ(Decimal::fromFloatShortest(7.9999995f).toString(), u"7.9999995"_s);
    EXPECT_EQ(Decimal::fromFloatShortest(8.0f).toString(), u"8"_s);
}

Decimal dec(const char16_t *text)
{
    return *Decimal::parse(QString::fromUtf16(text));
}

// 2^126: widening it by one place, or adding it to itself, leaves the 128-bit mantissa.
const Decimal Huge = Decimal::fromScaled(__int128(1) << 126, 0);

TEST(Money, checked_arithmetic_refuses_results_beyond_the_range)
{
    const Money max = Money::fromRaw(Money::MaxRaw);
    const Money tiny = Money::fromRaw(1);
    EXPECT_FALSE(Money::checkedAdd(max, tiny));
    EXPECT_FALSE(Money::checkedSub(-max, Money::fromRaw(2)));
    // The range is symmetric: the 64-bit minimum is no amount, so negation is always exact.
    EXPECT_FALSE(Money::checkedSub(-max, tiny));
    EXPECT_FALSE(Money::parse(u"-922337203685477.5808"_s));
    EXPECT_EQ(Money::parse(u"-922337203685477.5807"_s), -max);
    EXPECT_FALSE(Money::checkedMul(Money::fromUnits(1000000), 1000000000));
    EXPECT_FALSE(Money::checkedMul(max, -2));
    EXPECT_FALSE(max.roundedHalfEven(0)); // rounds up past the range
    EXPECT_EQ(max.roundedHalfEven(4), max);
    const Money wholeMax = Money::fromRaw(Money::MaxRaw / Money::Unit * Money::Unit);
    EXPECT_EQ(wholeMax.roundedHalfEven(0), wholeMax);
    EXPECT_EQ((-wholeMax).rounded(2, Rounding::HalfAwayFromZero), -wholeMax);

    EXPECT_EQ(Money::checkedAdd(max, -max), Money());
    EXPECT_EQ(Money::checkedSub(money(u"10.05"), money(u"0.10")), money(u"9.95"));
    EXPECT_EQ(Money::checkedMul(money(u"0.5"), 3), money(u"1.5"));
    // A sum is refused only when its total does not fit, not because of the order of terms.
    const std::array<Money, 3> swinging{max, tiny, -tiny};
    EXPECT_EQ(Money::checkedSum(swinging), max);
    const std::array<Money, 2> over{max, tiny};
    EXPECT_FALSE(Money::checkedSum(over));
}

TEST(Money, parsing_refuses_what_does_not_fit_and_round_trips_the_ends_of_the_range)
{
    // Scaled by 10^4 this is 2^128 + 8544: a 128-bit product would wrap to 0.8544.
    const QString wrapping = u"34028236692093846346337460743176822"_s;
    for (const QString &text :
         {wrapping, u"922337203685477.5808"_s, QString(40, u'9'), u"-"_s + wrapping, u"1.5\n2"_s})
        EXPECT_FALSE(Money::parse(text)) << text.toStdString();
    EXPECT_FALSE(Money::parseCroatian(u"34.028.236.692.093.846.346.337.460.743.176.822"_s));

    const Money max = Money::fromRaw(Money::MaxRaw);
    for (const Money m : {max, -max, Money::fromRaw(1), -Money::fromRaw(1)}) {
        EXPECT_EQ(Money::parse(m.toPlain(4)), m) << m.toPlain(4).toStdString();
        EXPECT_EQ(Money::parseCroatian(m.toCroatian(4)), m) << m.toCroatian(4).toStdString();
    }
    EXPECT_EQ(max.toCroatian(4), u"922.337.203.685.477,5807"_s);
    // Leading zeros carry no value and never make a number too long to read.
    EXPECT_EQ(Money::parse(QString(40, u'0') + u"1.5"_s), money(u"1.5"));
}

TEST(Decimal, checked_arithmetic_is_exact_or_refused)
{
    EXPECT_FALSE(Decimal::checkedMul(dec(u"100000000000000000000"), dec(u"100000000000000000000")));
    EXPECT_FALSE(Decimal::checkedAdd(Huge, Huge));
    EXPECT_FALSE(Decimal::checkedSub(-Huge, Huge));
    // Adding half a unit needs a place the huge value cannot widen to.
    EXPECT_FALSE(Decimal::checkedAdd(Huge, dec(u"0.5")));
    // A foreign amount divided by a tiny rate.
    EXPECT_FALSE(Decimal::divide(dec(u"100000000000000000000"), dec(u"0.000000000000000001"), 2));

    // The mantissas' product needs more than 128 bits, the rounded product does not.
    EXPECT_EQ(
        Decimal::checkedMul(dec(u"1.234567890123456789"), dec(u"9876543210.987654321098765432"))
            ->toString(),
        u"12193263113.702179522496570642"_s);
    // So does the numerator scaled to 18 places.
    EXPECT_EQ(
        Decimal::divide(dec(u"99999999999999999999"), dec(u"3.000000000000000001"), 18)->toString(),
        u"33333333333333333321.888888888888888893"_s);
    EXPECT_EQ(Decimal::checkedSub(dec(u"0.1"), dec(u"10"))->toString(), u"-9.9"_s);
}

TEST(Decimal, plain_operators_never_turn_an_overflow_into_an_amount)
{
    // Broken bounds saturate at the largest magnitude with the sign of the true result.
    const Decimal sum = Huge + Huge;
    EXPECT_GT(sum, Huge);
    EXPECT_FALSE(Money::fromDecimal(sum));
    const Decimal product = -Huge * dec(u"4");
    EXPECT_LT(product, -Huge);
    EXPECT_FALSE(Money::fromDecimal(product));
    // Comparisons stay exact where aligning the places would not fit.
    EXPECT_GT(Huge, dec(u"0.000000000000000001"));
    EXPECT_LT(-Huge, dec(u"-0.000000000000000001"));
    EXPECT_EQ(Huge.rounded(2), Huge); // widening stops where the mantissa ends
}

TEST(Decimal, binary_values_beyond_36_digits_or_18_places_keep_their_value)
{
    EXPECT_EQ(Decimal::fromDoubleShortest(std::ldexp(1.0, 123)).toString(),
              u"10633823966279326983230456482242756608"_s);
    EXPECT_FALSE(Money::fromDecimal(Decimal::fromDoubleShortest(1e300)));
    EXPECT_TRUE(Decimal::fromDoubleShortest(-1e300).isNegative());
    // Past 18 places the rounding looks at every digit, not just the next one.
    EXPECT_EQ(Decimal::fromDoubleShortest(5.000001e-19), dec(u"0.000000000000000001"));
    EXPECT_EQ(Decimal::fromDoubleShortest(5e-19), Decimal());
    EXPECT_EQ(Decimal::fromDoubleShortest(1.5e-18), dec(u"0.000000000000000002"));
}

} // namespace
