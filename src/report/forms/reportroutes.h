#pragma once

#include <QString>

class QToolBar;

namespace zorvu::report {
class ReportPreview;
}

namespace zorvu::report {

// The routes by which a built preview becomes a PDF file. The workstation option
// OptIspisExportPdf picks one (0 SaveReportAs, 1 PrintToPdfPrinter, 2 PrintToCutePdf); on this
// platform every route writes the PDF through the report layer, so no PDF printer and no
// printer settings are involved. Each does nothing while the preview is hidden (no report).

// The save dialog "Pohrani listu kao" in the program's TEMP folder proposing the report code,
// with the entries "Adobe PDF Files (*.pdf)" (chosen at first) and "Rich Text Format (*.rtf)":
// writes the PDF under the chosen name and opens it in the PDF viewer, or writes the report as
// RTF. Cancel writes nothing. The other routes below use the same dialog.
void SaveReportAs(ReportPreview &preview, const QString &reportCode);
// The same save dialog without a proposed name.
void PrintToPdfPrinter(ReportPreview &preview);
// The save dialog (the TEMP folder is made when missing), the PDF, then the viewer.
void PrintToCutePdf(ReportPreview &preview, const QString &reportCode);
// Writes the PDF to `path` without dialog or viewer; true when written.
bool PrintToCutePdfFile(ReportPreview &preview, const QString &path);
// The route the workstation's OptIspisExportPdf picks: 2 PrintToCutePdf, 1 PrintToPdfPrinter,
// any other value SaveReportAs, the report code proposed where the route takes one.
void ExportPdfByOption(ReportPreview &preview, const QString &reportCode);

// Gives the preview toolbar's buttons ("tbclose", "tbpdf", "tbxls", "tboptions", "tbprint",
// "tbsetup", "tbhelp", by object name) the picture of their key; missing buttons are skipped.
void SetPreviewToolbarImagesByKey(QToolBar *toolbar);
// Gives buttons 1 to 6 the pictures of close, PDF, options, print, page set-up and help.
void SetPreviewToolbarImages(QToolBar *toolbar);

// Opens a PDF in the desktop's viewer; replaceable (tests put a recorder in).
using PdfViewerOpener = bool (*)(const QString &path);
void setPdfViewerOpener(PdfViewerOpener opener);

} // namespace zorvu::report
