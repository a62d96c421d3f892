#pragma once

#include <core/engine/result.h>

#include <QString>

namespace zorvu::report {

class ReportDocument;

// The finished document as RTF: each page's lines in reading order (the texts of one line
// apart by tabs, each in its font, size and weight), its tables as tables of cells, and a page
// break before every page but the first. Plain ASCII text, ready to be written as bytes.
QString reportRtf(const ReportDocument &document);

// Writes reportRtf whole to `path` (core::writeFileAtomically), readable by its owner only;
// the failure (naming the file and the reason) when there is no finished document or the file
// cannot be written, the old file then as it was. A database this program works on and the
// program's own files are refused first (core::checkWriteTarget).
[[nodiscard]] core::Status writeReportRtf(const ReportDocument &document, const QString &path);

} // namespace zorvu::report
