/*
 * Builds the main window from command tables and keeps its menus, toolbar and status panels in
 * step with the open company. Menu items and toolbar buttons are bound to command targets in one
 * list: a trigger goes through runCommand, and updateCommandStates walks the same list to enable
 * or disable them. The first paint is the turning point of the start-up, as event() then queues
 * the work held back for it: the callers' own work, the menu items, then the company choice.
 * Closing asks the user, then runs Shut_down once.
 */
#include "mainzorvu.h"

#include "commandicons.h"
#include "filedialogicons.h"
#include "formplacement.h"
#include "sy_menu_zorvu.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/statuspanels.h>
#include <core/engine/twips.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <cstdlib>
#include <utility>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {
// Set by the constructor and cleared by the destructor of the same window, so a later window that
// took the place over is not forgotten when an earlier one goes.
mainzorvu *s_instance = nullptr;
// What the status bar keeps between its panels, in pixels.
constexpr int StatusPanelSpacing = 4;

// Runs `before` ahead of the first key or click the program handles, wherever it goes: such
// input may wait in the queue beside the first paint and so come before the work queued by it.
// A key's shortcut is looked up (ShortcutOverride) before the key itself is delivered.
class BeforeFirstInput : public QObject
{
public:
    BeforeFirstInput(QObject *parent, std::function<void()> before)
        : QObject(parent)
        , m_before(std::move(before))
    {
        // Installed on the application, the filter sees input before the target widget does,
        // whichever window it is meant for.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::ContextMenu:
        case QEvent::Wheel:
            if (m_before) {
                // Removed before the work runs, so that events handled during the work do not pass
                // through here again.
                qApp->removeEventFilter(this);
                // The function is moved out before it is called. m_before is then already empty if
                // input arrives while the work runs, so the work cannot start twice.
                std::exchange(m_before, nullptr)();
            }
            break;
        default:
            break;
        }
        // The input goes on to where it was sent.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_before;
};
} // namespace

mainzorvu::mainzorvu(QWidget *parent, MenuItems items)
    : QMainWindow(parent)
{
    // Set first, so code called during the construction can already reach the window through
    // instance().
    s_instance = this;
    setObjectName(u"mainzorvu"_s);
    installIconTheme();
    tellFilesByNameInFileDialogs(this);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(u"mdiArea"_s);
    setCentralWidget(m_mdi);

    m_toolbar = addToolBar(QString());
    m_toolbar->setObjectName(u"tbar_mdi"_s);
    m_toolbar->setMovable(false);
    // 840 twips high: a 32-pixel picture with its text under it.
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    m_programStarter = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    m_documentOpener = [](const QString &path) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // Set before the items are due: buildMenuItems does nothing unless this flag is on.
    m_menuItemsPending = items == MenuItems::AfterFirstPaint;
    // The bar's menus come first in both modes, because the second pass looks its parents up among
    // them.
    buildMenus(true);
    if (m_menuItemsPending)
        m_beforeFirstInput = new BeforeFirstInput(this, [this] { buildMenuItems(); });
    else
        buildMenus(false);
    buildToolbar();
    // Entries may be registered after the window exists; each change enables the commands that
    // have become available.
    connect(&EntryRegistry::instance(), &EntryRegistry::entriesChanged, this,
            &mainzorvu::updateCommandStates);

    QStatusBar *bar = statusBar();
    bar->setObjectName(u"sbar_mdi"_s);
    QFont font(u"Tahoma"_s);
    font.setPointSize(10);
    bar->setFont(font);
    bar->setSizeGripEnabled(false);
    for (const auto &panel : statusPanelDefs()) {
        const QString key = QString::fromUtf16(panel.key);
        auto *label = new StatusPanel(bar);
        label->setPicture(commandIcon(key));
        // The key doubles as the object name, which is how eventFilter finds out which panel was
        // clicked.
        label->setObjectName(key);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        if (panel.centred)
            label->setAlignment(Qt::AlignCenter);
        label->installEventFilter(this);
        label->setVisible(panel.visible);
        bar->addWidget(label);
        m_panels.insert(key, label);
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The panel table has to define "td" and "tv": the pointers are used here and in the timer
    // without a null test.
    m_panels.value(u"td"_s)->setText(now.toString(u"dd.MM.yyyy"_s));
    m_panels.value(u"tv"_s)->setText(now.toString(u"HH:mm"_s));
    auto *clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        const QDateTime t = QDateTime::currentDateTime();
        m_panels.value(u"td"_s)->setText(t.toString(u"dd.MM.yyyy"_s));
        m_panels.value(u"tv"_s)->setText(t.toString(u"HH:mm"_s));
    });
    // The clock shows minutes, so a tick every 15 seconds leaves it about 15 seconds behind at
    // most while the event loop runs.
    clock->start(15000);

    setWindowTitle(titleWithVersion());
    setWindowState(Qt::WindowMaximized);
    sy_util::CenterForm(this);
    // Needs the panels and the bar menus made above. With the items still pending, the menus not
    // made yet are passed over here and caught up in buildMenuItems.
    RefreshCompanyState();
    m_companyChoiceDone = false;
}

