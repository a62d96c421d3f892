/*
 * Checks how amounts behave around the change from kuna to euro: which side of it a year lies on,
 * which currency codes apply, and how amounts are converted, rounded and printed. The settings
 * travel in an EuroSettings value, filled by hand for the year and code tests and from a freshly
 * reset CompanySettings where a rate is needed. An empty year means the settings' own CompanyGod.
 * A conversion gives a value or a failure, and a year without a second currency counts as a
 * successful zero.
 */
#include <common/engine/eurochangeover.h>

#include <core/engine/companysettings.h>

#include <gtest/gtest.h>

using namespace zorvu::common::sy_util;
using zorvu::core::CompanySettings;
using zorvu::core::Decimal;
using zorvu::core::Money;
using namespace Qt::Literals::StringLiterals;

namespace {

Money m(const char *text)
{
    // The parse result is dereferenced untested, so the text must be a well-formed number with a
    // decimal point.
    return *Money::parse(QString::fromLatin1(text));
}

// The settings of a company after the login's reset, its rate included.
EuroSettings companySettings()
{
    CompanySettings company;
    company.reset(0, u"1"_s);
    // The second argument is the open business year; left empty here, so a test that passes an
    // empty year must supply one itself.
    return EuroSettingsOf(company, QString());
}

// The converted amount, or a marker that fails the comparison when the conversion failed.
Money converted(Money amount, const char *year, const EuroSettings &s)
{
    const auto r = ConvertToOtherCurrency(amount, QString::fromLatin1(year), s);
    // One raw unit below zero equals no amount expected here, so a failure cannot pass for a real
    // zero.
    return r ? r.value() : Money::fromRaw(-1);
}

TEST(EuroChangeover, year_tests_follow_the_changeover_date)
{
    struct Case
    {
        const char *date;
        int country;
        const char *year;
        bool pre, euro, before, changeover;
    };
    // The last two flags each hold for a single year: with 20230101 they are 2022 and 2023, while
    // 2021 is merely pre-euro and 2024 merely euro. An empty date falls back on the country: 1
    // gives 2023, 4 gives no changeover, so all four answers are false.
    const Case cases[] = {
        {"20230101", 1, "2021", true, false, false, false},
        {"20230101", 1, "2022", true, false, true, false},
        {"20230101", 1, "2023", false, true, false, true},
        {"20230101", 1, "2024", false, true, false, false},
        {"20260101", 3, "2025", true, false, true, false}, // the date wins over the country
        {"20260101", 1, "2026", false, true, false, true},
        {"", 1, "2022", true, false, true, false},
        {"", 1, "2023", false, true, false, true},
        {"", 4, "2022", false, false, false, false},
        {"", 4, "2023", false, false, false, false},
    };
    for (const Case &c : cases) {
        EuroSettings s;
        s.EuroChangeoverDate = QString::fromLatin1(c.date);
        s.DcfgDrz = c.country;
        const QString year = QString::fromLatin1(c.year);
        EXPECT_EQ(IsPreEuroYear(year, s), c.pre) << c.date << " " << c.year;
        EXPECT_EQ(IsEuroYear(year, s), c.euro) << c.date << " " << c.year;
        EXPECT_EQ(IsYearBeforeEuro(year, s), c.before) << c.date << " " << c.year;
        EXPECT_EQ(IsEuroChangeoverYear(year, s), c.changeover) << c.date << " " << c.year;
    }
}

TEST(EuroChangeover, an_empty_year_means_the_open_business_year)
{
    EuroSettings s = companySettings();
    // The blank year below becomes 2022, so the amount is divided: 100.00 / 7.5345 = 13.272...,
    // hence 13.27.
    s.CompanyGod = u"2022"_s;
    EXPECT_TRUE(IsYearBeforeEuro(QString(), s));
    EXPECT_EQ(converted(m("100.00"), "", s), m("13.27"));
    EXPECT_EQ(GetHomeCurrencyCode(QString(), s), u"HRK"_s);
}

TEST(EuroChangeover, currency_codes)
{
    EuroSettings s;
    // The two codes go by different dates: the home code turns to EUR in 2023 although the
    // changeover is set to 2026, while the other code follows the set date and flips between 2025
    // and 2026.
    s.EuroChangeoverDate = u"20260101"_s;
    EXPECT_EQ(GetHomeCurrencyCode(u"2023"_s, s), u"EUR"_s);
    EXPECT_EQ(GetHomeCurrencyCode(u"2022"_s, s), u"HRK"_s);
    EXPECT_EQ(GetOtherCurrencyCode(u"2025"_s, s), u"EUR"_s);
    EXPECT_EQ(GetOtherCurrencyCode(u"2026"_s, s), u"HRK"_s);
    s.DcfgDrz = 2;
    s.DcfgVal = u"BAM"_s;
    EXPECT_EQ(GetHomeCurrencyCode(u"2022"_s, s), u"BAM"_s);
    s.EuroChangeoverMode = 0;
    EXPECT_EQ(GetOtherCurrencyCode(u"2025"_s, s), QString());
}

TEST(EuroChangeover, converts_by_the_fixed_rate_with_half_cents_going_up)
{
    // The year picks the operation: 2022 divides by the rate, 2023 multiplies, and the years
    // outside give zero. 0.25 / 2 = 0.125 must become 0.13, where half-to-even would give 0.12. A
    // zero rate must give zero, not a failed division.
    const struct
    {
        const char *amount;
        const char *year;
        const char *rate;
        const char *expected;
    } cases[] = {
        {"100.00", "2022", "7.5345", "13.27"},
        {"100.00", "2023", "7.5345", "753.45"},
        {"100.00", "2024", "7.5345", "0"},
        {"100.00", "2021", "7.5345", "0"},
        {"10000.00", "2022", "7.5345", "1327.23"},
        {"10.00", "2023", "7.5345", "75.35"}, // 75.345: the half cent goes up
        {"-10.00", "2023", "7.5345", "-75.35"},
        {"0.25", "2022", "2", "0.13"}, // 0.125
        {"0.65", "2022", "2", "0.33"}, // 0.325
        {"100.00", "2022", "0", "0"},
    };
    for (const auto &c : cases) {
        EuroSettings s = companySettings();
        s.EuroConversionRate = *Decimal::parse(QString::fromLatin1(c.rate));
        EXPECT_EQ(converted(m(c.amount), c.year, s), m(c.expected))
            << c.amount << " " << c.year << " " << c.rate;
    }
    EuroSettings off = companySettings();
    off.EuroChangeoverMode = 0;
    EXPECT_EQ(converted(m("100.00"), "2022", off), Money());
}

TEST(EuroChangeover, takes_the_companys_rate_exactly)
{
    CompanySettings company;
    company.reset(0, u"1"_s);
    EXPECT_EQ(companySettings().EuroConversionRate, company.EuroConversionRate);
    // More digits than a double holds: the conversion still sees every one of them.
    company.EuroConversionRate = *Decimal::parse(u"7.534512345678901234"_s);
    // 2023 becomes the open year, so the blank years below multiply: 1000000000.00 *
    // 7.534512345678901234 = 7534512345.678..., rounded to .68. The printed rate shows five
    // decimals; the stored one keeps them all.
    const EuroSettings s = EuroSettingsOf(company, u"2023"_s);
    EXPECT_EQ(s.EuroConversionRate.toString(), u"7.534512345678901234"_s);
    EXPECT_EQ(converted(m("1000000000.00"), "", s), m("7534512345.68"));
    EXPECT_EQ(GetConversionRateText(QString(), s), u"1 EUR = 7,53451 HRK"_s);
}

TEST(EuroChangeover, an_amount_that_does_not_fit_after_conversion_fails)
{
    const EuroSettings s = companySettings();
    // Times 7.5345 this leaves the range, which must surface as a failure with a text for the
    // user, also through the formatter.
    const Money largest = Money::fromRaw(Money::MaxRaw);
    const auto toKuna = ConvertToOtherCurrency(largest, u"2023"_s, s);
    ASSERT_FALSE(toKuna);
    EXPECT_EQ(toKuna.failure().userText, u"Iznos je prevelik."_s);
    EXPECT_FALSE(toKuna.failure().detail.isEmpty());
    const auto shown = FormatOtherCurrencyAmount(largest, u"2023"_s, s);
    ASSERT_FALSE(shown);
    EXPECT_EQ(shown.failure().userText, u"Iznos je prevelik."_s);
    // Into euro the amount shrinks, so it fits.
    EXPECT_TRUE(ConvertToOtherCurrency(largest, u"2022"_s, s));
}

TEST(EuroChangeover, formats_the_second_amount_and_the_rate_texts)
{
    EuroSettings s = companySettings();
    // Captures the settings by reference, so the zero rate set at the end of the test reaches the
    // last call.
    const auto shown = [&](const char *amount, const char16_t *year) {
        const auto r = FormatOtherCurrencyAmount(m(amount), QString::fromUtf16(year), s);
        return r ? r.value() : u"(failed)"_s;
    };
    EXPECT_EQ(shown("10000.00", u"2022"), u"(1.327,23EUR)"_s);
    EXPECT_EQ(shown("1000.00", u"2023"), u"(7.534,50HRK)"_s);
    // 2024 has no second amount, so the text is empty; with a zero rate 2022 still has one and
    // prints 0,00.
    EXPECT_EQ(shown("1000.00", u"2024"), QString());
    EXPECT_EQ(GetConversionRateLine(u"2022"_s, s),
              u"Fiksni tečaj konverzije: 1 EUR = 7,53450 HRK"_s);
    EXPECT_EQ(GetConversionRateLineEn(u"2023"_s, s),
              u"Fixed conversion rate: 1 EUR = 7,53450 HRK"_s);
    EXPECT_EQ(GetConversionRateNote(u"2022"_s, s), u"(1 EUR = 7,53450 HRK)"_s);
    EXPECT_EQ(GetConversionRateText(u"2023"_s, s), u"1 EUR = 7,53450 HRK"_s);
    EXPECT_EQ(GetConversionRateCaption(u"2023"_s, s), u"Fiksni tečaj konverzije:"_s);
    EXPECT_EQ(GetConversionRateLine(u"2024"_s, s), QString());
    EXPECT_EQ(GetConversionRateNote(u"2021"_s, s), QString());

    s.EuroConversionRate = Decimal();
    EXPECT_EQ(shown("100.00", u"2022"), u"(0,00EUR)"_s);
}

TEST(RoundHalfUp, rounds_halves_away_from_zero_at_every_place)
{
    // 2.5 to no decimals is a telling row: half-to-even would give 2. Likewise -2.5 must move away
    // from zero to -3, not up to -2.
    const struct
    {
        const char *amount;
        int decimals;
        const char *expected;
    } cases[] = {
        {"2.345", 2, "2.35"},     {"2.5", 0, "3"},        {"3.5", 0, "4"},
        {"-2.5", 0, "-3"},        {"-2.345", 2, "-2.35"}, {"1.0005", 3, "1.001"},
        {"-1.0005", 3, "-1.001"}, {"2.25", 1, "2.3"},     {"2.344", 2, "2.34"},
        {"1.2345", 4, "1.2345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundHalfUp(m(c.amount), c.decimals), m(c.expected))
            << c.amount << " to " << c.decimals;
    // At the edge of the range the amount rounded up no longer fits.
    EXPECT_FALSE(RoundHalfUp(Money::fromRaw(Money::MaxRaw), 0));
}

} // namespace
