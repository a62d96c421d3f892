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
// GRPRNLO, GRPRNLP), the medicine verification (TOLMIRAINDEV, TOLMIRALOG), the office
// registers (COMMZUG, COMMPUG, COMMLOG, COMMPTT), milling and daily production (MLJERCPT,
// DNPRRCPT; MLJEPROM, DNPRPROM per year), the e-documents (EDOK, EDOKADD; the reported
// batches EFISZRAC, EFISPRAC, EIZVZNAP, EIZVPNAP, EIZVZODB, EIZVPODB, EIZVZIBR, EIZVPIBR per
// year) and Intrastat (ISZOBR, ISPOBR, ISZDOK, ISPDOK, ISCMR, ISKN per year; its code lists
// ISNOME and ISJMJE stand with the seeded code lists).
std::vector<TableDefinition> familyModuleTableDefinitions();

// The parts of that list, one source each.
std::vector<TableDefinition> craftBookAndServiceTableDefinitions();
std::vector<TableDefinition> scaleAndDepositTableDefinitions();
std::vector<TableDefinition> productionAndSiteTableDefinitions();
std::vector<TableDefinition> officeMillingAndMedicineTableDefinitions();
std::vector<TableDefinition> eDocumentTableDefinitions();
std::vector<TableDefinition> intrastatTableDefinitions();

} // namespace zorvu::schema
