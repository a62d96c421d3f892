#pragma once

#include <core/engine/twips.h>

#include <QRect>
#include <QResizeEvent>
#include <QVariant>
#include <QWidget>

namespace zorvu::common {

// A panel that scales its controls with itself: each control keeps its design rectangle in
// twips and is laid out again in proportion to the panel's size against the design size.
class ElasticPanel : public QWidget
{
public:
    ElasticPanel(int designWidthTwips, int designHeightTwips, QWidget *parent)
        : QWidget(parent)
        , m_design(designWidthTwips, designHeightTwips)
    {}

    // Places a control at its design rectangle (twips) and remembers it.
    void place(QWidget *control, int left, int top, int width, int height)
    {
        control->setProperty(kDesignRect, QRect(left, top, width, height));
        layOut(control);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children())
            if (auto *w = qobject_cast<QWidget *>(child))
                layOut(w);
    }

private:
    void layOut(QWidget *control) const
    {
        const QVariant design = control->property(kDesignRect);
        if (!design.isValid())
            return;
        const QRect r = design.toRect();
        const double sx = width() > 0 ? double(width()) / core::twipsToPixels(m_design.width()) : 1;
        const double sy =
            height() > 0 ? double(height()) / core::twipsToPixels(m_design.height()) : 1;
        control->setGeometry(int(core::twipsToPixels(r.left()) * sx + 0.5),
                             int(core::twipsToPixels(r.top()) * sy + 0.5),
                             int(core::twipsToPixels(r.width()) * sx + 0.5),
                             int(core::twipsToPixels(r.height()) * sy + 0.5));
    }

    static constexpr const char *kDesignRect = "designRectTwips";
    QSize m_design;
};

} // namespace zorvu::common
