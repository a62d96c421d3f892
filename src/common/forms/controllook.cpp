#include "controllook.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QRadioButton>
#include <QStyleOption>
#include <QToolBar>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace zorvu::common {

namespace {

constexpr const char *kAppearance = "appearance";

int appearanceOf(const QWidget *widget)
{
    if (!widget)
        return -1;
    const QVariant value = widget->property(kAppearance);
    return value.isValid() ? value.toInt() : -1;
}

class ControlLookStyle : public QProxyStyle
{
public:
    ControlLookStyle()
        : QProxyStyle(QApplication::style()->name())
    {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const int look = appearanceOf(widget);
        if (look >= 0 && element == CE_ToolBar) {
            painter->fillRect(option->rect, option->palette.window());
            if (look == 1)
                qDrawShadePanel(painter, option->rect, option->palette, false, 1);
            return;
        }
        if (look >= 0 && element == CE_ProgressBarGroove) {
            // A single border in both looks: flat a plain line, 3D a sunken edge.
            const QBrush base = option->palette.base();
            if (look == 1) {
                qDrawShadePanel(painter, option->rect, option->palette, true, 1, &base);
            } else {
                painter->fillRect(option->rect, base);
                qDrawPlainRect(painter, option->rect, option->palette.color(QPalette::Dark), 1);
            }
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (appearanceOf(widget) == 0 &&
            (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)) {
            drawFlatIndicator(element == PE_IndicatorRadioButton, option, painter);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    static void drawFlatIndicator(bool round, const QStyleOption *option, QPainter *painter)
    {
        const QPalette &pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        const QColor mark =
            pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, round);
        painter->setPen(QPen(mark, 1));
        painter->setBrush(enabled ? pal.base() : pal.window());
        if (round) {
            painter->drawEllipse(box);
            if (option->state & State_On) {
                painter->setBrush(mark);
                painter->setPen(Qt::NoPen);
                const qreal inset = box.width() * 0.3;
                painter->drawEllipse(box.adjusted(inset, inset, -inset, -inset));
            }
        } else {
            painter->drawRect(box);
            if (option->state & State_On) {
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setPen(QPen(mark, qMax<qreal>(1.5, box.width() / 8)));
                const QPointF tick[] = {
                    {box.left() + box.width() * 0.2, box.top() + box.height() * 0.5},
                    {box.left() + box.width() * 0.42, box.top() + box.height() * 0.72},
                    {box.left() + box.width() * 0.8, box.top() + box.height() * 0.28}};
                painter->drawPolyline(tick, 3);
            } else if (option->state & State_NoChange) {
                const qreal inset = box.width() * 0.25;
                painter->fillRect(box.adjusted(inset, inset, -inset, -inset), mark);
            }
        }
        painter->restore();
    }
};

QStyle *controlLookStyle()
{
    // One proxy for the life of the application; the application deletes it with itself.
    static QPointer<ControlLookStyle> style;
    if (!style) {
        style = new ControlLookStyle;
        style->setParent(qApp);
    }
    return style;
}

bool takesAppearance(const QWidget *control)
{
    return qobject_cast<const QToolBar *>(control) || qobject_cast<const QProgressBar *>(control) ||
           qobject_cast<const QCheckBox *>(control) || qobject_cast<const QRadioButton *>(control);
}

double relativeLuminance(const QColor &colour)
{
    const auto channel = [](float value) {
        return value <= 0.03928f ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void makeSelectionReadable(QPalette &palette, const QColor &highlight)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QColor back = highlight.isValid() ? highlight : palette.color(group, QPalette::Highlight);
        QColor text = palette.color(group, QPalette::HighlightedText);
        if (highlight.isValid() || contrastRatio(back, text) < ReadableContrast) {
            const QColor black(Qt::black), white(Qt::white);
            const QColor better =
                contrastRatio(back, black) >= contrastRatio(back, white) ? black : white;
            if (highlight.isValid()) {
                text = better;
            } else {
                // The style's own pair: its text stays, the highlight moves away from it.
                const bool darken = relativeLuminance(text) > relativeLuminance(back);
                for (int step = 0; step < 20 && contrastRatio(back, text) < ReadableContrast;
                     ++step)
                    back = darken ? back.darker(110) : back.lighter(110);
                if (contrastRatio(back, text) < ReadableContrast)
                    text = better;
            }
        }
        palette.setColor(group, QPalette::Highlight, back);
        palette.setColor(group, QPalette::HighlightedText, text);
    }
}

void setAppearance(QWidget *control, int appearance)
{
    if (!control || !takesAppearance(control))
        return;
    control->setProperty(kAppearance, appearance == 0 ? 0 : 1);
    if (control->style() != controlLookStyle())
        control->setStyle(controlLookStyle());
    control->update();
}

int appearance(const QWidget *control)
{
    return appearanceOf(control);
}

} // namespace zorvu::common
