#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The VAT tables of a year: the book of incoming and outgoing invoices (PDVK), the return
// with its period rows (PDVO), the PDV-S and ZP forms (ZPZO, ZPPO), the PPO form (PPOZ,
// PPOP), the SR and P-PPI forms with their first row (EOSR, PPPI), and the statements on
// dispatch to another member state (RMOBROPD, one table per database).
std::vector<TableDefinition> vatTableDefinitions();

} // namespace zorvu::schema
