/*
 * Supplies what the travel order reports share: the period wording and date field, the check of
 * the criteria, the sums of amounts and hours, and the printing of titles, headings and framed
 * rows. SumsOfOrder reads one order's sums from the current row, ReportSums::add gathers them over
 * orders, and amountCells turns them into text for a table row. Additions of money go through
 * AddMoney, which reports an overflow as a failure that the callers pass on. The print functions
 * write to the ReportDocument they are given, whose border and line settings carry over from one
 * table to the next.
 */
#include "travelreports.h"

#include <report/engine/reportdocument.h>

#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::travel {

using core::Money;
using core::Status;
using report::ReportDocument;
using report::ReportTableSetting;

// Any value other than 2 or 3 counts as the issue date, so an unknown choice still gives a usable
// period.
PeriodKind PeriodKindOf(int pvar_raz_tip)
{
    if (pvar_raz_tip == 2)
        return PeriodKind::Calculation;
    if (pvar_raz_tip == 3)
        return PeriodKind::Payout;
    return PeriodKind::Issue;
}

QString PeriodDateField(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Calculation:
        return u"PNAL_DATOBR"_s;
    case PeriodKind::Payout:
        return u"PNAL_DATISP"_s;
    case PeriodKind::Issue:
        break;
    }
    return u"PNAL_DAT"_s;
}

namespace {

QString periodWord(PeriodKind kind)
{
    switch (kind) {
    case PeriodKind::Calculation:
        return u"obračuna"_s;
    case PeriodKind::Payout:
        return u"isplate"_s;
    case PeriodKind::Issue:
        break;
    }
    return u"izdavanja"_s;
}

} // namespace

QString PeriodCaption(PeriodKind kind)
{
    return u"Za razdoblje "_s + periodWord(kind) + u':';
}

QString PeriodLine(PeriodKind kind, const QDate &from, const QDate &to)
{
    return u"za razdoblje "_s + periodWord(kind) + u" naloga od "_s +
           from.toString(u"dd.MM.yyyy"_s) + u" do "_s + to.toString(u"dd.MM.yyyy"_s);
}

