#pragma once

#include <core/engine/money.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::ledger {

// Slip kinds of PFBL<yyyy> (PFBL_X).
enum class SlipKind { Receipt = 1, Payment = 2, OpeningBalance = 3 };

// The year totals of a cash desk (or of every desk) by kind; the balance is receipts plus
// opening balances less payments. Sums are exact.
struct SlipTotals
{
    core::Money receipts{};
    core::Money payments{};
    core::Money openingBalances{};

    // The balance; nullopt when it leaves the money range.
    std::optional<core::Money> balance() const;
    // Adds `amount` (negative to take it away) to the total of `kind`; another kind changes
    // nothing. False, with the totals unchanged, when the total would leave the range.
    bool add(int kind, core::Money amount);
};

// Reads the totals of the business year's slips `slipTable` of `desk` (blank-padded code;
// empty: every desk). Rows of another kind add nothing.
core::Result<SlipTotals> readSlipTotals(core::SyLibClsDataBase &db, const QString &slipTable,
                                        const QString &desk);

// The period filter's choices: every slip, the slips of one day, or of one month of the year.
struct SlipPeriod
{
    enum class Span { All, Day, Month };
    Span span = Span::All;
    QDate day{};   // Span::Day
    int month = 0; // Span::Month, 1 to 12
};

// A list statement with its bound values.
struct SlipListQuery
{
    QString statement{};
    QVariantList values{};
};

// The register's list of one kind: the slips of `desk` (empty: every desk) in the period, in
// kind, desk and number order. A month runs from its first to its last day of `year`
// (February to the 29th in a leap year). Every value is bound.
SlipListQuery slipListQuery(const QString &slipTable, SlipKind kind, const QString &desk,
                            const SlipPeriod &period, int year);

// The sum of PFBL_IZN over the rows of the list (in its filter); nullopt when it leaves the
// money range.
std::optional<core::Money> slipListSum(const core::Recordset &list);

// Sets PFBL_STA of each marked row (by bookmark), or of the current row when none is marked,
// and stores each at once; the list stays on its current row. Stops at the first refused row.
core::Status setSlipStatus(core::Recordset &list, const QList<core::Recordset::Bookmark> &marks,
                           int status);

// Deletes the list's current slip in one transaction on the company connection.
core::Status deleteCurrentSlip(core::SyLibClsDataBase &db, core::Recordset &list);

} // namespace zorvu::ledger
