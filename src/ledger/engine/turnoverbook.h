#pragma once

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::ledger::sy_ufin {

// The turnover book KPRO<year>: one row per paid slot of an outgoing-invoice VAT-book row, the
// money received in cash or otherwise, found by the row's turnover reference. A row of the
// incoming-invoice book, or a year without the book table, writes nothing (true). Shows and
// logs nothing; runs under a transaction guard (a savepoint inside the caller's transaction)
// and returns false at its first failed write, everything it wrote then undone.

// Rewrites the book rows of the VAT-book row `vatRow` is on, reusing the existing ones by date
// and then AUTOID and deleting those left over. The VAT-book row is only read.
[[nodiscard]] bool UpdateTurnoverBook(core::SyLibClsDataBase &db, int year,
                                      const core::Recordset &vatRow);
// Deletes the book rows of the VAT-book row `vatRow` is on.
[[nodiscard]] bool DeleteTurnoverBookRows(core::SyLibClsDataBase &db, int year,
                                          const core::Recordset &vatRow);

} // namespace zorvu::ledger::sy_ufin
