#pragma once

#include <QString>

namespace zorvu::report {

class ReportDocument;

// Prints one row of wrapped cells across the page at the current position and moves below
// the tallest cell. `columnFormat` is "|"-separated columns, each an optional alignment mark ("<"
// left, ">" right, "^" centre) and a width in percent of the printable width ("<30%");
// `texts` and `fontSizes` are "|"-separated per column (missing ones leave the cell empty or
// at the current font size). An empty format prints nothing; the document's font stays.
void PrintTableRow(ReportDocument &doc, const QString &columnFormat, const QString &texts,
                   const QString &fontSizes);

} // namespace zorvu::report
