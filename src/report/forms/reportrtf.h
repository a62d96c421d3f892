#pragma once

#include <QString>

namespace zorvu::report {

class ReportDocument;

// The finished document as RTF: each page's lines in reading order (the texts of one line
// apart by tabs, each in its font, size and weight), its tables as tables of cells, and a page
// break before every page but the first. Plain ASCII text, ready to be written as bytes.
QString reportRtf(const ReportDocument &document);

// Writes reportRtf whole to `path` (temporary name, then rename), readable by its owner only;
// false when there is no finished document or the file cannot be written.
bool writeReportRtf(const ReportDocument &document, const QString &path);

} // namespace zorvu::report
