#pragma once

#include <QString>
#include <QStringList>
#include <QStyle>

#include <functional>
#include <span>

class QAction;
class QToolBar;
class QWidget;

namespace zorvu::common {

// One button a form's toolbar may carry: its key (the name its action and button go by, which
// key handling and tests find), its caption and its picture.
struct ToolButton
{
    const char16_t *key;
    const char16_t *caption;
    QStyle::StandardPixmap picture;
};

// How a toolbar stands: a row with captions under the pictures, or a column of buttons with
// captions beside them.
struct ToolBarLook
{
    Qt::Orientation orientation = Qt::Horizontal;
    Qt::ToolButtonStyle buttonStyle = Qt::ToolButtonTextUnderIcon;
};

// A toolbar named `name` in `look`, holding the buttons of `keys` in that order, each taken
// from `buttons` (a key the table lacks is left out). A click hands the button's current key
// to `clicked`. The bar keeps the room its buttons need (`keepToolBarWhole`).
QToolBar *buildKeyedToolBar(QWidget *owner, const QString &name,
                            std::span<const ToolButton> buttons, const QStringList &keys,
                            const std::function<void(const QString &)> &clicked,
                            const ToolBarLook &look = {});

// The tool bar of a form that runs one long piece of work: "Zatvori" and "Pomoć" across the
// top of `owner`, named `name`; closing calls `close`, help calls `help` where there is one.
QToolBar *buildCloseHelpToolBar(QWidget *owner, const QString &name,
                                const std::function<void()> &close,
                                const std::function<void()> &help = {});

// Sizes `bar` by its buttons at their present font, however a form places it: a row is never
// shorter than its tallest button; a column is as wide as its widest button, each of its
// buttons that wide, and never shorter than all of them. The form kit runs it again once a
// form's style is applied.
void keepToolBarWhole(QToolBar *bar);

// Renames a button (a toggling button such as the filter changes its key with its state).
void setToolKey(QAction *action, QToolBar *bar, const QString &key);

// The button whose current key is `key`, or null.
QAction *findToolAction(const QToolBar *bar, const QString &key);

} // namespace zorvu::common
