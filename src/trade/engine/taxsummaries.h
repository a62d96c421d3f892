#pragma once

#include "tradebasics.h"

#include <core/engine/money.h>
#include <core/engine/result.h>

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// A keyed table of a document's amounts, owned by the calling form. Rows and columns count
// from 1; cells hold text keys (QString), rates (float), amounts (Money) or a count (int).
// An array without rows is empty.
class SummaryArray
{
public:
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }
    bool isEmpty() const { return m_rows.empty(); }

    // An invalid value outside the array.
    QVariant value(int row, int column) const;
    // False outside the array.
    bool setValue(int row, int column, const QVariant &value);

    // The first row (from 1) whose cell in `column` equals `key` (text as passed, exact case;
    // numbers by value), or 0.
    int findRow(int column, const QVariant &key) const;
    // A new last row of empty cells, `columns` wide when the array has no column yet; its
    // number.
    int appendRow(int columns = 0);
    void appendColumn();
    // Rows ascending by the cell of `column` as text; rows that tie keep their order.
    void sortByColumnAsText(int column);

private:
    int m_columns = 0;
    std::vector<std::vector<QVariant>> m_rows;
};

// The add operations: the first addition of a key makes its row, a later one adds each amount
// to its column (the rate stays that of the first addition). An amount that would overflow
// is left out.

// Tax summary (group, rate, base, tax): a call with an empty group and base and tax 0 is
// ignored.
void AddToTaxSummary(SummaryArray &summary, const QString &taxGroup, float rate, core::Money base,
                     core::Money tax);
// Rate summary (rate, base, tax), keyed by the rate: rate, base and tax all 0 is ignored.
void AddToRateSummary(SummaryArray &summary, float rate, core::Money base, core::Money tax);
// Extended summary (key, rate, ten amounts): an empty key with amount 7 and 8 both 0 is
// ignored.
void AddToExtendedSummary(SummaryArray &summary, const QString &key, float rate,
                          const std::array<core::Money, 10> &amounts);
// Amount summary (key, amount); every call counts. The three names serve different summaries
// of one form.
void AddToAmountSummary1(SummaryArray &summary, const QString &key, core::Money amount);
void AddToAmountSummary2(SummaryArray &summary, const QString &key, core::Money amount);
void AddToAmountSummary3(SummaryArray &summary, const QString &key, core::Money amount);
// Two-amount summary (key, amount, amount); every call counts.
void AddToTwoAmountSummary(SummaryArray &summary, const QString &key, core::Money amount1,
                           core::Money amount2);
// Counted summary (key, number of additions, amount); every call counts.
void AddToCountedSummary(SummaryArray &summary, const QString &key, core::Money amount);

// Re-split of base and tax by the price mode, rows with rate r, base b, tax t:
// "V" (amounts without tax given): t = R2(b*r/100), b kept; any other mode (amounts with tax
// given): s = b + t, f = R4(r*100/(r+100)) (0 when r = -100), t = R2(s*f/100), b = R2(s-t).
// Rounding half to even. The tax summary rounds s to 2 places, the rate summary does not.
void ResplitTaxSummary(SummaryArray &summary, const QString &priceMode);
void ResplitRateSummary(SummaryArray &summary, const QString &priceMode);
// The same on a work set with TMP_STP, TMP_OSN and TMP_IZN, each row saved before the next is
// read. A row that cannot be written keeps its amounts and the others are still re-split; the
// first failed write is returned at the end.
core::Status ResplitTaxWorkTable(core::Recordset &workTable, const QString &priceMode);

// True when the tax (column 4) of any row of `first` differs from the row at the same place
// of `second`; a failure when `second` has fewer rows.
core::Result<bool> TaxSummariesDiffer(const SummaryArray &first, const SummaryArray &second);

// Puts each tax group's rounding difference d = R2(target tax - line tax) onto the first line
// of the group whose kind (_VP) is "R", "M", "G", "U", "S" or "V". Price mode "V": the tax and
// the value with tax move by d; otherwise the value with tax stays and the base moves by -d
// (through the discount amount on a line with a discount). A group without such a line keeps
// its difference. Rows of both summaries are matched by position; a failed write ends the
// run as a failure with the lines stored before left as they are.
core::Status AdjustDeliveryNoteLineTax(core::Recordset &lines, const SummaryArray &target,
                                       const SummaryArray &lineSummary, const QString &priceMode);
core::Status AdjustInvoiceLineTax(core::Recordset &lines, const SummaryArray &target,
                                  const SummaryArray &lineSummary, const QString &priceMode);
core::Status AdjustAuxDocumentLineTax(core::Recordset &lines, const SummaryArray &target,
                                      const SummaryArray &lineSummary, const QString &priceMode);
core::Status AdjustServiceOrderLineTax(core::Recordset &lines, const SummaryArray &target,
                                       const SummaryArray &lineSummary, const QString &priceMode);

// Replaces a tax summary by an e-invoice summary: column 5 gets the group's e-invoice tax
// category (DPOR_ERACUNHRTKN1, empty for a group not found or a failed look-up), rows sorted
// by category (ties in their order) and merged where category and rate are both equal
// (base and tax added, group of the first row kept). One category covers several rates, so
// rows of different rates stay apart. An empty summary becomes a new empty array.
void GroupTaxSummaryByEInvoiceCategory(core::SyLibClsDataBase &db, SummaryArray &summary);

} // namespace zorvu::trade
