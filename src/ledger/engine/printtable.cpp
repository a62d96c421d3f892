/*
 * Turns a table held as data into a sequence of settings between startTable and endTable. Cells
 * are numbered from 1, and index 0 addresses a whole row, column or table. General settings come
 * first and single-cell ones last, so that the latter override them.
 */
#include "printtable.h"

namespace zorvu::ledger {

void printTable(report::ReportDocument &doc, const PrintTable &t)
{
    using report::ReportTableSetting;
    doc.setTableBorder(t.border);
    doc.startTable();
    doc.setTableCell(ReportTableSetting::Rows, 0, 0, int(t.rows.size()));
    doc.setTableCell(ReportTableSetting::Cols, 0, 0, int(t.widths.size()));
    for (int c = 0; c < t.widths.size(); ++c) {
        doc.setTableCell(ReportTableSetting::ColWidth, 0, c + 1, t.widths.at(c));
        // A list with one entry serves the whole table; otherwise it needs an entry for each
        // column, as `at` throws when one is missing.
        const int align = t.aligns.size() == 1 ? t.aligns.front() : t.aligns.at(c);
        doc.setTableCell(ReportTableSetting::Align, 0, c + 1, align);
    }
    doc.setTableCell(ReportTableSetting::FontBold, 0, 0, t.bold);
    for (int r = 0; r < int(t.rows.size()); ++r) {
        const double size = t.fontSizes.size() == 1 ? t.fontSizes.front() : t.fontSizes.at(r);
        doc.setTableCell(ReportTableSetting::FontSize, r + 1, 0, size);
        for (int c = 0; c < t.rows[r].size(); ++c)
            doc.setTableCell(ReportTableSetting::Text, r + 1, c + 1, t.rows[r].at(c));
    }
    for (const auto &[row, first, last] : t.boldCells)
        doc.setTableCellRange(ReportTableSetting::FontBold, row, first, row, last, true);
    for (const auto &[row, col, align] : t.cellAligns)
        doc.setTableCell(ReportTableSetting::Align, row, col, align);
    for (const auto &[row, col, span] : t.spans)
        doc.setTableCell(ReportTableSetting::ColSpan, row, col, span);
    doc.endTable();
}

} // namespace zorvu::ledger
