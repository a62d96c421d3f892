/*
 * Looks a form up by its objectName in two places, because a form inside the main window's MDI
 * area is not a top-level widget and QApplication does not list it.
 */
#include "formopen.h"

#include <core/forms/mainzorvu.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace zorvu::common::sy_util {

bool IsFormOpen(const QString &name)
{
    // Widgets nobody named have an empty objectName, so an empty name would match them.
    if (name.isEmpty())
        return false;
    const QWidget *mainWindow = core::mainzorvu::instance();
    if (mainWindow) {
        const auto subWindows = core::mainzorvu::instance()->mdiArea()->subWindowList();
        for (const QMdiSubWindow *sub : subWindows) {
            if (sub->widget() && sub->widget()->objectName() == name)
                return true;
        }
    }
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window != mainWindow && window->objectName() == name)
            return true;
    }
    return false;
}

} // namespace zorvu::common::sy_util
