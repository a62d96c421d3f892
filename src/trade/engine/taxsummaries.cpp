/*
 * Builds tax and amount summaries as small one-based grids, recalculates their split into base and
 * tax, and carries rounding differences back to document lines. The adding functions share one
 * step that finds a row by its first column and either creates it or adds to it. Re-splitting
 * works on a finished summary or on a work table through the same arithmetic. The line adjustment
 * compares two summaries row by row, so both must list the same tax groups in the same order.
 * Amounts that don't fit leave the summary cell unchanged, whereas line adjustment reports a
 * failure.
 */
#include "taxsummaries.h"

#include <core/engine/recordset.h>
#include <core/engine/sylibclsdatabase.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::trade {

// Rows and columns count from 1. A position outside the grid gives an invalid QVariant, which
// summaryMoney reads as 0.
QVariant SummaryArray::value(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > m_columns)
        return {};
    return m_rows[std::size_t(row - 1)][std::size_t(column - 1)];
}

// Writing does not enlarge the grid: a cell outside it is refused with false, so the row has to be
// appended first.
bool SummaryArray::setValue(int row, int column, const QVariant &value)
{
    if (row < 1 || row > rowCount() || column < 1 || column > m_columns)
        return false;
    m_rows[std::size_t(row - 1)][std::size_t(column - 1)] = value;
    return true;
}

namespace {

// Text matches text alone, so the key "1" does not find a cell holding the number 1. Other values
// are compared as amounts when either side is Money, otherwise as doubles.
bool summaryCellEquals(const QVariant &cell, const QVariant &key)
{
    if (cell.metaType().id() == QMetaType::QString || key.metaType().id() == QMetaType::QString)
        return cell.metaType() == key.metaType() && cell.toString() == key.toString();
    if (cell.metaType() == QMetaType::fromType<Money>() ||
        key.metaType() == QMetaType::fromType<Money>())
        return cell.value<Money>() == key.value<Money>();
    // Without the validity checks an unset cell would read as 0 and match a rate of 0.
    return cell.isValid() && key.isValid() && cell.toDouble() == key.toDouble();
}

} // namespace

// Gives the first matching row, or 0 when there is none or the column is outside the grid; 0 is
// free for this because rows start at 1.
int SummaryArray::findRow(int column, const QVariant &key) const
{
    if (column < 1 || column > m_columns)
        return 0;
    for (int row = 1; row <= rowCount(); ++row)
        if (summaryCellEquals(m_rows[std::size_t(row - 1)][std::size_t(column - 1)], key))
            return row;
    return 0;
}

// The first row fixes the width of the grid; on later calls `columns` is ignored. The return value
// is the number of the new row.
int SummaryArray::appendRow(int columns)
{
    if (m_columns == 0)
        m_columns = std::max(columns, 0);
    m_rows.emplace_back(std::size_t(m_columns));
    return rowCount();
}

// Existing rows must grow together with `m_columns`, because value() and setValue() check a column
// against that one number and then index the row directly.
void SummaryArray::appendColumn()
{
    ++m_columns;
    for (auto &row : m_rows)
        row.emplace_back();
}

// The order is that of text, so "10" comes before "9". Rows with equal text keep their order.
void SummaryArray::sortByColumnAsText(int column)
{
    if (column < 1 || column > m_columns)
        return;
    const std::size_t c = std::size_t(column - 1);
    std::stable_sort(m_rows.begin(), m_rows.end(), [c](const auto &a, const auto &b) {
        return a[c].toString() < b[c].toString();
    });
}