// Gives the first problem found, with the name of the field it belongs to. The person range is
// checked only when it is in use, while both dates are required in every case.
core::Validation CheckReportCriteria(const ReportCriteriaInput &criteria)
{
    if (criteria.personRange) {
        // A missing number counts as 0, so an empty start is refused like a typed 0. An empty end
        // also reads as 0 and is refused as lower than a positive start.
        const qint64 from = criteria.personFrom.value_or(0);
        if (from == 0)
            return core::FieldProblem{u"tdbn_krit_zap_od"_s, u"Šifra osobe mora biti popunjena!"_s};
        if (criteria.personTo.value_or(0) < from)
            return core::FieldProblem{u"tdbn_krit_zap_do"_s,
                                      u"Šifra osobe mora biti jednaka ili veća od prethodne!"_s};
    }
    if (!criteria.dateFrom.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_od"_s, u"Datum mora biti popunjen!"_s};
    // An empty to-date would select nothing at all; it is asked for like the from-date.
    if (!criteria.dateTo.isValid())
        return core::FieldProblem{u"tdbd_krit_raz_do"_s, u"Datum mora biti popunjen!"_s};
    // Equal dates pass, so a report can cover a single day.
    if (criteria.dateTo < criteria.dateFrom)
        return core::FieldProblem{u"tdbd_krit_raz_do"_s,
                                  u"Datum mora biti jednak ili veći od pretdodnog!"_s};
    return std::nullopt;
}

// The total changes only when the sum fits; on overflow it keeps its old value and the failure
// text shows both amounts.
Status AddMoney(Money &total, const Money &amount)
{
    const std::optional<Money> sum = Money::checkedAdd(total, amount);
    if (!sum)
        return core::amountTooLarge(total.toPlain(4) + u" + "_s + amount.toPlain(4));
    total = *sum;
    return {};
}

namespace {

// The field of block, row or line k: block 1 has no number ("PNAL_DN" + suffix).
QString lineField(const QString &prefix, int k, const QString &suffix)
{
    if (prefix == u"PNAL_DN"_s && k == 1)
        return prefix + suffix;
    return prefix + QString::number(k) + suffix;
}

// Adds onto what sum already holds. After a failure it keeps the lines added so far, which is why
// SumsOfOrder then returns the failure and not its sums.
[[nodiscard]] Status sumLines(const core::Recordset &rs, const QString &prefix, int count,
                              const QString &suffix, Money &sum)
{
    for (int k = 1; k <= count; ++k)
        if (Status s = AddMoney(sum, rs.money(lineField(prefix, k, suffix))); !s)
            return s;
    return {};
}

} // namespace

core::Result<OrderSums> SumsOfOrder(const core::Recordset &orders)
{
    OrderSums sums;
    if (Status s = sumLines(orders, u"PNAL_DN"_s, 7, u"IZD"_s, sums.perDiems); !s)
        return s.failure();
    if (Status s = sumLines(orders, u"PNAL_PT"_s, 7, u"IZ"_s, sums.transport); !s)
        return s.failure();
    if (Status s = sumLines(orders, u"PNAL_OT"_s, 6, u"IZ"_s, sums.otherCosts); !s)
        return s.failure();
    // The total is the one stored with the order, not the sum of the three parts above, so a
    // report shows what was saved.
    sums.total = orders.money(u"PNAL_UPT"_s);
    for (int k = 1; k <= 7; ++k) {
        const QVariant hours = orders.value(lineField(u"PNAL_DN"_s, k, u"BRS"_s));
        // A block without hours is null and adds nothing.
        if (!hours.isNull())
            sums.hours += double(hours.toFloat());
    }
    return sums;
}

Status ReportSums::add(const OrderSums &order)
{
    // Each pair holds a pointer to the running sum, so the loop raises the members themselves. The
    // amounts are added one after another: if a later one overflows, the earlier ones already
    // include this order and the hours do not, so the sums are usable only while every add
    // succeeds.
    for (const auto &[sum, amount] : {std::pair<Money *, Money>{&perDiems, order.perDiems},
                                      {&transport, order.transport},
                                      {&otherCosts, order.otherCosts},
                                      {&total, order.total}})
        if (Status s = AddMoney(*sum, amount); !s)
            return s;
    hours += order.hours;
    return {};
}

QStringList ReportSums::amountCells() const
{
    // The order of the cells is fixed, so a table that uses them needs its columns in this order.
    // The hours are not among them.
    return {AmountText(perDiems), AmountText(transport), AmountText(otherCosts), AmountText(total)};
}

QString AmountText(const Money &amount)
{
    return core::formatGridValue(QVariant::fromValue(amount), core::FieldType::Currency,
                                 QString::fromUtf16(AmountPattern));
}

// A field the recordset does not have gives empty text, the same as a null value, so a report can
// ask for a column that may be absent. The column's own type decides how the pattern is applied.
QString FieldText(const core::Recordset &rs, const QString &field, const QString &pattern)
{
    const int index = rs.fieldIndex(field);
    if (index < 0)
        return QString();
    const QVariant value = rs.value(index);
    if (value.isNull())
        return QString();
    return core::formatGridValue(value, rs.field(index).type, pattern);
}

QString DateText(const core::Recordset &rs, const QString &field)
{
    const QVariant value = rs.value(field);
    if (value.isNull() || !value.toDate().isValid())
        return QString();
    return value.toDate().toString(u"dd.MM.yyyy"_s);
}

QString PersonLabel(const QString &name, qint64 person, const QString &oib)
{
    return name + u"   Šifra:"_s + QString::number(person) + u"   OIB:"_s + oib;
}

namespace {

// Spaces only, as the stored names are padded with them.
QString trimBlanks(const QString &text)
{
    // Narrows a range from both ends and copies once. For text of spaces only, first reaches last
    // and the result is empty. Tabs and other white space stay, unlike with QString::trimmed.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

// One column as read from a format string. The width stays text because it goes to the document as
// written, unit included.
struct FormatColumn
{
    int align = report::ReportAlignLeftMiddle;
    QString width;
};

// Splits the format at each bar and reads the marks before the first digit as the alignment.
// "^20mm|>30mm" gives a centred column of 20mm and a right-aligned one of 30mm. Of several marks
// the last one counts, other characters before the digit are dropped, and a part without marks is
// aligned left.
std::vector<FormatColumn> columnsOf(const QString &format)
{
    std::vector<FormatColumn> columns;
    for (const QString &part : format.split(u'|')) {
        FormatColumn c;
        QString width = part;
        while (!width.isEmpty() && !width.at(0).isDigit()) {
            if (width.at(0) == u'^')
                c.align = report::ReportAlignCenterMiddle;
            else if (width.at(0) == u'>')
                c.align = report::ReportAlignRightMiddle;
            else if (width.at(0) == u'<')
                c.align = report::ReportAlignLeftMiddle;
            width.remove(0, 1);
        }
        c.width = width;
        columns.push_back(c);
    }
    return columns;
}

} // namespace

// The space between the names is put in even when one of them is empty, so a missing first name
// leaves a leading space.
QString DisplayName(const QString &firstName, const QString &surname)
{
    return trimBlanks(firstName) + u' ' + trimBlanks(surname);
}

// Appends one row to the table being built, so it belongs between startTable and endTable, as in
// PrintFramedRow. Rows and columns count from 1 here, and a column of 0 addresses the whole row.
void AddFramedRow(ReportDocument &doc, const QString &format, const QStringList &cells, bool bold,
                  int fill)
{
    const std::vector<FormatColumn> columns = columnsOf(format);
    const int row = doc.tableRows() + 1;
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, row);
    // Taking the larger count keeps a row with fewer columns from shrinking a table that earlier
    // rows made wider.
    doc.setTableCell(ReportTableSetting::Cols, 0, 0,
                     std::max(doc.tableCols(), int(columns.size())));
    for (int c = 0; c < int(columns.size()); ++c) {
        // The widths come from the first row's format; in later rows the width part of the format
        // has no effect.
        if (row == 1)
            doc.setTableCell(ReportTableSetting::ColWidth, 0, c + 1, columns[size_t(c)].width);
        doc.setTableCell(ReportTableSetting::Align, row, c + 1, columns[size_t(c)].align);
        // Missing cells stay empty and cells beyond the format's columns are ignored.
        if (c < cells.size())
            doc.setTableCell(ReportTableSetting::Text, row, c + 1, cells.at(c));
    }
    doc.setTableCell(ReportTableSetting::FontSize, row, 0, 8.0);
    if (bold)
        doc.setTableCell(ReportTableSetting::FontBold, row, 0, true);
    // A negative fill means no background; 0 is a colour like any other.
    if (fill >= 0)
        doc.setTableCell(ReportTableSetting::BackColor, row, 0, fill);
    if (row > 1)
        doc.setTableCell(ReportTableSetting::RowJoined, row, 0, true);
}

void PrintFramedRow(ReportDocument &doc, const QString &format, const QStringList &cells, bool bold,
                    int fill)
{
    doc.setTableBorder(report::ReportBorderAll);
    doc.startTable();
    AddFramedRow(doc, format, cells, bold, fill);
    doc.endTable();
    // The border setting outlasts the table, so it is put back to none for whatever is printed
    // next.
    doc.setTableBorder(report::ReportBorderNone);
}

void PrintReportTitle(ReportDocument &doc, const QString &title)
{
    doc.setTableBorder(report::ReportBorderBottom);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 1);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, 1);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    doc.setTableCell(ReportTableSetting::FontSize, 1, 1, 14.0);
    doc.setTableCell(ReportTableSetting::Align, 1, 1, int(report::ReportAlignCenterMiddle));
    doc.setTableCell(ReportTableSetting::Text, 1, 1, title);
    doc.endTable();
}

