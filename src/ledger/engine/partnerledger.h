#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QString>

#include <functional>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger {

// A partner's ledger state as PART keeps it: opening balance, turnover and balance, each
// debit and credit.
struct PartnerLedgerState
{
    core::Money openingDebit, openingCredit;   // PART_PSDUG, PART_PSPOT
    core::Money turnoverDebit, turnoverCredit; // PART_DUG, PART_POT
    core::Money balanceDebit, balanceCredit;   // PART_SDUG, PART_SPOT
    bool operator==(const PartnerLedgerState &) const = default;
};

// The two balances of a debit total and a credit total: the larger side keeps the difference,
// the other is 0 (equal totals give 0 on both). Nullopt when the difference does not fit.
struct Balance
{
    core::Money debit, credit;
};
std::optional<Balance> balanceOf(core::Money debit, core::Money credit);

// Computes every partner's ledger state from the analytic lines (FKON<suffix>.FKON_ANA = 1)
// of FPGP<year> and, when that year holds no opening-balance document, of FPGP<year - 1>,
// and writes it to PART: the six fields of every partner are zeroed first; the year before
// gives its totals as opening and its balances, the working year adds its "PS" lines to the
// opening, the rest as turnover, and its balances to those of the year before. A year
// before without a ledger table counts as no lines. Runs in one transaction: on a failure
// nothing is written. `progress` hears the share of the current year's lines read (0-100).
core::Status ComputePartnerLedgerStates(core::SyLibClsDataBase &db, int year,
                                        const QString &chartSuffix,
                                        const std::function<void(int)> &progress = {});

// Whether FPGP<year> holds a line of `partner` on an analytic account of FKON<suffix>.
core::Result<bool> PartnerHasAnalyticLines(core::SyLibClsDataBase &db, int year,
                                           const QString &chartSuffix, const QString &partner);

} // namespace zorvu::ledger
