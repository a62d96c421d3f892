#pragma once

#include <report/engine/reportmeasurer.h>

namespace zorvu::test {

// Text measures of a print test without fonts: every character 20 twips wide and a line 20
// twips a point high, narrow enough that no heading or amount wraps where its column has room.
class FixedMeasurer : public report::ReportTextMeasurer
{
public:
    double textWidth(const report::ReportFont &, const QString &text) const override
    {
        return 20.0 * text.size();
    }
    double lineHeight(const report::ReportFont &font) const override
    {
        return 20.0 * font.pointSize;
    }
};

} // namespace zorvu::test
