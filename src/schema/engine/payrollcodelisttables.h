#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The payroll module's code lists that come with built-in rows: the income types (ODTPRI),
// the contributions with the payee data of their payment orders (ODTDOP), the personal tax
// allowances (ODTOLA), the allowances and deductions (ODTNIO), the kinds of calculation,
// obligor, insurance basis and service period of the contribution report (ODVOBR, ODVOBV,
// ODVOSI, ODVSTA) and the working-time codes (ODSRVD). Each is seeded when its table is made.
std::vector<TableDefinition> payrollCodeListTableDefinitions();

} // namespace zorvu::schema
