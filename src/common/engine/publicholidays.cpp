/*
 * Works out the Croatian public holidays of a year and keeps them in a calendar of named groups.
 * GetPublicHolidays fills one group from CroatianHolidays, makes it the current one and marks
 * weekday numbers 1 and 7 as days off. Lookups by date search only the current group, so
 * currentGroup must name an existing group first. Weekly days off are kept apart from the
 * holidays, and a caller interested in both has to ask for each.
 */
#include "publicholidays.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

bool HolidayGroup::add(const QString &holidayKey, const QString &name, const QDate &date)
{
    // Keys are unique within a group: the first holiday added under a key stays and a later one is
    // refused.
    if (find(holidayKey))
        return false;
    holidays.push_back({holidayKey, name, date});
    return true;
}

const Holiday *HolidayGroup::find(const QString &holidayKey) const
{
    for (const Holiday &h : holidays)
        if (h.key == holidayKey)
            return &h;
    return nullptr;
}

HolidayGroup &HolidayCalendar::addGroup(const QString &key, const QString &caption)
{
    // No check for a repeated key is made here; group() returns the first group that matches.
    groups.push_back({key, caption, {}});
    return groups.back();
}

const HolidayGroup *HolidayCalendar::group(const QString &key) const
{
    for (const HolidayGroup &g : groups)
        if (g.key == key)
            return &g;
    return nullptr;
}

const Holiday *HolidayCalendar::holidayOn(const QDate &date) const
{
    const HolidayGroup *g = group(currentGroup);
    if (!g)
        return nullptr;
    for (const Holiday &h : g->holidays)
        if (h.date == date)
            return &h;
    return nullptr;
}

void HolidayCalendar::setDayOff(int weekday, bool off)
{
    // Weekdays count from 1 to 7 and index the array directly; other numbers are ignored here and
    // read as not off in isDayOff().
    if (weekday >= 1 && weekday <= 7)
        m_dayOff[weekday] = off;
}

bool HolidayCalendar::isDayOff(int weekday) const
{
    return weekday >= 1 && weekday <= 7 && m_dayOff[weekday];
}

QDate easterSunday(int year)
{
    // 1583 is the first year whose Easter falls under the Gregorian calendar. Earlier years give
    // an invalid date, and CroatianHolidays then leaves out the movable feasts.
    if (year < 1583)
        return {};
    // The anonymous Gregorian algorithm (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Quotient and remainder of one number give month and day. For 2024 h is 4, l is 5 and m is 0,
    // so 123 / 31 is 3 and 123 % 31 + 1 is 31: 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

std::vector<Holiday> CroatianHolidays(int year, bool withEasterSunday)
{
    std::vector<Holiday> holidays;
    auto add = [&](const QDate &date, const QString &name) {
        // Keys are day and month without leading zeros, such as "6.1".
        if (date.isValid())
            holidays.push_back({u"%1.%2"_s.arg(date.day()).arg(date.month()), name, date});
    };

    add(QDate(year, 1, 1), u"Nova Godina"_s);
    add(QDate(year, 1, 6), u"Tri kralja"_s);
    add(QDate(year, 5, 1), u"Praznik rada"_s);
    add(QDate(year, 6, 22), u"Dan antifašističke borbe"_s);
    add(QDate(year, 8, 5), u"Dan pobjede i domovinske zahvalnosti"_s);
    add(QDate(year, 8, 15), u"Velika Gospa"_s);
    add(QDate(year, 11, 1), u"Svi Sveti"_s);
    add(QDate(year, 12, 25), u"Božić"_s);
    add(QDate(year, 12, 26), u"Drugi dan Božića"_s);

    const QDate easter = easterSunday(year);
    if (easter.isValid()) {
        if (withEasterSunday)
            add(easter, u"Uskrs"_s);
        add(easter.addDays(1), u"Uskrsni ponedjeljak"_s);
        add(easter.addDays(60), u"Tijelovo"_s);
    }

    if (year < 2020) {
        add(QDate(year, 6, 25), u"Dan državnosti"_s);
        add(QDate(year, 10, 8), u"Dan neovisnosti"_s);
    } else {
        add(QDate(year, 5, 30), u"Dan državnosti"_s);
        add(QDate(year, 11, 18),
            u"Dan sjećanja na žrtve Domovinskog rata i Dan sjećanja na žrtvu Vukovara i Škabrnje"_s);
    }
    return holidays;
}

namespace sy_util {

HolidayCalendar GetPublicHolidays(int year)
{
    HolidayCalendar calendar;
    HolidayGroup &dp = calendar.addGroup(u"DP"_s, u"Državni praznici"_s);
    // Two holidays on one date share a key. In 2024 Tijelovo and Dan državnosti both fall on 30
    // May; the list holds both, the group only Tijelovo, which comes first.
    for (const Holiday &holiday : CroatianHolidays(year, false))
        dp.add(holiday.key, holiday.name, holiday.date);

    calendar.currentGroup = u"DP"_s;
    calendar.setDayOff(1, true);
    calendar.setDayOff(7, true);
    return calendar;
}

} // namespace sy_util

} // namespace zorvu::common
