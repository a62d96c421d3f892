#pragma once

#include "formlayout.h"

#include <core/engine/twips.h>

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

namespace zorvu::common {

// Stored colours are Windows BGR integers (red in the low byte).
QColor colorFromBgr(int bgr);
int bgrFromColor(const QColor &color);

// Marks a title band (a layout's Title): it stands in the first interface colour with white
// text, and the form style leaves its colours alone.
inline constexpr const char *TitleBandProperty = "titleBand";

namespace sy_util {
// Blanks and the text, so that the text ends `widthTwips` from the left in the form's font;
// empty when the text is wider than that.
QString RightAlignText(const QWidget *form, const QString &text, int widthTwips);
} // namespace sy_util

// The picture buttons of the dialogs: OK (`cmdb_uredu`) and Cancel (`cmdb_odustani`) with the
// desktop's icons, or the style's own where the desktop has none, and no caption.
QPushButton *makeOkPictureButton(QWidget *parent,
                                 const QString &name = QStringLiteral("cmdb_uredu"));
QPushButton *makeCancelPictureButton(QWidget *parent,
                                     const QString &name = QStringLiteral("cmdb_odustani"));

// Places controls on a form by twips, naming each after its control name. Twips become
// pixels by the form's screen and font (core::twipsScale), so a form keeps its proportions on
// a dense screen and its texts fit a larger font.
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

    // Places a control by twips, measured on the control's own form.
    static void place(QWidget *control, int left, int top, int width, int height);

    // Creates every control of `layout` and sizes the form to it (when it gives a size).
    // Gives the controls with a list order, in that order; they also take the keyboard
    // order. A control naming a parent that is not in the layout lands on the form.
    QList<QWidget *> build(const FormLayout &layout);

private:
    QWidget *m_form;
};

} // namespace zorvu::common
