#pragma once

#include <core/engine/recordset.h>

#include <memory>

// The in-memory work sets the trade calculations fill: each call declares a new set, not yet
// opened (the caller opens it empty with openInMemory). On a failure the builder writes it to
// the error log under its own name and the module "sy_tmprs", shows it to the user and
// returns no set.
namespace zorvu::trade {

// Open quantities per receipt transaction (ROST_...).
std::unique_ptr<core::Recordset> TmpRs905();
// Open quantities per batch (LOST_...).
std::unique_ptr<core::Recordset> TmpRs906();
// Stock per value of an article attribute (ROAT_...).
std::unique_ptr<core::Recordset> TmpRs921();

} // namespace zorvu::trade
