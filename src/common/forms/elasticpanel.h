#pragma once

#include "formbuilder.h"

#include <core/engine/twips.h>

#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QResizeEvent>
#include <QVBoxLayout>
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

    // Creates the layout's controls on the panel itself (a layout without parents), in the
    // layout's order, each placed at its rectangle and scaled from then on.
    void build(const FormLayout &layout)
    {
        const QObjectList before = children();
        FormBuilder(this).build(layout);
        size_t next = 0;
        for (QObject *child : children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || before.contains(child) || next >= layout.controls.size())
                continue;
            const LayoutControl &c = layout.controls[next++];
            place(w, c.left, c.top, c.width, c.height);
        }
    }

    // A panel with a colour of its own keeps it when the form style gives panels their
    // container's background.
    void setOwnBackground(bool own) { m_ownBackground = own; }
    bool ownBackground() const { return m_ownBackground; }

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
    bool m_ownBackground = false;
};

// The on-screen keypads' font.
inline QFont keypadFont(double points)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    return f;
}

// Fills an on-screen keypad with one elastic panel holding `layout`: the keypad's client
// area starts at the layout's design size and the panel follows every resize. The panel
// keeps the keypads' own colour whatever the form style paints the window, and its buttons
// never take the focus, so the keypad's input keeps it while the keys are pressed.
inline ElasticPanel *fillKeypad(QWidget *keypad, const FormLayout &layout)
{
    FormBuilder(keypad).setSize(layout.width, layout.height);
    auto *panel = new ElasticPanel(layout.width, layout.height, keypad);
    QPalette background = panel->palette();
    background.setColor(QPalette::Window, QColor(185, 194, 218));
    panel->setPalette(background);
    panel->setAutoFillBackground(true);
    panel->setOwnBackground(true);
    auto *box = new QVBoxLayout(keypad);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(panel);
    panel->build(layout);
    for (QPushButton *button : panel->findChildren<QPushButton *>())
        button->setFocusPolicy(Qt::NoFocus);
    return panel;
}

} // namespace zorvu::common
