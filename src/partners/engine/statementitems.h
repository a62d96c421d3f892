#pragma once

#include <core/engine/money.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace zorvu::core {
class Recordset;
}

// The open items a partner's statement or reminder prints, as the open-items work set holds
// them, and their four sums.
namespace zorvu::partners {

struct StatementItem
{
    int postingKind = 0; // FOST_VPR: 1 and 2 invoices, 3 and 4 payments
    QString kind{};      // FOST_ISP
    QVariant number{};   // FOST_RBR
    QDate date{};
    QString invoice{};
    QDate due{};
    core::Money debit{};
    core::Money credit{};
    core::Money foreignDebit{};
    core::Money foreignCredit{};
    QString currency{};

    bool isPayment() const { return postingKind == 3 || postingKind == 4; }
};

// The work set's items in its order; with `foreign` those without a foreign amount left out.
std::vector<StatementItem> readStatementItems(core::Recordset &set, bool foreign);

struct StatementSums
{
    core::Money debit{};
    core::Money credit{};
    core::Money foreignDebit{};
    core::Money foreignCredit{};

    // Adds the item's four amounts; false, nothing changed, when a sum would not fit.
    [[nodiscard]] bool add(const StatementItem &item);
};

} // namespace zorvu::partners
