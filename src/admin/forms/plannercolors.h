#pragma once

#include <admin/engine/planner.h>

#include <common/forms/formbuilder.h>

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace zorvu::admin {

// A planner colour on screen: a stored BGR value, or the system's window colour for its
// system value.
inline QColor plannerColor(int stored)
{
    if (stored == PlannerWindowColor)
        return QApplication::palette().color(QPalette::Base);
    return common::colorFromBgr(stored);
}

} // namespace zorvu::admin
