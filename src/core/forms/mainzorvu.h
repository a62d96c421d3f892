#pragma once

#include "sy_menu_zorvu.h"

#include <core/engine/entryregistry.h>
#include <core/engine/maincommands.h>

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace zorvu::core {

// The main window: a multiple-document area, the toolbar, the keyed status panels and the
// company-dependent state. Its first activation runs the company choice once.
class mainzorvu : public QMainWindow
{
    Q_OBJECT

public:
    // When the menus' items are made: with the window, or once it has drawn itself the first
    // time (the program's start-up: the menu bar's titles are drawn at once, and the some
    // hundred items with their pictures and keys are made right after, before any key or click
    // is handled).
    enum class MenuItems { WithWindow, AfterFirstPaint };
    explicit mainzorvu(QWidget *parent = nullptr, MenuItems items = MenuItems::WithWindow);
    ~mainzorvu() override;

    // The program's main window, or null before it is made.
    static mainzorvu *instance();

    QMdiArea *mdiArea() const { return m_mdi; }
    bool companyChoiceDone() const { return m_companyChoiceDone; }

    // The company choice of the first activation and of "&Izbor firme...". Until a company
    // can be chosen it leaves the program idle without a company.
    void mnuFirma_Izbor_Click();
    void setCompanyChoiceEntry(std::function<void()> entry)
    {
        m_companyChoiceEntry = std::move(entry);
    }

    // Caption, status panels and company menus from the open company: a company is open
    // while CurrentCompany has a name.
    void RefreshCompanyState();
    // Shows the menu panel while a company is open and OptLbar is 1, hides it otherwise;
    // loads it first when it is not loaded.
    void ShowMenuPanel();
    bool companyOpen() const;
    sy_menu_zorvu *menuPanel() const { return m_panel; }

    // Runs what a menu item, toolbar button or menu-panel node does. Entry commands run
    // through the entry registry, resolved with the company settings.
    void runCommand(const CommandTarget &target);
    // The open company's settings that choose between entries of one command.
    CommandSettings commandSettings() const;
    // How outside programs are started; QProcess::startDetached unless a test replaces it.
    using ProgramStarter =
        std::function<bool(const QString &program, const QStringList &arguments)>;
    void setProgramStarter(ProgramStarter starter) { m_programStarter = std::move(starter); }
    // How a shipped document (the version history) is shown; the desktop's viewer for its
    // kind unless a test replaces it.
    using DocumentOpener = std::function<bool(const QString &path)>;
    void setDocumentOpener(DocumentOpener opener) { m_documentOpener = std::move(opener); }
    // The menu look applied at the last activation.
    MenuLook menuLook() const { return m_menuLook; }
    // Shows or hides the menus' pictures and sets their font and colours by the menu look.
    void applyMenuLook();
    // Closes the helper and company databases and releases the services, then closes the
    // other windows from the last opened down.
    void Shut_down();

    void setStatusPanel(const QString &key, const QString &text);
    QString statusPanelText(const QString &key) const;
    void setToolbarVisible(bool visible);
    // Lays out the status panels for an inner width in twips.
    void resizeStatusPanels(int innerWidthTwips);
    int statusPanelWidthTwips(const QString &key) const;
    // Ends the process, with nothing closed or saved, once the window has drawn itself the
    // first time: the start-up benchmark times the program to that moment.
    void exitAtFirstPaint() { m_exitAtFirstPaint = true; }
    // Work the first screen does not show, run once the window has drawn itself the first
    // time (at once when it has), before the menus' items and the company choice.
    void afterFirstPaint(std::function<void()> work);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void MDIForm_Activate();
    // Runs the company choice of the first activation after the window's first paint.
    void queueCompanyChoice();
    // The menu bar's own menus only, or the rest of the menus and their items after them.
    void buildMenus(bool barOnly);
    void buildMenuItems();
    void buildToolbar();
    void updateCommandStates();
    void statusPanelClick(const QString &key);
    void tileSubWindows(Qt::Orientation orientation);
    void fillWindowList(QMenu *menu);
    void startOutsideTool(CommandAction action);
    void openVersionHistory();

    struct BoundCommand
    {
        QAction *action;
        CommandTarget target;
    };
    std::vector<BoundCommand> m_commands;
    QHash<QString, QMenu *> m_menus;
    QPointer<sy_menu_zorvu> m_panel;
    ProgramStarter m_programStarter;
    DocumentOpener m_documentOpener;
    MenuLook m_menuLook;

    QMdiArea *m_mdi;
    QToolBar *m_toolbar;
    QHash<QString, QLabel *> m_panels;
    QHash<QString, int> m_panelWidths;
    bool m_companyChoiceDone = false;
    bool m_shutDown = false;
    bool m_exitAtFirstPaint = false;
    bool m_painted = false;
    bool m_menuItemsPending = false;
    // Makes the pending items ahead of a key or click that comes before the queued making.
    QPointer<QObject> m_beforeFirstInput;
    bool m_choiceAfterPaint = false;
    bool m_choiceQueued = false;
    std::function<void()> m_companyChoiceEntry;
    std::vector<std::function<void()>> m_afterFirstPaint;
};

} // namespace zorvu::core
