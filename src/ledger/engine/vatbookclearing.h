#pragma once

#include <QString>

#include <cstdint>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger::sy_ufin {

// How a refilled slot's share code PDVK_UNO<nn> is set: the invoice rebuild keeps a code of 0
// or more (a negative or empty one becomes 0); the cash day's marks also set every code of an
// outgoing invoice to 0.
enum class VatShareCodes {
    KeepNonNegative,
    ZeroOnOutgoing,
};

// Taking payments out of the VAT book PDVK<year> again. Both operations show and log nothing,
// run under a transaction guard (a savepoint inside the caller's transaction) and return false
// at their first failed write, everything they wrote then undone. A year without a VAT book
// has nothing to clear (true).

// Empties, in every VAT-book row, each of the slots 1 to 12 whose reference points into the
// ledger document `kind`/`number` (its reference starts with LedgerDocumentPrefix), and sets
// PDVK_9UKI to the sum of the thirteen slots, to cents half to even. Slot 13 is left alone.
[[nodiscard]] bool ClearDocumentPaymentsInVatBook(core::SyLibClsDataBase &db, int year,
                                                  const QString &kind, qint64 number);
// Rebuilds the slots 1 to 12 of the invoice `invoice` of partner `partner` from its payment
// lines in FPGP<year>: posting kind 1 or 3 means the incoming-invoice book and its debits of
// kind 3, any other the outgoing-invoice book and its credits of kind 4. Of several VAT-book
// rows of the invoice the first by document kind, number and position is rebuilt. The lines
// fill the slots by date, then document number and position; PDVK_9UKI becomes slot 13 plus
// their sum. Then the receipts-and-expenditure book (DcfgPdvAkpii 1) and the turnover book
// (ScfgFinirafinkpr 1) follow the row.
[[nodiscard]] bool
ClearInvoicePaymentsInVatBook(core::SyLibClsDataBase &db, int year, const QString &partner,
                              const QString &invoice, std::int16_t postingKind,
                              VatShareCodes shareCodes = VatShareCodes::KeepNonNegative);

} // namespace zorvu::ledger::sy_ufin
