#pragma once

#include "tradebasics.h"

#include <QString>

#include <array>

namespace zorvu::core {
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::trade {

// The article's variant table for a print: a header of the variant labels (DART_V01 to V10)
// and a line of the quantities, a column of 6 characters per variant that has a label or a
// quantity, each line right-aligned in 60 characters (the header filled with "-"); a line of
// only dashes or blanks is empty, and so are both for an article not found or a failed read.
std::array<QString, 2> FormatVariantLines(core::SyLibClsDataBase &db, const QString &article,
                                          const std::array<float, 10> &quantities);

// The line's attribute values as "label1value1; label3value3", labels DcfgTrgA01 to A08
// (positions 9 and 10 have none); empty values are left out.
QString FormatAttributeText(const TradeSettings &settings, const std::array<QString, 10> &values);

} // namespace zorvu::trade