mainzorvu::~mainzorvu()
{
    if (s_instance == this)
        s_instance = nullptr;
}

mainzorvu *mainzorvu::instance()
{
    return s_instance;
}

void mainzorvu::mnuFirma_Izbor_Click()
{
    // Set before the entry runs: a dialog opened by it may activate this window again, and
    // MDIForm_Activate would then queue a second choice.
    m_companyChoiceDone = true;
    if (m_companyChoiceEntry)
        m_companyChoiceEntry();
}

bool mainzorvu::companyOpen() const
{
    // The order matters, as app() is reached only once the services are known to exist.
    return AppServices::exists() && app().CurrentCompany &&
           !app().CurrentCompany->CompanyNaz.isEmpty();
}

void mainzorvu::RefreshCompanyState()
{
    // Stands in when no company is there, so the texts below are built from blank fields without a
    // test for each.
    const SyLibClsCompany empty;
    const SyLibClsCompany &company =
        AppServices::exists() && app().CurrentCompany ? *app().CurrentCompany : empty;
    QString companyText;
    if (AppServices::exists() && app().CompanyDatabase && app().CompanyDatabase->isOpen()) {
        const SyLibClsDataBase &db = *app().CompanyDatabase;
        companyText = company.CompanyNaz + u" - "_s + db.DatabaseDataSource;
        // For this provider the catalogue is added to the source: company "A" on source "srv" with
        // catalogue "k1" reads "A - srv (k1)".
        if (db.DatabaseProvider == u"MSSQL"_s)
            companyText += u" ("_s + db.DatabaseInitCatalog + u')';
    }
    setWindowTitle(titleWithVersion() + u" ["_s + company.CompanyNaz + u']');
    setStatusPanel(u"nf"_s, companyText);
    // Year "2024" with the periods "1" and "12" gives "2024][1-12"; the free statusPanelText
    // function has the last word on what is shown.
    setStatusPanel(u"tg"_s, company.CompanyGod + u"]["_s + company.CompanyGodROd + u'-' +
                                company.CompanyGodRDo);
    setStatusPanel(u"rk"_s, company.CompanyROd + u'-' + company.CompanyRDo);

    const bool open = companyOpen();
    // Who works in the open company; nobody once it is closed.
    setStatusPanel(u"us"_s, open ? app().user.SessionUserLogin : QString());
    for (const CompanyMenu &entry : companyMenus()) {
        // Company menus that have not been made yet are missing from m_menus and are skipped.
        if (QMenu *menu = m_menus.value(entry.name)) {
            if (entry.disableOnly)
                menu->menuAction()->setEnabled(open);
            else
                menu->menuAction()->setVisible(open);
        }
    }
    // The settings of another company can lead a command to another entry, so the availability is
    // worked out anew.
    updateCommandStates();
}

void mainzorvu::ShowMenuPanel()
{
    // Made at the first call and hidden before it is docked, so it does not appear until the test
    // below allows it. The QPointer turns null if the panel is destroyed, and the next call makes
    // a new one.
    if (!m_panel) {
        m_panel = new sy_menu_zorvu(this);
        m_panel->hide();
        addDockWidget(Qt::LeftDockWidgetArea, m_panel);
    }
    const bool show = companyOpen() && AppServices::exists() && app().options.OptLbar == 1;
    m_panel->updateNodeStates();
    m_panel->setVisible(show);
}

