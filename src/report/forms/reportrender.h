#pragma once

#include <report/engine/reportdocument.h>

#include <core/engine/result.h>

#include <QString>

class QPainter;
class QPrinter;

namespace zorvu::report {

// Draws one laid-out page; the painter's unit is the twip, its origin the paper's corner.
void paintReportPage(QPainter &painter, const ReportPage &page);

// Draws every page of the document on a printer (or the preview's printer), the paper taken
// from the document. Pages of an aborted or unfinished document are drawn only when
// `partial` is true (the preview shows what was built). Only pages fromPage to toPage
// (counted from 1; toPage 0 the last) are drawn, each in its own orientation. False when
// nothing was drawn.
bool paintReportDocument(const ReportDocument &document, QPrinter &printer, bool partial = false,
                         int fromPage = 1, int toPage = 0);

// What a print that was to be saved as a PDF says when its file was not written; the file's
// own failure (its name, a full disk) follows below it.
inline const QString PdfNotWrittenText = QStringLiteral("Zapisivanje PDF datoteke nije uspjelo.");

// Writes the finished document as a PDF, owner-only, through a core::WholeFileWriter: the file
// at `path` is replaced only once the whole PDF is on the disk, and stays as it was otherwise.
// An aborted, unfinished or empty document writes nothing. The failure names the file and the
// reason the user can act on (core::fileNotWrittenText), with the technical words as detail. A
// database this program works on and the program's own files are refused first
// (core::checkWriteTarget).
[[nodiscard]] core::Status writeReportPdf(const ReportDocument &document, const QString &path);

} // namespace zorvu::report
