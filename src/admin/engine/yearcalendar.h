#pragma once

#include <common/engine/publicholidays.h>

#include <vector>

namespace zorvu::admin {

// The public holidays the calendar marks in `year`, in the order it adds them: the fixed ones,
// Easter Sunday (from 2020) and Easter Monday, Corpus Christi, the Statehood Day of the year's
// rule, the remembrance day of 18 November (from 2020) and the Independence Day of 8 October
// (before 2020). The movable ones follow Easter in every year. Two holidays may share a date
// and a key (30 May 2024: "Tijelovo" and "Dan državnosti"); both are given.
std::vector<common::Holiday> yearCalendarHolidays(int year);

} // namespace zorvu::admin
