#pragma once

#include <QString>

namespace zorvu::common::sy_util {

// True when a loaded form other than the main window carries exactly this name (its
// objectName, case counts): a window of its own or a form inside the main window's area.
bool IsFormOpen(const QString &name);

} // namespace zorvu::common::sy_util
