/*
 * Asks CroatianHolidays for the year, its flag true from 2020.
 */
#include "yearcalendar.h"

namespace zorvu::admin {

std::vector<common::Holiday> yearCalendarHolidays(int year)
{
    return common::CroatianHolidays(year, year >= 2020);
}

} // namespace zorvu::admin
