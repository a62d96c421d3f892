#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The tables of the family's payroll module that travel orders and the JOPPD form reach:
// the payroll work units (ODTJED), the municipalities with their tax rates (ODTOPC), the
// income tax and surtax per municipality (ODTPOR, ODTPRZ), the payment-order templates
// (ODTNZP), the employees and other persons (ODTDJE, ODTOSO), the calculation headers of
// salaries, service and author contracts and scholarships (ODOPAR, ODUPAR, ODAPAR, ODSPAR)
// with their calculations per person (ODODJE, ODUDJE, ODADJE, ODSDJE),
// the R-S form's page A of each year (ODZORS<yyyy>, read for payment references) and the
// fixed-asset module's copy of the business units (TOSJ).
std::vector<TableDefinition> payrollTableDefinitions();

// The payee block of a tax, surtax or contribution that pays by a payment-order template, as
// the code tables keep it after their prefix: the template's code (NZP), the payee's name,
// address, house number, place, postal code, country, account, IBAN and model, the first
// block of the reference, purpose code, description and the two posting accounts.
const std::vector<FieldEntry> &payrollPayeeFields();

} // namespace zorvu::schema
