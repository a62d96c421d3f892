#pragma once

#include <QString>

class QTabWidget;

namespace zorvu::common::sy_util {

// Index of the first tab whose caption equals the text exactly; 0 when none does (the same
// as a match on the first tab), and 0 for no tab panel.
int FindTabByCaption(const QTabWidget *tabs, const QString &caption);

} // namespace zorvu::common::sy_util
