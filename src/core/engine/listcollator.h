#pragma once

#include <QCollator>

namespace zorvu::core {

// The collation lists sort and compare text by: Croatian letter order (C, Č, Ć, D, DŽ, Đ, ...),
// case-blind. Recordsets sort with it, and whatever matches typed text against a sorted list
// must use the same one.
QCollator listCollator();

} // namespace zorvu::core
