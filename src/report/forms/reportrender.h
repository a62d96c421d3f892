#pragma once

#include <report/engine/reportdocument.h>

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

// Writes the finished document as a PDF: to a temporary name, renamed over `path` only when
// the whole file is written. An aborted, unfinished or empty document writes nothing.
// On failure `error` gets a technical description.
bool writeReportPdf(const ReportDocument &document, const QString &path, QString *error = nullptr);

} // namespace zorvu::report
