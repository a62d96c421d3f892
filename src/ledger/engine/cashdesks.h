#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>

#include <optional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger {

// Widths of the cash-desk and kind codes: every look-up pads a code with blanks to them.
inline constexpr int CashDeskCodeWidth = 3;
inline constexpr int ReceiptPaymentKindWidth = 3;

// The currency a new cash desk proposes: by the installation country (3 "EUR", 2 "KM"),
// otherwise "KN" up to business year 2022 and "EUR" from 2023, when the euro replaced the kuna.
QString proposedCashDeskCurrency(int country, int businessYear);

// A cash desk as the slip editor and the prints read it; texts without trailing blanks.
struct CashDeskRow
{
    QString code{};
    QString name{};
    int format = 0; // DFBL_FOR: 1 A4, 2 A5, 0 none
    QString currency{};
    QString account{};
};
// The desk of this code (padded to its width, bound), or nothing when there is none or the
// table cannot be read.
std::optional<CashDeskRow> lookUpCashDesk(core::SyLibClsDataBase &db, const QString &code);

// The cash-desk editor's check: the code must be given (blanks alone count as none).
core::Validation validateCashDesk(const QString &code);

// The kind editor's checks in order: the code, the description, and an account that is given
// must exist in the chart of accounts `chartTable` (an empty account is accepted). A failed
// read of the chart refuses with the database message.
core::Validation validateReceiptPaymentKind(core::SyLibClsDataBase &db, const QString &chartTable,
                                            const QString &code, const QString &description,
                                            const QString &account);

// Whether a slip of the year's slip table `slipTable` (PFBL<yyyy>) uses the kind. Fails only
// on a read that did not run.
core::Result<bool> receiptPaymentKindInUse(core::SyLibClsDataBase &db, const QString &slipTable,
                                           const QString &code);

} // namespace zorvu::ledger
