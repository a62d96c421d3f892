#pragma once

#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}
namespace zorvu::report {
class ReportDocument;
}

namespace zorvu::joppd {

// What the form print prints: page A and the pages B, page A alone, or the pages B alone.
enum class FormPrintMode { Both = 0, PageA = 1, PagesB = 2 };

// The mode texts of the print's combo box, in the order of FormPrintMode.
QStringList formPrintModeTexts();

// Pages B hold three rows each; the number of pages B for `rows` rows.
int pagesBFor(int rows);

// The layout of page A and of the pages B turns with the form date (its yyyymmdd text; a form
// without a date takes the earliest layout) and the business year.
struct FormPrintLayout
{
    bool from2015 = false;       // the rows added in 2015, the page break moved up
    bool hoursNotWorked = false; // IX., X. and the hours not worked on pages B
    bool year2024 = false;       // the later wording of boxes 7.2. and 12.9.
};
FormPrintLayout formPrintLayout(const QString &formDate, int businessYear);

// Draws the form `ident` of `year` on `doc`, between its start and its end, in the official
// layout: page A in portrait, then the pages B in landscape, three rows a page, numbered
// against the rows read. An identifier not found draws nothing. In mode PagesB the document is
// started again on the first page B, so that it is the first page. Fails when a table cannot
// be read; what was drawn before stays.
[[nodiscard]] core::Status drawFormPrint(report::ReportDocument &doc, core::SyLibClsDataBase &db,
                                         int year, const QString &ident, FormPrintMode mode);

} // namespace zorvu::joppd
