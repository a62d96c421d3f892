#pragma once

#include <QString>

namespace zorvu::core {

// The icon theme whose pictures the commands name: GNOME's Adwaita (Debian package
// adwaita-icon-theme), the program's default whatever the desktop's own theme is.
inline constexpr auto IconThemeName = u"Adwaita";
// Where icon themes are installed on the system.
inline constexpr auto IconThemeFolder = u"/usr/share/icons";

// The picture of a command of the main window, as an icon name of the freedesktop naming
// scheme: a menu item or submenu by its control name, a toolbar button by its key, a status
// panel by its key and a menu-panel node by its picture number (panelNodeIconName). Empty
// for a command without a picture (the menu bar's own menus, the hidden status panel and
// the date and time panels).
QString commandIconName(const QString &command);
// The picture of a menu-panel node: 1 group or heading, 2 register or setting, 4 print,
// 5 form register; empty for another number.
QString panelNodeIconName(int picture);

} // namespace zorvu::core
