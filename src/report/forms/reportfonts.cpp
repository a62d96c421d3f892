/*
 * Translates the fonts a report asks for into installed faces and measures text with them. Drawing
 * and measuring both go through reportQFont, so the widths used for line breaks belong to the font
 * that is painted.
 */
#include "reportfonts.h"

using namespace Qt::Literals::StringLiterals;

namespace zorvu::report {

QString reportFontFamily(const QString &family)
{
    static const struct
    {
        const char16_t *asked, *installed;
    } faces[] = {
        {u"Arial", u"Liberation Sans"},
        {u"Helvetica", u"Liberation Sans"},
        {u"MS Sans Serif", u"Liberation Sans"},
        {u"Courier New", u"Liberation Mono"},
        {u"Courier", u"Liberation Mono"},
        {u"Times New Roman", u"Liberation Serif"},
        {u"Tahoma", u"DejaVu Sans"},
        {u"Verdana", u"DejaVu Sans"},
    };
    const QString name = family.trimmed();
    for (const auto &f : faces)
        if (name.compare(QString::fromUtf16(f.asked), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(f.installed);
    // An unlisted family passes through trimmed; an empty one falls back to the sans face.
    return name.isEmpty() ? u"Liberation Sans"_s : name;
}

QFont reportQFont(const ReportFont &font)
{
    QFont f(reportFontFamily(font.family));
    // 10 points give 200 pixels. The lower bound is there because Qt does not accept a pixel size
    // of 0.
    f.setPixelSize(std::max(1, qRound(font.pointSize * 20)));
    f.setBold(font.bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

const QFontMetricsF &ReportFontMeasurer::metrics(const ReportFont &font) const
{
    const QString key =
        font.family + u'|' + QString::number(font.pointSize) + (font.bold ? u"|b"_s : u"|"_s);
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        it = m_cache.insert(key, std::make_shared<QFontMetricsF>(reportQFont(font)));
    // The metrics are held by pointer, so the returned reference survives later insertions that
    // rehash the cache.
    return **it;
}

double ReportFontMeasurer::textWidth(const ReportFont &font, const QString &text) const
{
    return metrics(font).horizontalAdvance(text);
}

double ReportFontMeasurer::lineHeight(const ReportFont &font) const
{
    return metrics(font).lineSpacing();
}

} // namespace zorvu::report
