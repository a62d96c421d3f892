/*
 * Fetches a partner's open items from the ledger calculation and adds up their amounts. The
 * calculation fills a work set, which is read row by row into plain structs, so the returned items
 * no longer depend on the set. The sums are a separate step: the caller passes each item to add()
 * and has to check its result.
 */
#include "statementitems.h"

#include <ledger/engine/openitems.h>

#include <core/engine/recordset.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

std::vector<StatementItem> readStatementItems(core::Recordset &set, bool foreign)
{
    std::vector<StatementItem> items;
    for (bool more = set.moveFirst(); more && !set.isEOF(); more = set.moveNext()) {
        StatementItem item;
        item.postingKind = set.value(u"FOST_VPR"_s).toInt();
        item.kind = set.text(u"FOST_ISP"_s);
        item.number = set.value(u"FOST_RBR"_s);
        item.date = set.value(u"FOST_DAT"_s).toDate();
        item.invoice = set.text(u"FOST_RAC"_s);
        item.due = set.value(u"FOST_VAL"_s).toDate();
        item.debit = set.money(u"FOST_DUG"_s);
        item.credit = set.money(u"FOST_POT"_s);
        item.foreignDebit = set.money(u"FOST_DDUG"_s);
        item.foreignCredit = set.money(u"FOST_DPOT"_s);
        item.currency = set.text(u"FOST_DVAL"_s);
        // A row is dropped only when both foreign amounts are zero; one with a foreign debit of 0
        // and a foreign credit of 50 stays. Amounts in the home currency play no part.
        if (foreign && item.foreignDebit.isZero() && item.foreignCredit.isZero())
            continue;
        items.push_back(std::move(item));
    }
    return items;
}

core::Result<std::vector<StatementItem>>
statementItemsOf(core::SyLibClsDataBase &db, const ledger::OpenItemsSettings &settings,
                 const QString &partner, const QString &account, const QDate &asOf, int itemMode,
                 int openingOption, bool foreign, const QString &run)
{
    // Owned here and filled by the calculation; it is dereferenced only after success and freed on
    // return, once the items are copied out.
    std::unique_ptr<core::Recordset> set;
    if (const core::Status done =
            ledger::sy_ufin::openItemsInto(set, db, settings, partner,
                                           {.account = account,
                                            .toDate = asOf,
                                            .itemMode = std::int16_t(itemMode),
                                            .openingBalanceMode = std::int16_t(openingOption)},
                                           run);
        !done)
        return done.failure();
    return readStatementItems(*set, foreign);
}

bool StatementSums::add(const StatementItem &item)
{
    // All four sums are worked out before any is stored. If only the last one overflowed after the
    // others had been assigned, the totals would hold part of an item.
    const auto d = core::Money::checkedAdd(debit, item.debit);
    const auto p = core::Money::checkedAdd(credit, item.credit);
    const auto fd = core::Money::checkedAdd(foreignDebit, item.foreignDebit);
    const auto fp = core::Money::checkedAdd(foreignCredit, item.foreignCredit);
    if (!d || !p || !fd || !fp)
        return false;
    debit = *d;
    credit = *p;
    foreignDebit = *fd;
    foreignCredit = *fp;
    return true;
}

} // namespace zorvu::partners
