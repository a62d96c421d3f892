#include <core/engine/money.h>

#include <support/paramname.h>
#include <support/testsupport.h>

#include <gtest/gtest.h>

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

class MoneyRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(MoneyRounding, rounds_on_the_decimal_value)
{
    const auto &c = GetParam();
    const Money m = money(c.input);
    EXPECT_EQ(m.roundedHalfEven(c.places).toPlain(4), QString::fromUtf16(c.halfEven));
    EXPECT_EQ(m.rounded(c.places, Rounding::HalfAwayFromZero).toPlain(4), QString::fromUtf16(c.halfAway));
}

INSTANTIATE_TEST_SUITE_P(Table, MoneyRounding, ::testing::Values(
    RoundCase{u"15.125", 2, u"15.1200", u"15.1300"},
    RoundCase{u"15.135", 2, u"15.1400", u"15.1400"},
    RoundCase{u"0.075", 2, u"0.0800", u"0.0800"},
    RoundCase{u"0.065", 2, u"0.0600", u"0.0700"},
    RoundCase{u"-15.125", 2, u"-15.1200", u"-15.1300"},
    RoundCase{u"2.5", 0, u"2.0000", u"3.0000"},
    RoundCase{u"1.0005", 3, u"1.0000", u"1.0010"},
    RoundCase{u"1.0015", 3, u"1.0020", u"1.0020"}),
    [](const auto &info) {
        const QString input = QString::fromUtf16(info.param.input).replace(u'-', u"minus "_s);
        return zorvu::test::caseName(info, input, "at", info.param.places);
    });

TEST(Money, keeps_exact_decimals_that_a_double_cannot_hold)
{
    EXPECT_EQ(money(u"0.075").toPlain(4), u"0.0750"_s);
    EXPECT_EQ((money(u"0.1") + money(u"0.2")).toPlain(4), u"0.3000"_s);
    // A stored double of 1327.23 comes back as exactly 1327.23.
    EXPECT_EQ(Money::fromStoredDouble(1327.23).toPlain(4), u"1327.2300"_s);
    EXPECT_EQ(Money::fromStoredDouble(0.075).toPlain(4), u"0.0750"_s);
    // Summing many doubles drifts; the stored value read back does not.
    double sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += 0.1;
    EXPECT_EQ(Money::fromStoredDouble(sum).toPlain(4), u"1.0000"_s);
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

TEST(Decimal, multiplies_exactly_and_divides_with_stated_places)
{
    const Decimal rate = *Decimal::parse(u"1.0780"_s);
    const Decimal amount = *Decimal::parse(u"110"_s);
    EXPECT_EQ(Decimal::divide(amount, rate, 2)->toString(), u"102.04"_s);
    EXPECT_EQ((amount * rate).normalized().toString(), u"118.58"_s);
    EXPECT_FALSE(Decimal::divide(amount, Decimal(), 2));
    EXPECT_EQ(Decimal::divide(*Decimal::parse(u"36873"_s), Decimal::fromInt(100), 6)->toString(), u"368.730000"_s);
    EXPECT_EQ(Decimal::parse(u"7.5345"_s)->rounded(6).toString(), u"7.534500"_s);
}

TEST(Decimal, takes_the_shortest_decimal_of_a_single)
{
    EXPECT_EQ(Decimal::fromFloatShortest(1.078f).toString(), u"1.078"_s);
    EXPECT_EQ(Decimal::fromFloatShortest(7.9999995f).toString(), u"7.9999995"_s);
    EXPECT_EQ(Decimal::fromFloatShortest(8.0f).toString(), u"8"_s);
}

} // namespace
