/*
 * Registers the callback through which a PDF path reaches the shell helper's viewer.
 */
#include "reportentries.h"

#include "reportroutes.h"

#include <common/engine/shellexec.h>

namespace zorvu::report {

void installReportEntries()
{
    setPdfViewerOpener([](const QString &path) { return common::sy_util::OpenPdfInViewer(path); });
}

} // namespace zorvu::report
