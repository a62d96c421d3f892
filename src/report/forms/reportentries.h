#pragma once

namespace zorvu::report {

// Connects this library to the program: saved report PDFs open in the workstation's PDF
// viewer (the shell helpers' viewer command, else the desktop's opener).
void installReportEntries();

} // namespace zorvu::report
