#pragma once

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QDate>
#include <QString>
#include <QVariant>

#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::ledger {
struct OpenItemsSettings;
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

// The open items of `partner` on `account` up to `asOf` (every kind; `itemMode` 2 only the
// due ones), read as readStatementItems reads them. A calculation that fails fails here with
// its own Croatian text, unlogged and unshown, the detail naming `run`, partner and account:
// the run that asked reports it once.
core::Result<std::vector<StatementItem>>
statementItemsOf(core::SyLibClsDataBase &db, const ledger::OpenItemsSettings &settings,
                 const QString &partner, const QString &account, const QDate &asOf, int itemMode,
                 int openingOption, bool foreign, const QString &run);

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