CommandSettings mainzorvu::commandSettings() const
{
    // Without the services the command settings keep their defaults.
    CommandSettings settings;
    if (AppServices::exists())
        settings.DcfgPnObrazac = app().settings.DcfgPnObrazac;
    return settings;
}

void mainzorvu::buildMenus(bool barOnly)
{
    for (const MenuCommand &line : mainMenuCommands()) {
        // The bar's menus are made first, the rest after them in their order: each item lands
        // where it would in one pass.
        const bool barMenu = line.parent.isEmpty() && !line.isSeparator() &&
                             line.target.action == CommandAction::None;
        if (barOnly != barMenu)
            continue;
        // A parent is found only if its line comes before its children in the table. With an
        // unknown parent a separator or an item is dropped, while a submenu lands on the bar.
        QMenu *parent = m_menus.value(line.parent);
        if (line.isSeparator()) {
            if (parent)
                parent->addSeparator();
            continue;
        }
        if (line.target.action == CommandAction::None) {
            QMenu *menu = parent ? parent->addMenu(line.caption) : menuBar()->addMenu(line.caption);
            menu->setObjectName(line.name);
            if (parent)
                menu->menuAction()->setIcon(commandIcon(line.name));
            menu->menuAction()->setObjectName(line.name);
            menu->setToolTipsVisible(true);
            m_menus.insert(line.name, menu);
            continue;
        }
        if (!parent)
            continue;
        QAction *action = parent->addAction(commandIcon(line.name), line.caption);
        action->setObjectName(line.name);
        if (!line.shortcut.isEmpty())
            action->setShortcut(
                QKeySequence::fromString(line.shortcut, QKeySequence::PortableText));
        // The window list is not added to m_commands, so updateCommandStates leaves it alone. Its
        // submenu is filled anew each time it is about to open.
        if (line.target.action == CommandAction::WindowList) {
            auto *list = new QMenu(parent);
            connect(list, &QMenu::aboutToShow, this, [this, list] { fillWindowList(list); });
            action->setMenu(list);
            continue;
        }
        // The lambda holds its own copy of the target, so it does not depend on the table line
        // once the loop has moved on.
        const CommandTarget target = line.target;
        connect(action, &QAction::triggered, this, [this, target] { runCommand(target); });
        m_commands.push_back({action, target});
    }
}

void mainzorvu::buildMenuItems()
{
    // Both the input filter and the call queued by the first paint end up here. The first one to
    // come makes the items; the other finds the flag off and returns, so no item is made twice.
    if (!m_menuItemsPending)
        return;
    m_menuItemsPending = false;
    if (m_beforeFirstInput) {
        // Not deleted at once: this may run inside its own filter.
        qApp->removeEventFilter(m_beforeFirstInput);
        m_beforeFirstInput->deleteLater();
    }
    buildMenus(false);
    // What the company state, the entries and the menu look set on the items made now.
    RefreshCompanyState();
    applyMenuLook();
}

void mainzorvu::buildToolbar()
{
    for (const ToolbarCommand &button : toolbarCommands()) {
        // An empty key marks a separator.
        if (button.key.isEmpty()) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction *action = m_toolbar->addAction(commandIcon(button.key), button.text);
        action->setObjectName(button.key);
        const CommandTarget target = button.target;
        connect(action, &QAction::triggered, this, [this, target] { runCommand(target); });
        // Put into the same list as the menu items, so a button and an item with the same target
        // are enabled and disabled alike.
        m_commands.push_back({action, target});
    }
}

void mainzorvu::updateCommandStates()
{
    const CommandSettings settings = commandSettings();
    for (const BoundCommand &command : m_commands) {
        switch (command.target.action) {
        case CommandAction::Entry:
        case CommandAction::TravelOrderPrint: {
            // A command whose form is not built yet shows itself disabled and names its entry.
            const QString tip = unavailableText(command.target, settings);
            // An empty text means the command can run; otherwise the text becomes the tooltip and
            // the status tip.
            command.action->setEnabled(tip.isEmpty());
            command.action->setToolTip(tip);
            command.action->setStatusTip(tip);
            break;
        }
        case CommandAction::NoFunction:
            command.action->setEnabled(false);
            break;
        // The remaining actions do not depend on the entries or the settings and keep the state
        // they have.
        default:
            break;
        }
    }
}

