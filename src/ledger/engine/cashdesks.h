#pragma once

#include <core/engine/fieldproblem.h>
#include <core/engine/result.h>

#include <QString>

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
