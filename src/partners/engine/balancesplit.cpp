/*
 * Turns a debit and a credit total into the two sides of a balance. The caller's rule is first
 * reduced to a tie, which decides only when both totals are of equal size; otherwise the larger
 * size takes the difference. No state is kept between calls.
 */
#include "balancesplit.h"

namespace zorvu::partners {

BalanceTie tieOf(BalanceRule rule)
{
    switch (rule) {
    case BalanceRule::BalanceConfirmation:
        return BalanceTie::CreditSide;
    case BalanceRule::OpenItemsList:
    case BalanceRule::IosStatement:
    case BalanceRule::PaymentReminder:
        return BalanceTie::PositiveSide;
    case BalanceRule::PartnerState:
    case BalanceRule::OpenItemsScreen:
    case BalanceRule::AnalyticCard:
    case BalanceRule::PaymentReminderSentence:
        break;
    }
    return BalanceTie::DebitSide;
}

std::optional<BalanceSides> SplitBalance(core::Money debit, core::Money credit, BalanceRule rule)
{
    // The range is symmetric, so the sizes themselves always fit.
    const core::Money debitSize = debit < core::Money() ? -debit : debit;
    const core::Money creditSize = credit < core::Money() ? -credit : credit;
    const BalanceTie tie = tieOf(rule);
    const bool tied = debitSize == creditSize;
    // Size picks the side, not sign: -80 against 30 puts -110 on the debit side. Under
    // PositiveSide, 50 against 50 sets both flags and each difference is 0.
    const bool debitSide = debitSize > creditSize ||
                           (tied && (tie == BalanceTie::DebitSide ||
                                     (tie == BalanceTie::PositiveSide && debit > core::Money())));
    const bool creditSide = creditSize > debitSize ||
                            (tied && (tie == BalanceTie::CreditSide ||
                                      (tie == BalanceTie::PositiveSide && credit > core::Money())));
    BalanceSides sides;
    if (debitSide) {
        // Opposite signs add up here, so two totals that fit can still give a difference that does
        // not.
        const std::optional<core::Money> d = core::Money::checkedSub(debit, credit);
        if (!d)
            return std::nullopt;
        sides.debit = *d;
    }
    if (creditSide) {
        const std::optional<core::Money> p = core::Money::checkedSub(credit, debit);
        if (!p)
            return std::nullopt;
        sides.credit = *p;
    }
    return sides;
}

} // namespace zorvu::partners
