#include "tradeworksets.h"

#include <ledger/engine/sy_tmprs.h>

namespace zorvu::trade {

// The ledger keeps the work sets of the module in one list; the trade calculations take
// theirs from there.

std::unique_ptr<core::Recordset> TmpRs905()
{
    return ledger::sy_tmprs::TmpRs905();
}

std::unique_ptr<core::Recordset> TmpRs906()
{
    return ledger::sy_tmprs::TmpRs906();
}

std::unique_ptr<core::Recordset> TmpRs921()
{
    return ledger::sy_tmprs::TmpRs921();
}

} // namespace zorvu::trade
