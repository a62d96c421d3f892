#pragma once

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::ledger::sy_ufin {

// The receipts-and-expenditure book KPII<year> kept in step with the cash-basis VAT book: one
// book row per paid slot of a VAT-book row, the payment split into cash, bank, in kind, VAT and
// the part not counted, the invoice's posting lines scaled to the payment. Amounts are exact,
// rounded to cents half to even.
//
// Each operation shows and logs nothing and runs its writes under a transaction guard (a
// savepoint inside the caller's transaction); it stops at its first failed write and returns
// false, everything it wrote then undone. A set without a current row writes nothing (true).

// Rewrites the book rows of the VAT-book row `vatRow` (an updatable set of PDVK<year>) is on,
// reusing the existing ones in AUTOID order and deleting those left over; makes sure of the
// book table, sets PDVK_KPII to the row's reference (empty without a paid slot) and saves the
// VAT-book row. `flag` puts the payment less its VAT into KPII_I_N and KPII_I_U.
[[nodiscard]] bool UpdateReceiptsExpenditureBook(core::SyLibClsDataBase &db, int year,
                                                 core::Recordset &vatRow, bool flag);
// Deletes every book row of the VAT-book row `vatRow` is on; PDVK_KPII stays.
[[nodiscard]] bool DeleteReceiptsExpenditureBookRows(core::SyLibClsDataBase &db, int year,
                                                     core::Recordset &vatRow);
// Deletes the book rows of the ledger line (FPGP<year>) `ledgerLine` is on: from the additional
// book KPID<year> when its FPGP_KPI is "D", otherwise from KPII<year>. Makes sure of KPII<year>
// either way; a missing KPID<year> has nothing to delete (true).
[[nodiscard]] bool DeleteLedgerLineBookRows(core::SyLibClsDataBase &db, int year,
                                            core::Recordset &ledgerLine);

} // namespace zorvu::ledger::sy_ufin