namespace {

// A cell of another type, a plain number included, counts as 0 and is not converted.
Money summaryMoney(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>() : Money();
}

// The add step the six summaries share: `keyCells` fill a new row from column 1 and `amounts`
// follow them; a found row keeps its key cells and adds each amount. A counted summary puts
// its count right after the key.
void addToSummary(SummaryArray &summary, int columns, std::initializer_list<QVariant> keyCells,
                  std::initializer_list<Money> amounts, bool counted = false)
{
    int row = summary.findRow(1, *keyCells.begin());
    // With a key and a rate the amounts start in column 3. With one key and a count, the count is
    // in column 2 and the amounts again start in column 3.
    const int firstAmount = int(keyCells.size()) + (counted ? 1 : 0) + 1;
    if (row == 0) {
        row = summary.appendRow(columns);
        int column = 1;
        for (const QVariant &cell : keyCells)
            (void)summary.setValue(row, column++, cell);
        if (counted)
            (void)summary.setValue(row, column, 1);
        column = firstAmount;
        for (Money amount : amounts)
            (void)summary.setValue(row, column++, QVariant::fromValue(amount));
        return;
    }
    if (counted) {
        const int countColumn = firstAmount - 1;
        (void)summary.setValue(row, countColumn, summary.value(row, countColumn).toInt() + 1);
    }
    int column = firstAmount;
    for (Money amount : amounts) {
        // A sum that doesn't fit leaves the old total in the cell. The column moves on regardless,
        // so the following amounts still land in their own columns.
        if (const auto sum = Money::checkedAdd(summaryMoney(summary.value(row, column)), amount))
            (void)summary.setValue(row, column, QVariant::fromValue(*sum));
        ++column;
    }
}

} // namespace

// Columns are tax group, rate, base and tax; the comparison and adjustment functions rely on the
// tax being in column 4. A named group gets its row even when both amounts are 0.
void AddToTaxSummary(SummaryArray &summary, const QString &taxGroup, float rate, Money base,
                     Money tax)
{
    if (taxGroup.isEmpty() && base.isZero() && tax.isZero())
        return;
    addToSummary(summary, 4, {taxGroup, rate}, {base, tax});
}

// The rate itself is the key. Rate 0 with a base still gets a row, so untaxed amounts are kept.
void AddToRateSummary(SummaryArray &summary, float rate, Money base, Money tax)
{
    if (rate == 0.0f && base.isZero() && tax.isZero())
        return;
    addToSummary(summary, 3, {rate}, {base, tax});
}

