/*
 * Wraps a QMenu whose items answer with text keys, and offers a folder prompt. AddItem stores on
 * each action the position of its key in m_keys; PopupMenu turns the chosen action back into its
 * key through that position and raises ItemClick.
 */
#include "popupmenu.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

syLibClsPopUpMenu::syLibClsPopUpMenu(QObject *parent)
    : QObject(parent)
    , m_menu(new QMenu)
{
    m_menu->setObjectName(u"PopUpMenu"_s);
}

syLibClsPopUpMenu::~syLibClsPopUpMenu()
{
    // The menu is created without a parent, so nothing else would delete it.
    delete m_menu;
}

void syLibClsPopUpMenu::AddItem(const QString &sKey, const QString &sCaption, int eType, int eState,
                                int lItemData)
{
    ++m_count;
    QAction *action = nullptr;
    if (eType & Separator) {
        action = m_menu->addSeparator();
    } else {
        action = m_menu->addAction(sCaption);
        // Either of the two bits in Disabled is enough to disable the item: states 1, 2 and 3 all
        // do.
        action->setEnabled((eState & Disabled) == 0);
    }
    if (!action)
        return;
    action->setData(QVariant::fromValue(lItemData));
    // Taken before the append, so it is the place the key is about to get: the third call stores
    // 2. Separators fill a place too, which keeps positions and calls in step.
    action->setProperty("itemKeyIndex", int(m_keys.size()));
    m_keys.append(eType & Separator ? QString() : sKey);
}

void syLibClsPopUpMenu::PopupMenu(QWidget *owner, const QPoint &position)
{
    const QPoint at = position == QPoint(-1, -1) ? QCursor::pos()
                      : owner                    ? owner->mapToGlobal(position)
                                                 : position;
    QAction *chosen = m_menu->exec(at);
    if (!chosen || chosen->isSeparator())
        return;
    const int index = chosen->property("itemKeyIndex").toInt();
    if (index >= 0 && index < m_keys.size())
        Q_EMIT ItemClick(m_keys.at(index));
}

namespace sy_shf {

QString CutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString BrowseForPath(const QString &DialogCaption)
{
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, DialogCaption, QString(),
                                                             QFileDialog::ShowDirsOnly |
                                                                 QFileDialog::DontUseNativeDialog);
    return CutAtNul(chosen);
}

} // namespace sy_shf

} // namespace zorvu::common
