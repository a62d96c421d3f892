#pragma once

#include "entryregistry.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorvu::core {

// One line of the main window's menu bar, in the order the lines are added. A separator has
// no name; a menu or submenu has the action None and the lines whose parent it is.
struct MenuCommand
{
    QString parent; // control name of the menu holding it; empty for the menu bar
    QString name;   // control name (objectName)
    QString caption;
    QString shortcut; // "Ctrl+I", empty for none
    CommandTarget target;

    bool isSeparator() const { return name.isEmpty(); }
};

const std::vector<MenuCommand> &mainMenuCommands();

// A menu that only exists while a company is open: hidden, or shown disabled, without one.
struct CompanyMenu
{
    QString name;
    bool disableOnly; // true: stays visible and is greyed
};
const std::vector<CompanyMenu> &companyMenus();

// A button of the toolbar; an empty key is a separator.
struct ToolbarCommand
{
    QString key; // also the name of its picture
    QString text;
    CommandTarget target;
};
const std::vector<ToolbarCommand> &toolbarCommands();

// The groups of the menu panel and their command nodes.
struct PanelGroup
{
    int button; // its nodes' keys begin with "C" and this number
    QString caption;
};
const std::vector<PanelGroup> &panelGroups();

struct PanelNode
{
    QString parent; // empty for a group's root node
    QString key;
    QString text;
    int picture; // 1 group or heading, 2 register or setting, 4 print, 5 form register
    CommandTarget target;
};
// The nodes in the order they are added; a group's nodes follow its root node.
const std::vector<PanelNode> &panelNodes();
// The nodes of one group (button index), root first.
std::vector<PanelNode> panelNodesOfGroup(int button);

// An outside program the main window starts (query tool, calculator, remote support). Such
// tools are not part of the program: each is started by a command the workstation sets in
// Options.dat, key `key` of section PROGRAMI (a program and its arguments, quoted as a shell
// would, never run through a shell); none is set by default.
struct OutsideTool
{
    CommandAction action;
    QString key;
    QString caption;
};
const OutsideTool *outsideTool(CommandAction action);

struct ToolCommand
{
    QString program;
    QStringList arguments;
};
// The workstation's command for the tool; nothing when none is set.
std::optional<ToolCommand> outsideToolCommand(const OutsideTool &tool,
                                              const QString &programFolder);
// What the user is told when the tool is not set or does not start.
QString outsideToolMissingText(const OutsideTool &tool);

// How the menus are drawn for the workstation's menu-look option: plain, or one of the looks
// of the menu-picture drawing (look numbers 9, 10 and 0, or the custom look).
struct MenuLook
{
    bool on = false;
    int look = 0;
    bool custom = false;
};
MenuLook menuLookFor(int optVlmp);

} // namespace zorvu::core
