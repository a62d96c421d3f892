#pragma once

#include <QDockWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zorvu::core {

class mainzorvu;

// The menu panel at the left of the main window: group buttons select a group, the tree shows
// that group's commands, and a double click on a command runs the same entry as the main
// menu. It counts as a system form (tag "SYS"). Closing it by its close box switches the
// workstation option Lbar off.
class sy_menu_zorvu : public QDockWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 10;

    explicit sy_menu_zorvu(mainzorvu *mainWindow);

    int selectedGroup() const { return m_group; }
    // Selects a group (button index): colours the buttons and fills the tree with its nodes.
    void selectGroup(int button);
    // "Putni nalozi", ten blanks and, with a logged-in user's name, "Korisnik: " and the name.
    void refreshTitle();
    // Greys the commands whose entries are not registered (or not chosen by the settings).
    void updateNodeStates();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void runNode(QTreeWidgetItem *item);

    mainzorvu *m_main;
    QLabel *m_title;
    QTreeWidget *m_tree;
    QPushButton *m_buttons[ButtonCount] = {};
    int m_group = -1;
};

} // namespace zorvu::core