void mainzorvu::runCommand(const CommandTarget &target)
{
    switch (target.action) {
    case CommandAction::None:
    case CommandAction::NoFunction:
    case CommandAction::WindowList:
        break;
    case CommandAction::Entry:
    case CommandAction::TravelOrderPrint:
        // The entry is resolved at the click, with the settings of that moment. The company state
        // is read again only if the call reports success and the target asks for it.
        if (EntryRegistry::instance().call(resolveEntryCall(target, commandSettings())) &&
            target.refreshesCompanyState)
            RefreshCompanyState();
        break;
    case CommandAction::CompanyChoice:
        mnuFirma_Izbor_Click();
        break;
    case CommandAction::Exit:
        // Goes through closeEvent, so the user is asked here as with the window's own close
        // button.
        close();
        break;
    case CommandAction::TileHorizontal:
        tileSubWindows(Qt::Horizontal);
        break;
    case CommandAction::TileVertical:
        tileSubWindows(Qt::Vertical);
        break;
    case CommandAction::Cascade:
        m_mdi->cascadeSubWindows();
        break;
    case CommandAction::CloseActiveWindow:
        // Hidden, not closed: the window stays in the area's list and can be brought back from the
        // window list.
        if (QMdiSubWindow *window = m_mdi->currentSubWindow())
            window->hide();
        break;
    case CommandAction::QueryTool:
    case CommandAction::Calculator:
    case CommandAction::SupportTeamViewer:
    case CommandAction::SupportAnyDesk:
        startOutsideTool(target.action);
        break;
    case CommandAction::VersionHistory:
        openVersionHistory();
        break;
    }
}

void mainzorvu::statusPanelClick(const QString &key)
{
    // The company panel works without an open company, since it is the way to choose one. The year
    // and period panels need one.
    if (key == u"nf"_s)
        mnuFirma_Izbor_Click();
    else if (key == u"tg"_s && companyOpen())
        EntryRegistry::instance().call({u"sy_godina.Form_Init"_s, {}});
    else if (key == u"rk"_s && companyOpen())
        EntryRegistry::instance().call({u"sy_razdoblje.Form_Init"_s, {}});
}

// Horizontal: the windows one above the other, each as wide as the area; vertical: side by
// side, each as tall as the area.
void mainzorvu::tileSubWindows(Qt::Orientation orientation)
{
    // Stacking order puts the topmost window last, so it gets the lowest or the rightmost place.
    // Hidden and minimized windows take no share.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *window : m_mdi->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isVisible() && !window->isMinimized())
            windows << window;
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        // Leaves the maximized state first, so that the geometry set below is the one the window
        // shows.
        windows[i]->showNormal();
        if (orientation == Qt::Horizontal) {
            // Whole pixels only: three windows in an area 1000 high get 333 each, at 0, 333 and
            // 666, and the last pixel row stays free.
            const int h = area.height() / count;
            windows[i]->setGeometry(0, i * h, area.width(), h);
        } else {
            const int w = area.width() / count;
            windows[i]->setGeometry(i * w, 0, w, area.height());
        }
    }
}

void mainzorvu::fillWindowList(QMenu *menu)
{
    menu->clear();
    // Lists hidden windows too, which is how one put away by the close command is shown again.
    for (QMdiSubWindow *window : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        QAction *action = menu->addAction(window->windowTitle());
        action->setCheckable(true);
        action->setChecked(window == m_mdi->currentSubWindow());
        // A QPointer, because the window may be destroyed while its item still exists; the item
        // then does nothing.
        connect(action, &QAction::triggered, this,
                [this, window = QPointer<QMdiSubWindow>(window)] {
                    if (window) {
                        window->show();
                        m_mdi->setActiveSubWindow(window);
                    }
                });
    }
}

