#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The payroll module's remaining report-form tables: the R-S form's page B (ODPORS<yyyy>),
// the INO-DOH form lines and the INO-DOH calculations (INODOHP, INODOHMOZ, INODOHMOP, per
// year), and the R-1, RAD-1G and M-PP1 forms under a fixed name a caller may replace.
std::vector<TableDefinition> payrollReportTableDefinitions();

} // namespace zorvu::schema
