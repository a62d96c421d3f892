#include "keyedtoolbar.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

namespace zorvu::common {

QToolBar *buildKeyedToolBar(QWidget *owner, const QString &name,
                            std::span<const ToolButton> buttons, const QStringList &keys,
                            const std::function<void(const QString &)> &clicked)
{
    auto *bar = new QToolBar(owner);
    bar->setObjectName(name);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const QString &key : keys) {
        const auto button = std::ranges::find_if(
            buttons, [&key](const ToolButton &b) { return key == QStringView(b.key); });
        if (button == buttons.end())
            continue;
        QAction *action = bar->addAction(owner->style()->standardIcon(button->picture),
                                         QString::fromUtf16(button->caption));
        setToolKey(action, bar, key);
        QObject::connect(action, &QAction::triggered, owner,
                         [clicked, action] { clicked(action->objectName()); });
    }
    // However a form places it, the bar keeps the height its buttons need: a shorter one
    // would cut their captions.
    bar->setMinimumHeight(bar->sizeHint().height());
    return bar;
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