// Outside programs are started by the workstation's own command, never through a shell, and
// no running process is ended for them.
void mainzorvu::startOutsideTool(CommandAction action)
{
    const OutsideTool *tool = outsideTool(action);
    if (!tool || !AppServices::exists())
        return;
    const auto command = outsideToolCommand(*tool, app().programFolder);
    // Both a command that could not be found and a start that failed fall through to the message
    // below.
    if (command && m_programStarter && m_programStarter(command->program, command->arguments))
        return;
    if (app().MessageService)
        app().MessageService->MsgBox(outsideToolMissingText(*tool), 48, programTitle());
}

// The version history is a shipped text file, shown by the desktop's text viewer; a missing
// file shows nothing.
void mainzorvu::openVersionHistory()
{
    // The program's folder is tried before the resources folder, and the first one that holds the
    // file ends the search.
    for (const QString &folder :
         {AppServices::exists() ? app().programFolder : QString(), resourcesFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString path = findFileCaseBlind(folder, u"LUSTEB.TXT"_s);
        if (QFileInfo::exists(path)) {
            if (m_documentOpener)
                m_documentOpener(path);
            return;
        }
    }
}

// Qt draws the menus itself: the looks show the pictures beside the items, and the custom
// look also takes its font and colours (background, picture strip, separators, the chosen
// item's fill and frame, the texts).
void mainzorvu::applyMenuLook()
{
    // Static, so the text is built once and shared by later calls.
    static const QString customLook =
        u"QMenu { background-color: rgb(221, 226, 236); border: 1px solid rgb(155, 170, 200);"
        u" color: black; }"
        u" QMenu::icon { background-color: rgb(188, 198, 215); }"
        u" QMenu::separator { height: 1px; background: rgb(231, 234, 241); margin: 2px 4px; }"
        u" QMenu::item:selected { background-color: rgb(255, 232, 166);"
        u" border: 1px solid rgb(155, 170, 200); color: black; }"_s;
    QFont customFont(u"Tahoma"_s);
    customFont.setPointSizeF(8.5);
    for (QMenu *menu : std::as_const(m_menus)) {
        for (QAction *action : menu->actions())
            action->setIconVisibleInMenu(m_menuLook.on);
        // An empty style sheet and a default font undo the custom look, so switching it off takes
        // effect on menus that already had it.
        menu->setStyleSheet(m_menuLook.custom ? customLook : QString());
        menu->setFont(m_menuLook.custom ? customFont : QFont());
    }
}

void mainzorvu::Shut_down()
{
    if (m_shutDown)
        return;
    // Set before the windows are closed: a close event that reaches this window from now on is
    // accepted without the question, and a second call returns above.
    m_shutDown = true;
    if (AppServices::exists())
        app().shutDownServices();
    // The other windows close from the last opened down; the main window itself stays.
    const auto subWindows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Subwindows are children of the area, not top-level widgets, so the loop below would not
    // reach them.
    for (auto it = subWindows.crbegin(); it != subWindows.crend(); ++it)
        (*it)->close();
    const auto windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it != this && (*it)->isVisible())
            (*it)->close();
    }
}

void mainzorvu::setStatusPanel(const QString &key, const QString &text)
{
    QLabel *label = m_panels.value(key);
    // A null text means that the panel keeps what it shows, while an empty one blanks it. An
    // unknown key has no label and is ignored.
    const QString shown = zorvu::core::statusPanelText(key, text);
    if (label && !shown.isNull()) {
        label->setText(shown);
        // The panels make room for the new text.
        resizeStatusPanels(pixelsToTwips(width()));
    }
}

QString mainzorvu::statusPanelText(const QString &key) const
{
    const QLabel *label = m_panels.value(key);
    return label ? label->text() : QString();
}

void mainzorvu::setToolbarVisible(bool visible)
{
    m_toolbar->setVisible(visible);
}

void mainzorvu::resizeStatusPanels(int innerWidthTwips)
{
    // Each panel's share of the width, but never less than its text and picture take.
    std::map<QString, double> needed;
    // The gap is added to the need here and taken off the label's width below: a label that wants
    // 60 pixels asks for 64 and, given just that, is set to about 60.
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        needed[it.key()] = pixelsToTwips((*it)->sizeHint().width() + StatusPanelSpacing);
    for (const auto &panel : statusPanelWidths(innerWidthTwips, needed)) {
        // Kept in twips with the gap included, for statusPanelWidthTwips.
        m_panelWidths.insert(panel.key, int(panel.width));
        if (QLabel *label = m_panels.value(panel.key))
            label->setFixedWidth(qMax(0, twipsToPixels(panel.width) - StatusPanelSpacing));
    }
}

