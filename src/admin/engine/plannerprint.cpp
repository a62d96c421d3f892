/*
 * Turns the planner's week grid into a printed report, either the whole week in one table or a
 * page for each chosen day. plannerPrintRows first copies the grid into plain rows, and
 * BuildPlannerPrint then lays them out from those rows and the Monday alone, without touching the
 * recordset. Each part is a borderless title, a ruled one-row table of headings and a ruled table
 * of the hours. The Monday passed in must be the one the rows were read for, since day names and
 * dates are derived from it by position.
 */
#include "plannerprint.h"

#include "planner.h"

#include <report/engine/reportdocument.h>

#include <core/engine/recordset.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

using report::ReportTableSetting;

// Stored colours can name a system colour with the top bit set, which makes the int negative:
// PlannerWindowColor is -2147483643. Such a value is no BGR colour, so it prints white.
int printedColor(int color)
{
    return color < 0 ? PlannerWhite : color;
}

void plannerTitle(report::ReportDocument &doc, const QString &line)
{
    doc.setTableBorder(report::ReportBorderNone);
    doc.startTable();
    // Table cells count from 1; the 0 stands where a setting belongs to the table or to a whole
    // column.
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, 2);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, 1);
    doc.setTableCell(ReportTableSetting::ColWidth, 0, 1, u"100%"_s);
    doc.setTableCell(ReportTableSetting::Text, 1, 1, u"ROKOVNIK"_s);
    doc.setTableCell(ReportTableSetting::FontSize, 1, 1, 14);
    doc.setTableCell(ReportTableSetting::FontBold, 1, 1, true);
    doc.setTableCell(ReportTableSetting::Text, 2, 1, line);
    doc.setTableCell(ReportTableSetting::FontSize, 2, 1, 12);
    doc.endTable();
    doc.paragraph(u" "_s);
}

// A ruled table of `rows` rows with the given column widths, at 10 points.
void startRuled(report::ReportDocument &doc, int rows, const QStringList &widths)
{
    doc.setTableBorder(report::ReportBorderAll);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, rows);
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        doc.setTableCell(ReportTableSetting::ColWidth, 0, c + 1, widths.at(c));
    doc.setTableCell(ReportTableSetting::FontSize, 0, 0, 10);
}

} // namespace

std::vector<PlannerPrintRow> plannerPrintRows(const core::Recordset &workSet)
{
    std::vector<PlannerPrintRow> rows;
    const int hourField = workSet.fieldIndex(u"TMP_SAT"_s);
    for (int r = 0; r < workSet.viewRowCount(); ++r) {
        PlannerPrintRow row;
        row.hour = workSet.valueAt(r, hourField).toString();
        for (int day = 0; day < PlannerDays; ++day) {
            // Fields count days from 1 and the arrays from 0, so TMP_DAY1 lands in texts[0].
            const QVariant text =
                workSet.valueAt(r, workSet.fieldIndex(u"TMP_DAY"_s + QString::number(day + 1)));
            const QVariant color =
                workSet.valueAt(r, workSet.fieldIndex(u"TMP_BCK"_s + QString::number(day + 1)));
            row.texts[size_t(day)] = text.isNull() ? QString() : text.toString();
            // The same defaults as PlannerWeek::cellText and cellColor, so a null cell prints as
            // the grid shows it: empty and white.
            row.colors[size_t(day)] = color.isNull() ? PlannerWhite : color.toInt();
        }
        rows.push_back(row);
    }
    return rows;
}

std::array<QString, 7> plannerDayCaptions(const QDate &monday)
{
    static const QStringList names{u"Pon"_s, u"Uto"_s, u"Sri"_s, u"Čet"_s,
                                   u"Pet"_s, u"Sub"_s, u"Ned"_s};
    // The same names and dates as plannerDayHeadings, but joined with a comma instead of CR LF,
    // because the caption is a single title line.
    std::array<QString, 7> captions;
    for (int day = 0; day < PlannerDays; ++day)
        captions[size_t(day)] =
            names.at(day) + u", "_s + monday.addDays(day).toString(u"dd.MM.yyyy"_s);
    return captions;
}

void BuildPlannerPrint(report::ReportDocument &doc, const QDate &monday,
                       const std::vector<PlannerPrintRow> &rows, bool wholeWeek,
                       const std::array<bool, 7> &days)
{
    const QStringList headings = plannerDayHeadings(monday);
    doc.startDoc();
    if (wholeWeek) {
        plannerTitle(doc, plannerWeekLine(monday));
        // One hour column and seven days fill the page width: 9 + 7 * 13 = 100 percent.
        QStringList widths{u"9%"_s};
        for (int day = 0; day < PlannerDays; ++day)
            widths << u"13%"_s;
        startRuled(doc, 1, widths);
        // Column 1 belongs to the hours and stays empty in the heading, so Monday (day 0) goes to
        // column 2 and Sunday to column 8.
        for (int day = 0; day < PlannerDays; ++day)
            doc.setTableCell(ReportTableSetting::Text, 1, day + 2, headings.at(day));
        doc.endTable();
        // The hours are a table of their own; passing the same widths is what keeps its columns
        // under the headings.
        startRuled(doc, int(rows.size()), widths);
        int r = 1;
        for (const PlannerPrintRow &row : rows) {
            doc.setTableCell(ReportTableSetting::Text, r, 1, row.hour);
            for (int day = 0; day < PlannerDays; ++day) {
                doc.setTableCell(ReportTableSetting::Text, r, day + 2, row.texts[size_t(day)]);
                doc.setTableCell(ReportTableSetting::BackColor, r, day + 2,
                                 printedColor(row.colors[size_t(day)]));
            }
            ++r;
        }
        doc.endTable();
    } else {
        const std::array<QString, 7> captions = plannerDayCaptions(monday);
        bool first = true;
        // An abort is noticed between days only; a day already begun is laid out to its end.
        for (int day = 0; day < PlannerDays && !doc.isAborted(); ++day) {
            if (!days[size_t(day)])
                continue;
            // The break comes before each printed day but the first, so choosing Tuesday and
            // Friday gives one break and no blank page at either end.
            if (!first)
                doc.newPage();
            first = false;
            plannerTitle(doc, captions[size_t(day)]);
            const QStringList widths{u"10%"_s, u"90%"_s};
            startRuled(doc, 1, widths);
            doc.setTableCell(ReportTableSetting::Text, 1, 2, headings.at(day));
            doc.endTable();
            startRuled(doc, int(rows.size()), widths);
            int r = 1;
            for (const PlannerPrintRow &row : rows) {
                doc.setTableCell(ReportTableSetting::Text, r, 1, row.hour);
                doc.setTableCell(ReportTableSetting::Text, r, 2, row.texts[size_t(day)]);
                doc.setTableCell(ReportTableSetting::BackColor, r, 2,
                                 printedColor(row.colors[size_t(day)]));
                ++r;
            }
            doc.endTable();
        }
    }
    // Reached on both paths, also after an abort or with no day chosen, so startDoc is always
    // matched.
    doc.endDoc();
}

} // namespace zorvu::admin
