#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The payroll module's tables that start empty: the employee groups (ODTGRU) and the
// compensation for not employing disabled persons (ODNZNI); what each employee is given
// (income types, contributions, tax allowances, allowances and deductions, loans: ODTPPD,
// ODTDPD, ODTOPD, ODTNPD, ODTKPD), the workplace data (ODDPPJ), the occupational health and
// annual leave records (ODHZZOZZNR, ODOEGO, each under a name the caller may give) and the
// working time (ODTRVD, ODORVD); the lines of a salary calculation (ODOPPD, ODODPD, ODODPDP,
// ODOUPD, ODONPD, ODOKPD), those of the service-contract, author-contract and scholarship
// calculations (ODUDPD, ODADPD, ODUNPD, ODANPD, ODSNPD) and the payment orders of all four
// (ODONZP, ODUNZP, ODANZP, ODSNZP).
std::vector<TableDefinition> payrollCalculationTableDefinitions();

} // namespace zorvu::schema
