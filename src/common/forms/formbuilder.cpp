#include "formbuilder.h"

#include <QFontMetricsF>

namespace zorvu::common {

using core::twipsToPixels;

QColor colorFromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int bgrFromColor(const QColor &color)
{
    return color.red() + color.green() * 256 + color.blue() * 65536;
}

QString sy_util::RightAlignText(const QWidget *form, const QString &text, int widthTwips)
{
    const QFontMetricsF metrics(form->font());
    const double blank = metrics.horizontalAdvance(u' ') * core::TwipsPerPixel;
    const double free = widthTwips - metrics.horizontalAdvance(text) * core::TwipsPerPixel;
    if (free < 0 || blank <= 0)
        return QString();
    return QString(qsizetype(free / blank), u' ') + text;
}

void FormBuilder::setSize(int widthTwips, int heightTwips)
{
    m_form->resize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void FormBuilder::place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                         twipsToPixels(height));
}

} // namespace zorvu::common
