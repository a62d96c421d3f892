#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <vector>

namespace zorvu::common {

// One holiday of a group: its key is the day and month without leading zeros ("22.6").
struct Holiday
{
    QString key;
    QString name;
    QDate date;
};

// A keyed group of holidays; a key is unique within its group.
struct HolidayGroup
{
    QString key;
    QString caption;
    std::vector<Holiday> holidays;

    // Adds a holiday; false (and nothing added) when its key is already in the group.
    bool add(const QString &holidayKey, const QString &name, const QDate &date);
    const Holiday *find(const QString &holidayKey) const;
};

// The holiday object of the calendar input: groups of holidays, the current group and the
// days of the week that are days off (1 Sunday to 7 Saturday).
class HolidayCalendar
{
public:
    std::vector<HolidayGroup> groups;
    QString currentGroup;

    HolidayGroup &addGroup(const QString &key, const QString &caption);
    const HolidayGroup *group(const QString &key) const;
    // The current group's holiday on `date`, or null.
    const Holiday *holidayOn(const QDate &date) const;

    // Days of the week 1 (Sunday) to 7 (Saturday).
    void setDayOff(int weekday, bool off);
    bool isDayOff(int weekday) const;

private:
    std::array<bool, 8> m_dayOff{};
};

// Western (Gregorian) Easter Sunday of `year`; an invalid date before 1583.
QDate easterSunday(int year);

// The Croatian public holidays of `year` in this order: the fixed ones, Easter Sunday (only
// with `withEasterSunday`) and Easter Monday, Corpus Christi, then the Statehood Day and the
// remembrance day of 18 November from 2020, or the Statehood Day of 25 June and the
// Independence Day of 8 October before. Keys are the day and month without leading zeros;
// two holidays may share a date and its key (30 May 2024).
std::vector<Holiday> CroatianHolidays(int year, bool withEasterSunday);

namespace sy_util {

// The Croatian public holidays of `year` in the group "DP" ("Državni praznici"), which is
// made current, with Saturday and Sunday as days off. When two holidays fall on one day,
// the first added keeps the day (Corpus Christi before the Statehood Day of 2024).
HolidayCalendar GetPublicHolidays(int year);

} // namespace sy_util

} // namespace zorvu::common
