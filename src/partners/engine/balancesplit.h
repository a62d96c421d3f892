#pragma once

#include <core/engine/money.h>

#include <optional>

namespace zorvu::partners {

// A balance written as two sides: the debit side holds debit less credit, the credit side
// credit less debit, and the side that does not hold the difference is 0. Totals of equal size
// are the one case the partner windows and prints treat differently, so each caller names its
// rule rather than its tie.
enum class BalanceRule {
    PartnerState,            // the partner state window's balances per account
    OpenItemsScreen,         // the footers of a partner's open items on screen
    OpenItemsList,           // the open-items list's subtotals, totals and workbook rows
    AnalyticCard,            // the partner analytic card's footers
    IosStatement,            // the IOS statement's "SALDO" row
    BalanceConfirmation,     // the amount of a balance-confirmation line for auditors
    PaymentReminder,         // the payment reminder's "SALDO" row
    PaymentReminderSentence, // which closing sentence a reminder prints (debt or claim)
};

// Which side takes the difference when |debit| equals |credit|. Equal totals give 0 on both
// sides under every rule; the rules differ where the totals are of equal size and opposite
// sign (a reversal as large as the amounts): the debit side, the credit side, or the side on
// which the difference is positive. A balance is never shown on both sides at once: 50
// against -50 is a debit balance of 100, not also a credit balance of -100.
enum class BalanceTie { DebitSide, CreditSide, PositiveSide };

struct BalanceSides
{
    core::Money debit{};
    core::Money credit{};

    auto operator<=>(const BalanceSides &) const = default;
};

// The tie of a rule: DebitSide for the state window, the open-items screen, the analytic card
// and the reminder's sentence; CreditSide for the balance confirmation (whose one amount is
// the side that is not 0, or 0); PositiveSide for the open-items list, the IOS statement and
// the reminder's "SALDO" row.
BalanceTie tieOf(BalanceRule rule);

// The two sides of the balance of `debit` and `credit` under `rule`: the debit side D - P
// where |D| is larger (or the tie gives it the debit side), else 0; the credit side P - D
// likewise. Exact; nothing when a difference does not fit an amount.
std::optional<BalanceSides> SplitBalance(core::Money debit, core::Money credit, BalanceRule rule);

} // namespace zorvu::partners
