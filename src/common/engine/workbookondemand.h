#pragma once

#include <QString>

namespace zorvu::common {

// The Croatian text for the user when libxlsxwriter, with which workbooks are written, cannot be
// loaded (it is loaded at the first workbook, workbookondemand.cpp); empty when it is loaded.
QString workbookWriterMissingText();

} // namespace zorvu::common
