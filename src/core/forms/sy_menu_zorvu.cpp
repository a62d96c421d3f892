/*
 * Builds a dockable menu panel from the tables behind panelGroups() and panelNodes(). The
 * constructor creates a fixed set of buttons, reveals those that have a group and ends by
 * selecting a first group, which fills the tree. A tree item keeps only the key of its node, so
 * greying and running both look the node up again by that key. A double click passes the node's
 * target to the main window, and a change in the entry registry makes the panel work out again
 * which commands are available.
 */
#include "sy_menu_zorvu.h"

#include "commandicons.h"
#include "mainzorvu.h"

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/maincommands.h>
#include <core/engine/workstationoptions.h>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int KeyRole = Qt::UserRole;

QString colourStyle(int r, int g, int b)
{
    return u"background-color: rgb(%1, %2, %3);"_s.arg(r).arg(g).arg(b);
}

// Returns a pointer into the container panelNodes() gives, so that container must outlive the
// call. An unknown key gives null, which both callers check.
const PanelNode *findNode(const QString &key)
{
    for (const PanelNode &node : panelNodes()) {
        if (node.key == key)
            return &node;
    }
    return nullptr;
}

} // namespace

sy_menu_zorvu::sy_menu_zorvu(mainzorvu *mainWindow)
    : QDockWidget(mainWindow)
    , m_main(mainWindow)
{
    setObjectName(u"sy_menu_zorvu"_s);
    setProperty("Tag", u"SYS"_s);
    setWindowTitle(u"Izbornik"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // Not floatable: as a window of its own the program's shutdown would close it like a
    // user and switch the panel off.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    m_title = new QLabel(body);
    m_title->setObjectName(u"Label_naslov"_s);
    m_title->setText(u"Putni nalozi"_s);
    const int bgr = AppServices::exists() ? app().UiColor5 : rgb(185, 200, 255);
    m_title->setAutoFillBackground(true);
    // The colour integer is unpacked with red in the lowest byte, green in the next and blue in
    // the third: 0xFFC8B9 gives red 185, green 200 and blue 255.
    m_title->setStyleSheet(colourStyle(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
    layout->addWidget(m_title);

    m_tree = new QTreeWidget(body);
    m_tree->setObjectName(u"TreeView_Menu"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setExpandsOnDoubleClick(false);
    layout->addWidget(m_tree, 1);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { runNode(item); });

    // All ten buttons are created, hidden and disabled, whether or not a group uses them, so
    // selectGroup() can colour every index without a null check. The next loop reveals the used
    // ones; group.button indexes the array directly and must lie in 0 to 9.
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new QPushButton(body);
        button->setObjectName(u"xpcmdb_menu_gmenu_"_s + QString::number(i));
        button->setProperty("Index", i);
        button->setEnabled(false);
        button->setVisible(false);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] { selectGroup(i); });
        m_buttons[i] = button;
    }
    for (const PanelGroup &group : panelGroups()) {
        QPushButton *button = m_buttons[group.button];
        button->setText(group.caption);
        button->setEnabled(true);
        button->setVisible(true);
    }
    setWidget(body);

    // Entries registered after the panel was built become usable through this signal, without the
    // tree being filled again.
    connect(&EntryRegistry::instance(), &EntryRegistry::entriesChanged, this,
            &sy_menu_zorvu::updateNodeStates);
    // This comes last because selectGroup() touches all the buttons and the tree. It also asks the
    // main window for its command settings, so mainWindow must be able to answer while the panel
    // is still under construction.
    selectGroup(5);
}

// An index outside the button range is ignored and leaves the selection as it was.
void sy_menu_zorvu::selectGroup(int button)
{
    if (button < 0 || button >= ButtonCount)
        return;
    m_group = button;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setStyleSheet(i == button ? colourStyle(255, 128, 0)
                                                : colourStyle(110, 126, 185));

    // A group without nodes still becomes the selected one and gets the highlight, but the tree
    // keeps the items it had.
    const auto nodes = panelNodesOfGroup(button);
    if (nodes.empty())
        return;
    m_tree->clear();
    QHash<QString, QTreeWidgetItem *> items;
    QTreeWidgetItem *last = nullptr;
    for (const PanelNode &node : nodes) {
        // The parent is looked up among the items created so far, so a parent must stand before
        // its children in the list. A node whose parent is not found becomes a top-level item.
        QTreeWidgetItem *parent = items.value(node.parent);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, node.text);
        item->setIcon(0, panelNodeIcon(node.picture));
        item->setData(0, KeyRole, node.key);
        items.insert(node.key, item);
        last = item;
    }
    m_tree->expandAll();
    // The items are new and start out enabled, so their state has to be worked out after every
    // refill.
    updateNodeStates();
    if (button == 0 && last)
        m_tree->scrollToItem(last);
    m_tree->scrollToItem(m_tree->topLevelItem(0));
}

void sy_menu_zorvu::updateNodeStates()
{
    const CommandSettings settings = m_main->commandSettings();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const PanelNode *node = findNode(item->data(0, KeyRole).toString());
        // Headings carry no action and are passed over, so they are neither greyed nor given a
        // tooltip here.
        if (!node || node->target.action == CommandAction::None)
            continue;
        // A command whose form is not built yet is greyed and names its entry.
        const QString tip = unavailableText(node->target, settings);
        // An empty text means the command is available. Setting both values each time also clears
        // the greying and the tooltip left by an earlier pass.
        item->setDisabled(!tip.isEmpty());
        item->setToolTip(0, tip);
    }
}

void sy_menu_zorvu::runNode(QTreeWidgetItem *item)
{
    if (!item || item->isDisabled())
        return;
    const PanelNode *node = findNode(item->data(0, KeyRole).toString());
    if (!node || node->target.action == CommandAction::None)
        return;
    // The target and the main window are copied to locals because the command may destroy this
    // panel. After runCommand() neither a member nor the item may be touched.
    const CommandTarget target = node->target;
    mainzorvu *main = m_main;
    main->runCommand(target);
    // The settings commands may have switched the panel off.
    if (target.refreshesCompanyState)
        main->ShowMenuPanel();
}

void sy_menu_zorvu::refreshTitle()
{
    QString title = u"Putni nalozi"_s + QString(10, u' ');
    const QString name = AppServices::exists() ? app().user.SessionUserName : QString();
    if (!name.isEmpty())
        title += u"Korisnik: "_s + name;
    m_title->setText(title);
}

void sy_menu_zorvu::showEvent(QShowEvent *event)
{
    // The user name is read again at each show, so a login made while the panel was hidden appears
    // in the title.
    refreshTitle();
    QDockWidget::showEvent(event);
}

// Only the close box reaches here: the program hides the panel and deletes it with the main
// window, neither of which closes it.
void sy_menu_zorvu::closeEvent(QCloseEvent *event)
{
    if (AppServices::exists()) {
        app().options.OptLbar = 0;
        // The panel's state is a convenience: a file that cannot take it keeps the old one.
        (void)sy_util::WriteOption(app().options, u"Lbar"_s, app().programFolder);
    }
    QDockWidget::closeEvent(event);
}

} // namespace zorvu::core
