#pragma once

#include "tabledefinition.h"

#include <vector>

namespace zorvu::schema {

// The tables the family's other modules keep in the company database beside this product's:
// the receipts-and-expenditure books and the turnover book (KPII, KPID, KPIIP, KPRO, per year),
// the service module's code lists, work-order attachments and documents (GSTS, GSTG, GSTT,
// GSST, DSTR, DRNA, DRNR, DRNS, DRNP; SETSPR, SETSIZ, SETZRN, SETPRN, SETZPN, SETPPN per
// year), the scale and silo module (VAGADVAG, VAGADCIJ, VAGADIST; VAGADODV, VAGAZOBR,
// VAGAPOBR, VAGAZOBS, VAGAPOBS per year; its goods VAGADART stand with the seeded code
// lists), the deposit documents (DEPOZDOK, DEPOPDOK), the production work orders (PRZZRNL,
// PRZPRNLS, PRZPRNLP, per year) and the construction sites (GRZRNL, GRPRNLM, GRPRNLR,
// GRPRNLO, GRPRNLP).
std::vector<TableDefinition> familyModuleTableDefinitions();

// The parts of that list, one source each.
std::vector<TableDefinition> craftBookAndServiceTableDefinitions();
std::vector<TableDefinition> scaleAndDepositTableDefinitions();
std::vector<TableDefinition> productionAndSiteTableDefinitions();

} // namespace zorvu::schema
