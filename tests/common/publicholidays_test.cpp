/*
 * Checks the holiday calendar built for a year: the days that move with Easter, the national days
 * that changed in 2020 and the fixed days. The tests look names up by a day.month key in the group
 * "DP", or ask the calendar by date. Weekend days off are checked by weekday number.
 */
#include <common/engine/publicholidays.h>

#include <support/testsupport.h>

#include <gtest/gtest.h>

using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// A missing group and a missing key both give a null string, so the tests read an empty name as
// "no holiday on that day".
QString nameOf(const HolidayCalendar &c, const QString &key)
{
    const HolidayGroup *g = c.group(u"DP"_s);
    const Holiday *h = g ? g->find(key) : nullptr;
    return h ? h->name : QString();
}

TEST(GetPublicHolidays, easter_days_match_the_published_table_and_continue_after_2030)
{
    // The keys have no leading zeros. Corpus Christi falls 59 days after Easter Monday: in 2024
    // that leads from 1.4 to 30.5.
    const struct
    {
        int year;
        const char16_t *easterMonday;
        const char16_t *corpusChristi;
    } cases[] = {
        {2008, u"24.3", u"22.5"}, {2011, u"25.4", u"23.6"}, {2013, u"1.4", u"30.5"},
        {2016, u"28.3", u"26.5"}, {2019, u"22.4", u"20.6"}, {2024, u"1.4", u"30.5"},
        {2027, u"29.3", u"27.5"}, {2029, u"2.4", u"31.5"},  {2030, u"22.4", u"20.6"},
        {2035, u"26.3", u"24.5"}, {2007, u"9.4", u"7.6"},   {2038, u"26.4", u"24.6"},
    };
    for (const auto &c : cases) {
        const HolidayCalendar cal = sy_util::GetPublicHolidays(c.year);
        EXPECT_EQ(nameOf(cal, QString::fromUtf16(c.easterMonday)), u"Uskrsni ponedjeljak"_s)
            << c.year;
        EXPECT_EQ(nameOf(cal, QString::fromUtf16(c.corpusChristi)), u"Tijelovo"_s) << c.year;
    }
}

TEST(GetPublicHolidays, national_days_follow_the_2020_change)
{
    const HolidayCalendar y2019 = sy_util::GetPublicHolidays(2019);
    EXPECT_EQ(nameOf(y2019, u"25.6"_s), u"Dan državnosti"_s);
    EXPECT_EQ(nameOf(y2019, u"8.10"_s), u"Dan neovisnosti"_s);
    // The days of the new rule must be absent in the last year of the old one, and the other way
    // round in 2020.
    EXPECT_TRUE(nameOf(y2019, u"30.5"_s).isEmpty());
    EXPECT_TRUE(nameOf(y2019, u"18.11"_s).isEmpty());

    const HolidayCalendar y2020 = sy_util::GetPublicHolidays(2020);
    EXPECT_EQ(nameOf(y2020, u"30.5"_s), u"Dan državnosti"_s);
    EXPECT_TRUE(nameOf(y2020, u"18.11"_s).startsWith(u"Dan sjećanja na žrtve Domovinskog rata"_s));
    EXPECT_TRUE(nameOf(y2020, u"25.6"_s).isEmpty());
    EXPECT_TRUE(nameOf(y2020, u"8.10"_s).isEmpty());
}

TEST(GetPublicHolidays, corpus_christi_keeps_a_day_it_shares_with_statehood_day)
{
    // In 2024 Corpus Christi falls on 30.5, the date of Statehood Day since 2020.
    const HolidayCalendar cal = sy_util::GetPublicHolidays(2024);
    const HolidayGroup *g = cal.group(u"DP"_s);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption, u"Državni praznici"_s);
    EXPECT_EQ(nameOf(cal, u"30.5"_s), u"Tijelovo"_s);
    // nine fixed days, Easter Monday, Corpus Christi, the November day
    EXPECT_EQ(g->holidays.size(), 12u);
    const Holiday *h = cal.holidayOn(QDate(2024, 5, 30));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->name, u"Tijelovo"_s);
    EXPECT_EQ(cal.holidayOn(QDate(2024, 5, 31)), nullptr);
}

TEST(GetPublicHolidays, fixed_days_and_weekend_days_off_in_every_year)
{
    for (int year : {1999, 2024, 2100}) {
        const HolidayCalendar cal = sy_util::GetPublicHolidays(year);
        EXPECT_EQ(cal.currentGroup, u"DP"_s);
        EXPECT_EQ(nameOf(cal, u"1.1"_s), u"Nova Godina"_s) << year;
        EXPECT_EQ(nameOf(cal, u"22.6"_s), u"Dan antifašističke borbe"_s) << year;
        EXPECT_EQ(nameOf(cal, u"26.12"_s), u"Drugi dan Božića"_s) << year;
        // Days are numbered from Sunday as 1 to Saturday as 7, unlike QDate::dayOfWeek, where
        // Monday is 1.
        EXPECT_TRUE(cal.isDayOff(1));
        EXPECT_TRUE(cal.isDayOff(7));
        for (int d = 2; d <= 6; ++d)
            EXPECT_FALSE(cal.isDayOff(d)) << d;
    }
}

} // namespace
