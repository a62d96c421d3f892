#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace zorvu::common {

// A context menu whose items carry text keys: a list form fills it once, shows it on the
// grid's right button and dispatches the chosen key in one ItemClick handler.
class syLibClsPopUpMenu : public QObject
{
    Q_OBJECT

public:
    // Item types of AddItem.
    static constexpr int TextItem = 0;
    static constexpr int Separator = 2048;
    // Item state: 0 enabled; the disabled flag makes an item that cannot be chosen.
    static constexpr int Disabled = 3;

    explicit syLibClsPopUpMenu(QObject *parent = nullptr);
    ~syLibClsPopUpMenu() override;

    // Appends an item (the n-th call gives command n); an "&" in the caption marks the access
    // key. A separator (eType 2048) has an empty key and is never chosen. lItemData is kept
    // with the item.
    void AddItem(const QString &sKey, const QString &sCaption, int eType = TextItem, int eState = 0,
                 int lItemData = 0);
    // Shows the menu at `position` (the mouse position when not given) over `owner` and waits
    // for a choice; raises ItemClick with the chosen key, nothing when it was dismissed.
    void PopupMenu(QWidget *owner, const QPoint &position = QPoint(-1, -1));

    int count() const { return m_count; }
    const QStringList &keys() const { return m_keys; }
    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    void ItemClick(const QString &sItemKey);

private:
    QMenu *m_menu;
    int m_count = 0;
    QStringList m_keys;
};

namespace sy_shf {

// Asks for a folder with `DialogCaption` as the instruction; the chosen folder's path, or
// empty text when cancelled.
QString BrowseForPath(const QString &DialogCaption);
// The text up to the first NUL character.
QString CutAtNul(const QString &text);

} // namespace sy_shf

} // namespace zorvu::common
