/*
 * Sums, lists, updates and deletes rows of a cash-slip table. readSlipTotals feeds every selected
 * row through SlipTotals::add, and balance works on the finished totals. slipListQuery opens
 * nothing: it returns text and values, and the recordset opened from them is what slipListSum,
 * setSlipStatus and deleteCurrentSlip take. Money sums go through checked arithmetic, so a sum out
 * of range comes back as a failure or nullopt.
 */
#include "cashslips.h"

#include "cashdesks.h"

#include <common/engine/datespan.h>

#include <core/engine/identifiers.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/transactionguard.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

const QString SlipReadFailure = u"Otvaranje baze podataka nije uspjelo!"_s;

core::Failure slipTableFailure(const QString &table)
{
    return core::Failure{SlipReadFailure, u"slip table name "_s + table};
}

} // namespace

std::optional<core::Money> SlipTotals::balance() const
{
    // Receipts 500, opening 100 and payments 150 give 600, then 450. If the first sum leaves the
    // range, the result is nullopt before payments are taken off.
    const std::optional<core::Money> in = core::Money::checkedAdd(receipts, openingBalances);
    return in ? core::Money::checkedSub(*in, payments) : std::nullopt;
}

bool SlipTotals::add(int kind, core::Money amount)
{
    core::Money *total = kind == int(SlipKind::Receipt)          ? &receipts
                         : kind == int(SlipKind::Payment)        ? &payments
                         : kind == int(SlipKind::OpeningBalance) ? &openingBalances
                                                                 : nullptr;
    // An unknown kind counts as success, so readSlipTotals goes on past such rows.
    if (!total)
        return true;
    // Summed into a local first, which keeps the old total intact when the result is refused.
    const std::optional<core::Money> sum = core::Money::checkedAdd(*total, amount);
    if (!sum)
        return false;
    *total = *sum;
    return true;
}

core::Result<SlipTotals> readSlipTotals(core::SyLibClsDataBase &db, const QString &slipTable,
                                        const QString &desk)
{
    // A table name cannot be a bound value; it is checked before it joins the statement text.
    if (!core::isValidTableName(slipTable))
        return slipTableFailure(slipTable);
    QString statement = u"SELECT PFBL_X, PFBL_IZN FROM "_s + slipTable;
    QVariantList values;
    if (!desk.trimmed().isEmpty()) {
        statement += u" WHERE PFBL_FBL = ?"_s;
        values << core::boundKey(desk, CashDeskCodeWidth);
    }
    core::Recordset rows;
    if (!rows.open(db, statement, values))
        return core::recordsetFailure(rows.lastError(), SlipReadFailure);
    SlipTotals totals;
    // An empty selection leaves zero totals. One overflow fails the whole read, so no partial
    // totals get out.
    for (bool more = rows.moveFirst(); more && !rows.isEOF(); more = rows.moveNext())
        if (!totals.add(rows.value(u"PFBL_X"_s).toInt(), rows.money(u"PFBL_IZN"_s)))
            return core::amountTooLarge(u"cash-desk totals of "_s + slipTable);
    return totals;
}

SlipListQuery slipListQuery(const QString &slipTable, SlipKind kind, const QString &desk,
                            const SlipPeriod &period, int year)
{
    SlipListQuery query;
    // Conditions and values must grow in step: the nth question mark takes the nth value.
    QStringList conditions{u"PFBL_X = ?"_s};
    query.values << int(kind);
    if (!desk.trimmed().isEmpty()) {
        conditions << u"PFBL_FBL = ?"_s;
        query.values << core::boundKey(desk, CashDeskCodeWidth);
    }
    if (period.span == SlipPeriod::Span::Day) {
        conditions << u"PFBL_DAT = ?"_s;
        query.values << period.day;
    } else if (period.span == SlipPeriod::Span::Month) {
        // The month must be 1 to 12 to form a valid date; April gives the 1st to the 30th, both
        // included.
        const QDate first(year, period.month, 1);
        conditions << u"PFBL_DAT >= ?"_s << u"PFBL_DAT <= ?"_s;
        query.values << first << QDate(year, period.month, common::sy_util::GetDaysInMonth(first));
    }
    query.statement = u"SELECT * FROM "_s + slipTable + u" WHERE "_s + conditions.join(u" AND "_s) +
                      u" ORDER BY PFBL_X,PFBL_FBL,PFBL_RBR"_s;
    return query;
}

std::optional<core::Money> slipListSum(const core::Recordset &list)
{
    // Without the column the index is negative, the loop does not run and the sum is zero.
    const int field = list.fieldIndex(u"PFBL_IZN"_s);
    core::Money sum;
    for (int row = 0; field >= 0 && row < list.recordCount(); ++row) {
        const QVariant value = list.valueAt(row, field);
        // A value of another type than Money, such as a null, counts as zero.
        const core::Money amount = value.metaType() == QMetaType::fromType<core::Money>()
                                       ? value.value<core::Money>()
                                       : core::Money();
        const std::optional<core::Money> next = core::Money::checkedAdd(sum, amount);
        if (!next)
            return std::nullopt;
        sum = *next;
    }
    return sum;
}

core::Status setSlipStatus(core::Recordset &list, const QList<core::Recordset::Bookmark> &marks,
                           int status)
{
    const auto write = [&list, status]() -> core::Status {
        if (!list.setValue(u"PFBL_STA"_s, status) || !list.update())
            return core::recordsetFailure(list.lastError(), u"Zapis nije moguće spremiti."_s);
        return {};
    };
    // Bookmark 0 means no current row: nothing is written and the call succeeds.
    if (marks.isEmpty())
        return list.bookmark() == 0 ? core::Status{} : write();
    const core::Recordset::Bookmark current = list.bookmark();
    core::Status result;
    for (const core::Recordset::Bookmark mark : marks) {
        // A mark that can no longer be reached is passed over and does not fail the call.
        if (!list.setBookmark(mark))
            continue;
        result = write();
        if (!result)
            break;
    }
    // Runs after a refused write too; rows stored before it keep the new status.
    if (current != 0)
        list.setBookmark(current);
    return result;
}

core::Status deleteCurrentSlip(core::SyLibClsDataBase &db, core::Recordset &list)
{
    // Begun before the delete, and it covers the delete only when the list was opened on this same
    // database.
    core::TransactionGuard guard(db.Connection());
    if (!guard.isActive())
        return core::Failure{u"Brisanje nije uspjelo!"_s, u"transaction could not begin"_s};
    if (!list.deleteRecord())
        return core::recordsetFailure(list.lastError(), u"Brisanje nije uspjelo!"_s);
    if (!guard.commit())
        return core::Failure{u"Brisanje nije uspjelo!"_s, u"commit failed"_s};
    return {};
}

} // namespace zorvu::ledger
