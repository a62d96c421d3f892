#pragma once

#include <report/engine/reportmeasurer.h>

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <memory>

namespace zorvu::report {

// The installed face for a family a print asks for: the Windows faces map to their
// metric-compatible Liberation faces (Tahoma and Verdana to DejaVu Sans); others stay.
QString reportFontFamily(const QString &family);

// The QFont of a report font for drawing in twips: its pixel size is the point size in
// twips (20 per point), so a painter whose unit is the twip draws it at its size.
QFont reportQFont(const ReportFont &font);

// Measures with the real font metrics of the faces the drawing uses.
class ReportFontMeasurer : public ReportTextMeasurer
{
public:
    double textWidth(const ReportFont &font, const QString &text) const override;
    double lineHeight(const ReportFont &font) const override;

private:
    const QFontMetricsF &metrics(const ReportFont &font) const;
    mutable QHash<QString, std::shared_ptr<QFontMetricsF>> m_cache;
};

} // namespace zorvu::report
