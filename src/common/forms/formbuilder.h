#pragma once

#include <core/engine/twips.h>

#include <QColor>
#include <QString>
#include <QWidget>

namespace zorvu::common {

// Stored colours are Windows BGR integers (red in the low byte).
QColor colorFromBgr(int bgr);
int bgrFromColor(const QColor &color);

namespace sy_util {
// Blanks and the text, so that the text ends `widthTwips` from the left in the form's font;
// empty when the text is wider than that.
QString RightAlignText(const QWidget *form, const QString &text, int widthTwips);
} // namespace sy_util

// Places controls on a form by twips, naming each after its control name.
class FormBuilder
{
public:
    explicit FormBuilder(QWidget *form)
        : m_form(form)
    {}

    // Sizes the form's client area, in twips.
    void setSize(int widthTwips, int heightTwips);

    // Creates a control named `name` on `parent` (the form when null) at the given twips.
    template <typename W, typename... Args>
    W *add(const QString &name, int left, int top, int width, int height, QWidget *parent = nullptr,
           Args &&...args)
    {
        auto *w = new W(std::forward<Args>(args)..., parent ? parent : m_form);
        w->setObjectName(name);
        place(w, left, top, width, height);
        return w;
    }

    static void place(QWidget *control, int left, int top, int width, int height);

private:
    QWidget *m_form;
};

} // namespace zorvu::common
