#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The payroll module's per-year report-form tables that come with their periods: the ID form
// in four variants (ODOBID, ODOBIDIR, ODOBIDPP, ODOBIDVR), IDD, IPP, IPP-1 and SPL, one row
// per month, and the INO-DOH form header (INODOHZ), one row per business year.
std::vector<TableDefinition> payrollFormTableDefinitions();

} // namespace zorvu::schema
