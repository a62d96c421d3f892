#pragma once

// Shared by the export and the import (dataexport.cpp, dataimport.cpp).

#include <cmath>

namespace zorvu::common::sy_util {

// The message style of the wizards' notices: OK with the information icon.
inline constexpr int StyleInformation = 64;

// The progress in percent after `row` of `count` rows, to the nearest whole.
inline int percent(int row, int count)
{
    return count > 0 ? int(std::lround(row * 100.0 / count)) : 0;
}

} // namespace zorvu::common::sy_util
