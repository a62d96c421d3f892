#pragma once

#include <report/engine/reportdocument.h>

#include <QStringList>

#include <tuple>
#include <vector>

namespace zorvu::ledger {

// One table of a ledger print as data: its border, column widths ("10%"), alignment codes
// (one per column, or one for all), rows of cell texts, font sizes (one per row, or one for
// all), bold for the whole table, column spans (row, column, columns spanned; 1-based) and
// bold runs of cells (row, first column, last column; 1-based) and alignments of single cells
// (row, column, alignment code).
struct PrintTable
{
    int border = report::ReportBorderBoxColumns;
    QStringList widths{};
    std::vector<int> aligns{};
    std::vector<QStringList> rows{};
    std::vector<double> fontSizes{};
    bool bold = false;
    std::vector<std::tuple<int, int, int>> spans{};
    std::vector<std::tuple<int, int, int>> boldCells{};
    std::vector<std::tuple<int, int, int>> cellAligns{};
};

// Lays the table out at the document's current position.
void printTable(report::ReportDocument &doc, const PrintTable &t);

} // namespace zorvu::ledger