int mainzorvu::statusPanelWidthTwips(const QString &key) const
{
    return m_panelWidths.value(key, 0);
}

void mainzorvu::MDIForm_Activate()
{
    setFocus();
    // Read at each activation, so a changed menu option shows the next time the window becomes
    // active.
    if (AppServices::exists())
        m_menuLook = menuLookFor(app().options.OptVlmp);
    applyMenuLook();
    if (!m_companyChoiceDone)
        queueCompanyChoice();
    // The panel shows only in an open company, whose opening shows it: until then it is not
    // built, which kept the first activation, and with it the first paint, waiting on its tree.
    if (m_panel || companyOpen())
        ShowMenuPanel();
}

void mainzorvu::afterFirstPaint(std::function<void()> work)
{
    // Queued even when the window is already painted, so the work starts after the caller has
    // returned to the event loop.
    if (m_painted)
        QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
    else
        m_afterFirstPaint.push_back(std::move(work));
}

void mainzorvu::queueCompanyChoice()
{
    // Once the window has drawn itself: the choice's dialog then opens over the painted window
    // instead of the window waiting behind the dialog for its first paint.
    if (!m_painted) {
        // Several activations before the paint only set the same flag, so one choice follows.
        m_choiceAfterPaint = true;
        return;
    }
    if (m_choiceQueued)
        return;
    m_choiceQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the choice runs. The user may have chosen from the menu or the panel
            // in the meantime, hence the second test.
            m_choiceQueued = false;
            if (!m_companyChoiceDone)
                mnuFirma_Izbor_Click();
        },
        Qt::QueuedConnection);
}

bool mainzorvu::event(QEvent *event)
{
    // The window handles the event first, so by the time anything is queued below, its own part of
    // the paint is done.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && m_exitAtFirstPaint) {
        m_exitAtFirstPaint = false;
        // After the rest of this paint reached the screen.
        QMetaObject::invokeMethod(
            this, [] { std::_Exit(0); }, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        // Queued calls to one object run in the order they were posted. The callers' work goes
        // first, then the menu items, and the choice last, so its dialog opens when the menus are
        // complete.
        for (auto &work : std::exchange(m_afterFirstPaint, {}))
            QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
        if (m_menuItemsPending)
            QMetaObject::invokeMethod(this, &mainzorvu::buildMenuItems, Qt::QueuedConnection);
        if (m_choiceAfterPaint) {
            m_choiceAfterPaint = false;
            queueCompanyChoice();
        }
    }
    if (event->type() == QEvent::WindowActivate)
        MDIForm_Activate();
    return handled;
}

bool mainzorvu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QString key = watched->objectName();
        // The pointer is compared as well, so another object that happens to carry a panel's name
        // is not taken for the panel.
        if (m_panels.value(key) == watched) {
            statusPanelClick(key);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void mainzorvu::resizeEvent(QResizeEvent *event)
{
    // Widths are worked out again for each new window width, since the panels have fixed widths
    // and do not stretch by themselves.
    QMainWindow::resizeEvent(event);
    resizeStatusPanels(pixelsToTwips(width()));
}

void mainzorvu::closeEvent(QCloseEvent *event)
{
    // Already shut down, so there is nothing left to ask or to release.
    if (m_shutDown) {
        event->accept();
        return;
    }
    // With no message service the question cannot be put, and the answer counts as yes.
    const int answer =
        AppServices::exists() && app().MessageService
            ? app().MessageService->MsgBox(u"Jeste li sigurni da želite prekinuti rad programa?"_s,
                                           68, programTitle())
            : int(ResultYes);
    if (answer != ResultYes) {
        event->ignore();
        return;
    }
    // Runs only after the yes, because it releases the services and closes the other windows and
    // cannot be taken back.
    Shut_down();
    event->accept();
    // Ends the event loop directly, so the program stops even if another window has refused to
    // close.
    QCoreApplication::exit(0);
}

} // namespace zorvu::core
