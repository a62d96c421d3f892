#pragma once

#include "sy_table_init.h"

#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::schema {

// The payroll and asset master-data seeds. They handle no errors of their own: the first
// error ends the seed and comes back (nothing when it ran to its end), so the table
// definition that made the table ends through its error path.

// ODTOPC: the one row "000" "NEMA OPĆINE" (no municipality), user "admin".
std::optional<TableError> SeedMunicipalities(core::SyLibClsDataBase &db);
// ODTJED and TOSJ: a copy of every business unit of PJED, in the order the engine reads
// them, once PJED is made sure of (no rows when it cannot be); every value is cut to the
// width of its field, so a long street, postal code or place no longer stops the copy.
std::optional<TableError> SeedPayrollUnits(core::SyLibClsDataBase &db);
std::optional<TableError> SeedAssetUnits(core::SyLibClsDataBase &db);

// The seeds above by name, as the table definitions run them.
ReportingSeedList payrollUnitSeeds();

// The settings a seed makes sure of a table it needs with: the running process's, with the
// existence switch on, since the definition that runs the seed has just made its own table.
TableRunSettings seedDependencySettings();

} // namespace zorvu::schema
