#pragma once

#include <core/engine/recordset.h>

#include <memory>

// Work recordsets of code lists that have no table: in-memory sets with the field names the
// picker's layout and the code checks expect, text fields of fixed sizes, filled with the
// list's rows, sorted by the code field and standing on the first row. Each call builds a new
// set the caller owns. On a failure the builder writes it to the error log under its own name
// and the module "sy_tmprs", shows it to the user and returns no set.
namespace zorvu::codelists::sy_tmprs {

// Intrastat: code and name cut from the built-in lists at the lists' fixed positions; the
// nature of transaction follows the working year.
std::unique_ptr<core::Recordset> TmpRsISTORO();
std::unique_ptr<core::Recordset> TmpRsISVROB();
std::unique_ptr<core::Recordset> TmpRsISVRPO();
std::unique_ptr<core::Recordset> TmpRsISVRIS();
std::unique_ptr<core::Recordset> TmpRsISMJIS();
std::unique_ptr<core::Recordset> TmpRsISVRPR();
std::unique_ptr<core::Recordset> TmpRsISZEEU();
std::unique_ptr<core::Recordset> TmpRsISZEWE();
// JOPPD page B, fields 7.1, 7.2, 8 and 9; 7.2 has other codes from working year 2024 on (the
// year as it is when the set is built; a year that is no number counts as 0).
std::unique_ptr<core::Recordset> TmpRsJOPPDT71();
std::unique_ptr<core::Recordset> TmpRsJOPPDT72();
std::unique_ptr<core::Recordset> TmpRsJOPPDT8();
std::unique_ptr<core::Recordset> TmpRsJOPPDT9();
// Payment orders: an empty row, then each payment purpose whole (code " - " name).
std::unique_ptr<core::Recordset> TmpRsNZPNAMPLA();
// Payment orders: an empty row, then one row per row of the company's country table DZEM,
// the code blank-padded to 3, " - " and the first 20 characters of the name. Reads the
// company connection; a table without rows is no failure.
std::unique_ptr<core::Recordset> TmpRsNZPDZEM();

} // namespace zorvu::codelists::sy_tmprs
