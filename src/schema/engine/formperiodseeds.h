#pragma once

#include "sy_table_init.h"

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The reporting periods of the per-year form tables: each seed empties the table it is given
// and writes that year's periods. The table's year is the last four characters of its name.
// Where a period depends on the business year (INO-DOH, PDV-S/ZP), the open company's
// business year is moved by as many years as the table's year lies from the working year, so
// a table made for another year gets that year's periods. Always true.

// The eight monthly payroll forms (SeedIdPostedWorkersFormMonths ... SeedIpp1FormMonths) are
// one routine, registered under each member's name: months 1 to 12 named
// "<prefix><month, two wide>/<year>".

// One period: the business year.
bool SeedInoDohFormPeriod(core::SyLibClsDataBase &db, const QString &table);
// The state on 31.12. of the year before; before 2020 also the ends of the first three
// quarters.
bool SeedOpzFormPeriods(core::SyLibClsDataBase &db, const QString &table);
// Two half-years up to 2014, four quarters after.
bool SeedPpoFormPeriods(core::SyLibClsDataBase &db, const QString &table);
// Twelve months: the calendar year, or the twelve months from the business year's first.
bool SeedPdvsZpFormMonths(core::SyLibClsDataBase &db, const QString &table);

SeedList formPeriodSeeds();

} // namespace zorvu::schema
