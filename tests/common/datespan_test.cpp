/*
 * Tests date arithmetic with tables of typed dates: month lengths, completing a partly typed date,
 * and two ways of counting the span between two dates. Both span functions count the first and
 * last day, but they differ in what makes a full month. Invalid or reversed input is expected to
 * give zero or an empty result.
 */
#include <common/engine/datespan.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

QDate d(const char *text)
{
    // Text that does not fit the pattern gives an invalid QDate, so a mistyped table entry would
    // be tested as an invalid date.
    return QDate::fromString(QString::fromLatin1(text), u"dd.MM.yyyy"_s);
}

TEST(DaysInMonth, follows_the_gregorian_leap_rule)
{
    const struct
    {
        const char *date;
        int days;
    } cases[] = {
        {"01.02.2024", 29}, {"29.02.2024", 29}, {"10.02.2100", 28}, {"10.02.2000", 29},
        {"15.02.2023", 28}, {"30.04.2024", 30}, {"01.12.2024", 31}, {"01.07.2024", 31},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetDaysInMonth(d(c.date)), c.days) << c.date;
    EXPECT_EQ(GetDaysInMonth(QDate()), 0);
}

TEST(CompleteDateText, takes_the_typed_parts_over_today_and_the_business_year)
{
    // Day and month fall back to today and the year to the business year, so with nothing usable
    // typed the result is 10.06.2023, not 2025.
    const QDate today(2025, 6, 10);
    const struct
    {
        const char *typed;
        const char *expected;
    } cases[] = {
        {"05.03", "05.03.2023"},      {"5", "10.06.2023"}, // one character: nothing taken
        {"5.", "05.06.2023"},                              // "5." reads as 5
        {"31.02", "31.02.2023"},                           // no calendar check
        {"40.13", "10.06.2023"}, // out of range: today's day and month stay
        {"07.11.2021", "07.11.2021"}, {"07.11.1800", "07.11.2023"}, // year below 1900 refused
        {"xx.yy.zzzz", "10.06.2023"}, {"", "10.06.2023"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompleteDateText(QString::fromLatin1(c.typed), u"2023"_s, today),
                  QString::fromLatin1(c.expected))
            << c.typed;
}

// Days are last minus first plus one; if that is below 1, a month is borrowed as 30 days. For
// 15.01.2020 to 14.03.2023: 14 - 15 + 1 = 0, so 30 days, and the two months drop to one. Nothing
// is carried upwards, which is why a whole year reads 11 months and 31 days.
TEST(DateSpan, counts_by_the_thirty_day_rule_inclusively)
{
    const struct
    {
        const char *from;
        const char *to;
        DateSpanResult span;
    } cases[] = {
        {"15.01.2020", "14.03.2023", {3, 1, 30}},
        {"15.01.2020", "15.01.2020", {0, 0, 1}},
        {"15.11.2020", "20.02.2021", {0, 3, 6}},
        {"31.01.2024", "01.03.2024", {0, 1, 1}},
        {"01.01.2024", "31.12.2024", {0, 11, 31}},
        {"20.05.2024", "19.05.2024", {0, 0, 0}}, // to before from
    };
    for (const auto &c : cases) {
        const DateSpanResult r = DateSpan(d(c.from), d(c.to));
        EXPECT_EQ(r, c.span) << c.from << " - " << c.to << " gave " << r.years << "," << r.months
                             << "," << r.days;
    }
    EXPECT_EQ(DateSpan(QDate(), d("01.01.2024")), DateSpanResult{});
}

// A month is full when the span reaches the day before the starting day: 15.01. to 14.02. is one
// month. From 15.03.2022, two years and two months end on 14.05.2024, and 15 to 20 May leaves 6
// days.
TEST(DateSpanByMonthLength, counts_whole_calendar_months)
{
    const struct
    {
        const char *from;
        const char *to;
        DateSpanResult span;
    } cases[] = {
        {"01.01.2024", "31.01.2024", {0, 1, 0}}, {"10.01.2024", "20.01.2024", {0, 0, 11}},
        {"15.01.2024", "14.02.2024", {0, 1, 0}}, {"01.01.2023", "31.12.2024", {2, 0, 0}},
        {"15.03.2022", "20.05.2024", {2, 2, 6}}, {"20.02.2024", "19.02.2024", {0, 0, 0}},
    };
    for (const auto &c : cases) {
        const DateSpanResult r = DateSpanByMonthLength(d(c.from), d(c.to));
        EXPECT_EQ(r, c.span) << c.from << " - " << c.to << " gave " << r.years << "," << r.months
                             << "," << r.days;
    }
}

} // namespace
