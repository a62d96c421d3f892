#pragma once

#include <core/engine/recordset.h>

#include <memory>

// The in-memory work sets of the ledger and of the stock calculations: each call declares a
// new set with its fields in order, not yet opened (the caller opens it empty with
// openInMemory). No database is read and no state kept. On a failure the builder writes it to
// the error log under its own name and the module "sy_tmprs", shows it to the user and
// returns no set.
namespace zorvu::ledger::sy_tmprs {

// Open items of a partner on an account (FOST_...), the set OtvoreneStavke1 fills.
std::unique_ptr<core::Recordset> TmpRs901();
// Trial balance per account and analytic code (BBIL_...).
std::unique_ptr<core::Recordset> TmpRs902();
// Partner balances per account (SPAR_...).
std::unique_ptr<core::Recordset> TmpRs903();
// Lines of an annual financial statement (GFI_...).
std::unique_ptr<core::Recordset> TmpRs904();
// Open quantities per receipt transaction (ROST_...).
std::unique_ptr<core::Recordset> TmpRs905();
// Open quantities per batch (LOST_...).
std::unique_ptr<core::Recordset> TmpRs906();
// Stock per value of an article attribute (ROAT_...).
std::unique_ptr<core::Recordset> TmpRs921();

} // namespace zorvu::ledger::sy_tmprs