void PrintCentredLines(ReportDocument &doc, const QStringList &lines)
{
    // Sets its own border because the one before may still be in force: PrintReportTitle ends with
    // the bottom border set.
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, int(lines.size()));
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, 1);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    for (int r = 1; r <= lines.size(); ++r) {
        doc.setTableCell(ReportTableSetting::FontSize, r, 1, 10.0);
        doc.setTableCell(ReportTableSetting::Align, r, 1, int(report::ReportAlignCenterMiddle));
        doc.setTableCell(ReportTableSetting::Text, r, 1, lines.at(r - 1));
    }
    doc.endTable();
}

// Builds a heading of two rows: the bottom text goes to row 2 in every column, the top text to row
// 1 only where there is one. A column whose topSpan is 3 spreads its top text over itself and the
// next two, so those should have no top text of their own.
void PrintHeadingTable(ReportDocument &doc, const std::vector<HeadingColumn> &columns,
                       int tableLine)
{
    doc.setTableLineSetting(1, tableLine);
    doc.setTableBorder(report::ReportBorderAll);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 2);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(columns.size()));
    doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 8.0);
    for (int c = 0; c < int(columns.size()); ++c) {
        const HeadingColumn &column = columns[size_t(c)];
        doc.setTableCell(ReportTableSetting::ColWidth, 0, c + 1, column.width);
        doc.setTableCell(ReportTableSetting::Align, 0, c + 1, column.align);
        doc.setTableCell(ReportTableSetting::Text, 2, c + 1, column.bottom);
        if (!column.top.isEmpty())
            doc.setTableCell(ReportTableSetting::Text, 1, c + 1, column.top);
        if (column.topSpan > 1)
            doc.setTableCell(ReportTableSetting::ColSpan, 1, c + 1, column.topSpan);
    }
    doc.setTableCell(ReportTableSetting::RowJoined, 2, 0, true);
    doc.endTable();
    doc.setTableBorder(report::ReportBorderNone);
    // Puts the line setting back to 0, so that the heading's line does not carry over into the
    // tables that follow.
    doc.setTableLineSetting(1, 0);
}

} // namespace zorvu::travel
