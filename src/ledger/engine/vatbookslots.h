#pragma once

#include <core/engine/money.h>

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::ledger {

// A cash-basis VAT-book row (PDVK<yyyy>) holds up to thirteen payments of its invoice, each in
// a slot of four fields (PDVK_9<nn>D, I, N, V) with its share code PDVK_UNO<nn>. The daily
// posting and the invoice rebuild write slots 1 to 12 only; slot 13 is kept by hand and always
// counts in the total PDVK_9UKI.
inline constexpr int VatBookSlotCount = 13;
inline constexpr int VatBookRebuiltSlots = 12;

// Book kinds of PDVK_X.
inline constexpr int IncomingInvoiceBook = 1;
inline constexpr int OutgoingInvoiceBook = 2;

struct VatBookSlot
{
    QDateTime date; // invalid: no date
    core::Money amount;
    std::int16_t method = -1;               // the paying line's FPGP_VPL, 1 cash
    QString reference = QStringLiteral(""); // the paying ledger line: LedgerLineReference
    // The share code of the slot's expenditure; null when the field is empty.
    QVariant shareCode;

    bool isPaid() const { return !amount.isZero(); }
};

// The field of slot `slot` (1 to 13): `part` 'D', 'I', 'N' or 'V' gives PDVK_9<nn><part>.
QString vatSlotField(int slot, char part);
// PDVK_UNO<nn> of slot `slot`.
QString vatSlotShareField(int slot);

// The slot as the current row of `vatRow` holds it; an empty amount reads as 0, an empty method
// as -1.
VatBookSlot readVatSlot(const core::Recordset &vatRow, int slot);
// Writes date, amount, method and reference of the slot into the pending edit of `vatRow` (the
// share code is left alone). False, with the recordset's lastError(), when a value was refused.
[[nodiscard]] bool writeVatSlot(core::Recordset &vatRow, int slot, const VatBookSlot &value);
// The empty slot: no date, amount 0, method -1, empty reference.
[[nodiscard]] bool clearVatSlot(core::Recordset &vatRow, int slot);
// The sum of the thirteen slot amounts of the current row; nullopt when it does not fit.
std::optional<core::Money> vatSlotTotal(const core::Recordset &vatRow);

// A document number as the books write it: plain digits, 0 as empty text.
QString bookNumberText(qint64 number);
// The reference by which a slot names its ledger line: kind trimmed, "/", number, "/",
// position (BLA/45/2; a number 0 is left empty).
QString LedgerLineReference(const QString &kind, qint64 number, qint64 position);
// The start every reference into one ledger document shares: BLA/45/.
QString LedgerDocumentPrefix(const QString &kind, qint64 number);
// The reference of a VAT-book row written into its receipts-and-expenditure book rows and
// PDVK_KPII: kind without trailing blanks, number, position, 0 as empty text (ABC/123/).
QString VatBookReference(const QString &kind, qint64 number, qint64 position);
// The reference of a VAT-book row in the turnover book: kind trimmed, 0 as "0" (ABC/123/0).
QString TurnoverReference(const QString &kind, qint64 number, qint64 position);

} // namespace zorvu::ledger
