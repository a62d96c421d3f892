#pragma once

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger::sy_ufin {

// Whether the ledger FPGP<year> holds a line of an opening-balance document kind (FISP_TIP
// 0). Reads at most one row; any failure (a missing table among them) counts as false.
bool HasOpeningBalance(core::SyLibClsDataBase &db, int year);

} // namespace zorvu::ledger::sy_ufin
