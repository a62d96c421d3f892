#pragma once

#include <QString>

namespace zorvu::report {

// A font as the report layer lays it out: the family the print asks for (the drawing side
// maps it to an installed face), its size in points and its weight.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;

    bool operator==(const ReportFont &) const = default;
};

// Text measurement for the page layout, in twips. The engine only breaks lines and stacks
// them; the forms side answers with real font metrics, so preview, printer and PDF agree
// with the layout.
class ReportTextMeasurer
{
public:
    virtual ~ReportTextMeasurer() = default;
    // Width of one line of text (no line breaks in it).
    virtual double textWidth(const ReportFont &font, const QString &text) const = 0;
    // Distance from one line's top to the next line's top.
    virtual double lineHeight(const ReportFont &font) const = 0;
};

} // namespace zorvu::report
