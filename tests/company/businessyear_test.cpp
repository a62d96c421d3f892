/*
 * Checks the rules tied to a business year through calls with plain values and no set-up: which
 * text is read as a year, which date range makes up one, and which currency and form version a
 * year gives.
 */
#include <company/engine/businessyear.h>

#include <gtest/gtest.h>

using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(BusinessYear, only_four_digit_years_from_1901_to_2998_are_taken)
{
    // Several refused texts have four characters, so length alone does not decide: "+202" has a
    // sign and the last one has digits outside 0 to 9.
    const struct
    {
        QString text;
        std::optional<int> year;
    } cases[] = {
        {u"1901"_s, 1901},          {u"2998"_s, 2998},          {u"2024"_s, 2024},
        {u"1900"_s, std::nullopt},  {u"2999"_s, std::nullopt},  {u"20"_s, std::nullopt},
        {u"2 OR"_s, std::nullopt},  {u" 2024"_s, std::nullopt}, {u"+202"_s, std::nullopt},
        {u"20245"_s, std::nullopt}, {QString(), std::nullopt},  {u"२०२४"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseBusinessYear(c.text), c.year) << c.text.toStdString();
}

TEST(BusinessYear, a_range_must_cover_exactly_one_year)
{
    // Length alone does not decide: 1 February 2024 to 31 January 2025 holds 366 days and passes.
    const struct
    {
        QDate from, to;
        bool whole;
    } cases[] = {
        {QDate(2024, 1, 1), QDate(2024, 12, 31), true},  // 366, leap year
        {QDate(2024, 1, 1), QDate(2024, 12, 30), false}, // one day short, though 365 days
        {QDate(2024, 2, 1), QDate(2025, 1, 31), true},
        {QDate(2023, 1, 1), QDate(2023, 12, 31), true}, // 365
        {QDate(2023, 1, 1), QDate(2024, 1, 1), false},  // a day too long
        {QDate(2024, 1, 1), QDate(2025, 1, 1), false},  // 367
        {QDate(), QDate(2024, 12, 31), false},
        {QDate(2024, 12, 31), QDate(2024, 1, 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isWholeYearRange(c.from, c.to), c.whole)
            << c.from.toString().toStdString() << " " << c.to.toString().toStdString();
}

TEST(BusinessYear, currency_and_joppd_version_follow_the_year)
{
    // For countries 0 and 1 the year overrides the currency passed in; countries 2 to 5 keep
    // theirs.
    EXPECT_EQ(homeCurrencyForYear(2022, 1, u"EUR"_s), u"KN"_s);
    EXPECT_EQ(homeCurrencyForYear(2023, 1, u"KN"_s), u"EUR"_s);
    EXPECT_EQ(homeCurrencyForYear(2023, 0, u"KN"_s), u"EUR"_s);
    for (int country : {2, 3, 4, 5})
        EXPECT_EQ(homeCurrencyForYear(2023, country, u"BAM"_s), u"BAM"_s);
    EXPECT_EQ(joppdFormVersionForYear(2023), 1);
    EXPECT_EQ(joppdFormVersionForYear(2024), 2);
}

} // namespace
