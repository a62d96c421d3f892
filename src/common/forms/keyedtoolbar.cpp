/*
 * Builds tool bars from a table of buttons picked by text key, and keeps them large enough to show
 * those buttons. buildCloseHelpToolBar hands a fixed table to buildKeyedToolBar, which adds the
 * actions, names them through setToolKey and ends with keepToolBarWhole. The key is kept as the
 * object name of both action and button, so clicks, renaming and findToolAction work from that one
 * name.
 */
#include "keyedtoolbar.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

namespace zorvu::common {

namespace {

constexpr ToolButton CloseHelpButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

} // namespace

QToolBar *buildCloseHelpToolBar(QWidget *owner, const QString &name,
                                const std::function<void()> &close,
                                const std::function<void()> &help)
{
    QToolBar *bar = buildKeyedToolBar(owner, name, CloseHelpButtons,
                                      {QStringLiteral("tbclose"), QStringLiteral("tbhelp")},
                                      [close, help](const QString &key) {
                                          // `close` is called without a check, so it must hold a
                                          // function; `help` may be empty, and its button then
                                          // does nothing.
                                          if (key == QLatin1String("tbclose"))
                                              close();
                                          else if (help)
                                              help();
                                      },
                                      // Captions beside their pictures keep the bar as low
                                      // as the forms' designs leave room for above their
                                      // title bands.
                                      {Qt::Horizontal, Qt::ToolButtonTextBesideIcon});
    bar->setGeometry(0, 0, owner->width(), bar->sizeHint().height());
    return bar;
}

QToolBar *buildKeyedToolBar(QWidget *owner, const QString &name,
                            std::span<const ToolButton> buttons, const QStringList &keys,
                            const std::function<void(const QString &)> &clicked,
                            const ToolBarLook &look)
{
    auto *bar = new QToolBar(owner);
    bar->setObjectName(name);
    bar->setOrientation(look.orientation);
    bar->setToolButtonStyle(look.buttonStyle);
    for (const QString &key : keys) {
        const auto button = std::ranges::find_if(
            buttons, [&key](const ToolButton &b) { return key == QStringView(b.key); });
        if (button == buttons.end())
            continue;
        QAction *action = bar->addAction(owner->style()->standardIcon(button->picture),
                                         QString::fromUtf16(button->caption));
        // Comes after addAction, because the bar has a button to name only once the action is on
        // it.
        setToolKey(action, bar, key);
        // The name is read at the click, not captured here, so a button renamed by setToolKey
        // reports its new key. With `owner` as context the connection ends when the owner is
        // destroyed.
        QObject::connect(action, &QAction::triggered, owner,
                         [clicked, action] { clicked(action->objectName()); });
    }
    keepToolBarWhole(bar);
    return bar;
}

void keepToolBarWhole(QToolBar *bar)
{
    // A bar smaller than its buttons would cut their captions or drop buttons out of sight.
    if (bar->orientation() == Qt::Horizontal) {
        bar->setMinimumHeight(bar->sizeHint().height());
        return;
    }
    QList<QWidget *> column;
    int widest = 0;
    for (QAction *action : bar->actions())
        if (QWidget *button = bar->widgetForAction(action)) {
            // Clears the minimum an earlier run may have set. Hints of 80, 120 and 95 then make
            // all three buttons 120 wide.
            button->setMinimumWidth(0);
            widest = std::max(widest, button->sizeHint().width());
            column << button;
        }
    // One width for the column, so that the buttons line up under each other.
    for (QWidget *button : std::as_const(column))
        button->setMinimumWidth(widest);
    // Must follow the loop above, since the bar's size hint counts the minimum widths just given
    // to its buttons.
    bar->setMinimumSize(bar->sizeHint());
}

void setToolKey(QAction *action, QToolBar *bar, const QString &key)
{
    action->setObjectName(key);
    if (QWidget *button = bar->widgetForAction(action))
        button->setObjectName(key);
}

QAction *findToolAction(const QToolBar *bar, const QString &key)
{
    return bar->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

} // namespace zorvu::common