// Key and rate come first, so a[n] lands in column n + 3. For an entry without a key, a[6] and
// a[7] decide whether it is added.
void AddToExtendedSummary(SummaryArray &summary, const QString &key, float rate,
                          const std::array<Money, 10> &a)
{
    if (key.isEmpty() && a[6].isZero() && a[7].isZero())
        return;
    addToSummary(summary, 12, {key, rate},
                 {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
}

// Nothing is filtered here: an empty key collects its amounts in a row of its own, and a zero
// amount also creates one.
void AddToAmountSummary1(SummaryArray &summary, const QString &key, Money amount)
{
    addToSummary(summary, 2, {key}, {amount});
}

void AddToAmountSummary2(SummaryArray &summary, const QString &key, Money amount)
{
    AddToAmountSummary1(summary, key, amount);
}

void AddToAmountSummary3(SummaryArray &summary, const QString &key, Money amount)
{
    AddToAmountSummary1(summary, key, amount);
}

void AddToTwoAmountSummary(SummaryArray &summary, const QString &key, Money amount1, Money amount2)
{
    addToSummary(summary, 3, {key}, {amount1, amount2});
}

// Columns are key, number of entries and sum; the count rises with each call, whatever the amount.
void AddToCountedSummary(SummaryArray &summary, const QString &key, Money amount)
{
    addToSummary(summary, 3, {key}, {amount}, true);
}

namespace {

struct BaseAndTax
{
    Money base;
    Money tax;
};

// One re-split; nullopt when a value does not fit, which leaves the row as it was.
std::optional<BaseAndTax> resplitAmounts(const Decimal &rate, Money base, Money tax,
                                         const QString &priceMode, bool roundTotal)
{
    const Decimal hundred = Decimal::fromInt(100);
    // Under "V" the base is fixed and the tax follows from it: 200.00 at 25 gives 50.00.
    if (priceMode == u"V"_s) {
        const auto product = Decimal::checkedMul(base.toDecimal(), rate);
        if (!product)
            return std::nullopt;
        const auto t =
            Money::fromDecimal(Decimal::divide(*product, hundred, 2).value_or(Decimal()));
        if (!t)
            return std::nullopt;
        return BaseAndTax{base, *t};
    }
    // In the other modes the total with tax is fixed and the tax is taken out of it. At rate 13
    // the share is 1300 / 113 = 11.5044 percent, so a total of 113.00 splits into tax 13.00 and
    // base 100.00.
    auto total = Decimal::checkedAdd(base.toDecimal(), tax.toDecimal());
    if (!total)
        return std::nullopt;
    if (roundTotal)
        total = roundTo(*total, 2);
    Decimal share;
    // A rate of -100 would divide by zero; the share then stays 0 and the whole total becomes
    // base.
    if (const Decimal divisor = rate + hundred; !divisor.isZero()) {
        const auto f = Decimal::divide(rate * hundred, divisor, 4);
        if (!f)
            return std::nullopt;
        share = *f;
    }
    const auto product = Decimal::checkedMul(*total, share);
    if (!product)
        return std::nullopt;
    const auto t = Money::fromDecimal(Decimal::divide(*product, hundred, 2).value_or(Decimal()));
    // The base is what the tax leaves of the total, not a second percentage, so the two parts add
    // up to the total at 2 places.
    const auto b = t ? Money::fromDecimal(roundTo(*total - t->toDecimal(), 2)) : std::nullopt;
    if (!b)
        return std::nullopt;
    return BaseAndTax{*b, *t};
}

// Expects the base right after the rate column and the tax right after the base.
void resplitSummary(SummaryArray &summary, int rateColumn, const QString &priceMode,
                    bool roundTotal)
{
    for (int row = 1; row <= summary.rowCount(); ++row) {
        const auto split =
            resplitAmounts(singleOf(summary.value(row, rateColumn)),
                           summaryMoney(summary.value(row, rateColumn + 1)),
                           summaryMoney(summary.value(row, rateColumn + 2)), priceMode, roundTotal);
        if (!split)
            continue;
        (void)summary.setValue(row, rateColumn + 1, QVariant::fromValue(split->base));
        (void)summary.setValue(row, rateColumn + 2, QVariant::fromValue(split->tax));
    }
}

} // namespace

// Here the rate is in column 2, after the tax group, and the total is rounded to 2 places before
// it is split.
void ResplitTaxSummary(SummaryArray &summary, const QString &priceMode)
{
    resplitSummary(summary, 2, priceMode, true);
}

// The rate is in column 1 here, and the total goes into the split unrounded.
void ResplitRateSummary(SummaryArray &summary, const QString &priceMode)
{
    resplitSummary(summary, 1, priceMode, false);
}

core::Status ResplitTaxWorkTable(core::Recordset &workTable, const QString &priceMode)
{
    const QString failed = u"Preračun poreza nije uspio."_s;
    // A table that is closed or has no rows counts as done, not as a failure.
    if (!workTable.isOpen() || workTable.recordCount() == 0)
        return {};
    // A row that cannot be written keeps its amounts and the rows after it are still re-split;
    // the first such failure is returned at the end.
    core::Status status;
    for (workTable.moveFirst(); !workTable.isEOF(); workTable.moveNext()) {
        const auto split = resplitAmounts(singleOf(workTable.value(u"TMP_STP"_s)),
                                          amountField(workTable, u"TMP_OSN"_s),
                                          amountField(workTable, u"TMP_IZN"_s), priceMode, false);
        if (!split)
            continue;
        if (!setAmountField(workTable, u"TMP_OSN"_s, split->base) ||
            !setAmountField(workTable, u"TMP_IZN"_s, split->tax) || !workTable.update()) {
            // `status` holds true until the first failure, so later ones don't replace it.
            if (status)
                status = core::recordsetFailure(workTable.lastError(), failed);
            // Drops the half-made edit, where perhaps just the base was set, before the cursor
            // moves on.
            workTable.cancelUpdate();
        }
    }
    return status;
}

namespace {

const QString TaxAdjustmentFailed = u"Usklađivanje poreza na stavkama nije uspjelo."_s;

core::Failure summaryRowsMissing()
{
    return core::Failure{TaxAdjustmentFailed,
                         u"the second tax summary has fewer rows than the first"_s};
}

} // namespace

// Compares the tax column by row position, not by tax group. The first difference ends the search,
// so missing rows are reported only when all the rows before them agree; extra rows in `second`
// are not looked at.
core::Result<bool> TaxSummariesDiffer(const SummaryArray &first, const SummaryArray &second)
{
    for (int row = 1; row <= first.rowCount(); ++row) {
        if (row > second.rowCount())
            return summaryRowsMissing();
        if (summaryMoney(first.value(row, 4)) != summaryMoney(second.value(row, 4)))
            return true;
    }
    return false;
}

namespace {

// Kinds of line that carry their own value and tax, so a rounding difference may go onto one.
bool takesTaxDifference(const QString &kind)
{
    static const QStringList kinds = {u"R"_s, u"M"_s, u"G"_s, u"U"_s, u"S"_s, u"V"_s};
    return kinds.contains(kind);
}

// `amount` / quantity to `places`, or nullopt when the quantity is 0 (the price then stays).
std::optional<Money> linePriceOf(Money amount, const Decimal &quantity, int places)
{
    if (quantity.isZero())
        return std::nullopt;
    const auto price = Decimal::divide(amount.toDecimal(), quantity, places);
    return price ? Money::fromDecimal(*price) : std::nullopt;
}

// For each summary row whose tax differs, puts the whole difference on the first line of that tax
// group whose kind may take it. A group without such a line is passed over and no failure is
// reported.
core::Status adjustLineTax(const QString &table, core::Recordset &lines, const SummaryArray &target,
                           const SummaryArray &lineSummary, const QString &priceMode)
{
    // The tables share their field suffixes, so prefix and suffix make the name: POTP with IP
    // gives POTP_IP.
    const auto f = [&table](const char16_t *suffix) {
        return table + u'_' + QString::fromUtf16(suffix);
    };
    const auto fail = [&lines] {
        return core::recordsetFailure(lines.lastError(), TaxAdjustmentFailed);
    };
    for (int row = 1; row <= target.rowCount(); ++row) {
        if (row > lineSummary.rowCount())
            return summaryRowsMissing();
        const Money targetTax = summaryMoney(target.value(row, 4));
        const Money lineTax = summaryMoney(lineSummary.value(row, 4));
        if (targetTax == lineTax)
            continue;
        const auto difference = Money::checkedSub(targetTax, lineTax);
        if (!difference)
            return core::amountTooLarge(u"tax difference of row %1"_s.arg(row));
        // Positive when the lines carry too little tax. It is added to the line's tax, and outside
        // mode "V" the same amount comes off the base.
        const Money d = difference->roundedHalfEven(2).value_or(*difference);
        const QString group = target.value(row, 1).toString();
        if (lines.recordCount() == 0)
            continue;
        for (lines.moveFirst(); !lines.isEOF(); lines.moveNext()) {
            if (!takesTaxDifference(lines.text(f(u"VP"))) || lines.text(f(u"POR")) != group)
                continue;
            const Decimal quantity = singleOf(lines.value(f(u"KOL")));
            // Amounts far below the limit of a currency value; a sum past it fails the line.
            bool ok = true;
            const auto sum = [&ok](Money a, Money b) {
                const auto s = Money::checkedAdd(a, b);
                ok = ok && s.has_value();
                return s.value_or(Money());
            };
            const auto put = [&ok, &lines](const QString &name, Money amount) {
                ok = ok && setAmountField(lines, name, amount);
            };
            const Money tax = sum(amountField(lines, f(u"IP")), d);
            put(f(u"IP"), tax);
            if (priceMode == u"V"_s) {
                // The base stays and the total with tax moves. With base 100.00, VPN 0, tax 25.00
                // and a difference of 0.01, the tax becomes 25.01 and VSP 125.01; for 3 pieces CSP
                // becomes 41.67.
                const Money withTax =
                    sum(sum(amountField(lines, f(u"VBP")), tax), amountField(lines, f(u"VPN")));
                put(f(u"VSP"), withTax);
                if (const auto price = linePriceOf(withTax, quantity, 2))
                    put(f(u"CSP"), *price);
            } else {
                // Here base plus tax must stay the same: tax 25.00 to 25.01 takes the base from
                // 100.00 to 99.99, and the sum remains 125.00.
                const Money base = sum(amountField(lines, f(u"VBP")), -d);
                // The lower base needs a counterpart in the line. A line with a discount gets a
                // larger IR and keeps PVBP; without one, PVBP falls by the difference and PCBP is
                // worked out again.
                if (const Money discount = amountField(lines, f(u"IR")); !discount.isZero()) {
                    put(f(u"IR"), sum(discount, d));
                } else {
                    const Money before = sum(amountField(lines, f(u"PVBP")), -d);
                    put(f(u"PVBP"), before);
                    if (const auto price = linePriceOf(before, quantity, 3))
                        put(f(u"PCBP"), *price);
                }
                put(f(u"VBP"), base);
                if (const auto price = linePriceOf(base, quantity, 2))
                    put(f(u"CBP"), *price);
            }
            // `ok` gathers failures from all sums and field writes above, so a line with one bad
            // amount is not saved. Lines saved for earlier summary rows are not undone here.
            if (!ok || !lines.update())
                return fail();
            // One line takes the full difference; going on would add it again to the next line of
            // the group.
            break;
        }
    }
    return {};
}

} // namespace

// This and the three functions after it differ just in the field prefix; `lines` must be open on
// rows having those fields and be writable.
core::Status AdjustDeliveryNoteLineTax(core::Recordset &lines, const SummaryArray &target,
                                       const SummaryArray &lineSummary, const QString &priceMode)
{
    return adjustLineTax(u"POTP"_s, lines, target, lineSummary, priceMode);
}

core::Status AdjustInvoiceLineTax(core::Recordset &lines, const SummaryArray &target,
                                  const SummaryArray &lineSummary, const QString &priceMode)
{
    return adjustLineTax(u"PPRO"_s, lines, target, lineSummary, priceMode);
}

core::Status AdjustAuxDocumentLineTax(core::Recordset &lines, const SummaryArray &target,
                                      const SummaryArray &lineSummary, const QString &priceMode)
{
    return adjustLineTax(u"PPIS"_s, lines, target, lineSummary, priceMode);
}

core::Status AdjustServiceOrderLineTax(core::Recordset &lines, const SummaryArray &target,
                                       const SummaryArray &lineSummary, const QString &priceMode)
{
    return adjustLineTax(u"SETPRN"_s, lines, target, lineSummary, priceMode);
}

// Expects the four columns of AddToTaxSummary and returns five, the last being the category. Rows
// with the same category and rate are merged.
void GroupTaxSummaryByEInvoiceCategory(core::SyLibClsDataBase &db, SummaryArray &summary)
{
    if (summary.isEmpty()) {
        // A fresh array also forgets the old column count, so the next row appended sets the width
        // anew.
        summary = SummaryArray();
        return;
    }
    // On a four-column summary this creates column 5, where the category goes.
    summary.appendColumn();
    for (int row = 1; row <= summary.rowCount(); ++row) {
        core::Recordset group;
        // When the tax group can't be read or isn't found, the category stays unset. It then reads
        // as empty text, so such rows are merged with each other by rate.
        if (!group.open(db, u"SELECT DPOR_SIF,DPOR_ERACUNHRTKN1 FROM DPOR WHERE DPOR_SIF = ?"_s,
                        {codeKey(summary.value(row, 1).toString().trimmed(), 3)}) ||
            group.recordCount() == 0)
            continue;
        group.moveFirst();
        (void)summary.setValue(row, 5, group.text(u"DPOR_ERACUNHRTKN1"_s).trimmed());
    }
    // Fixes the order of the result: by category text, and within a category in the order the rows
    // came.
    summary.sortByColumnAsText(5);
    SummaryArray grouped;
    for (int row = 1; row <= summary.rowCount(); ++row) {
        const QString category = summary.value(row, 5).toString();
        const Decimal rate = singleOf(summary.value(row, 2));
        int into = 0;
        for (int r = 1; r <= grouped.rowCount() && into == 0; ++r)
            if (grouped.value(r, 5).toString() == category && singleOf(grouped.value(r, 2)) == rate)
                into = r;
        if (into == 0) {
            into = grouped.appendRow(5);
            // The merged row keeps the tax group code of its first source row; codes of rows added
            // later are not kept.
            for (int column = 1; column <= 5; ++column)
                (void)grouped.setValue(into, column, summary.value(row, column));
            continue;
        }
        // Adds base and tax: two groups of one category at rate 25 with taxes 10.00 and 5.00 end
        // as one row with 15.00.
        for (int column : {3, 4})
            if (const auto sum = Money::checkedAdd(summaryMoney(grouped.value(into, column)),
                                                   summaryMoney(summary.value(row, column))))
                (void)grouped.setValue(into, column, QVariant::fromValue(*sum));
    }
    summary = std::move(grouped);
}

} // namespace zorvu::trade
