#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {

// The code-list picker as forms of this library reach it: the picker lives in a library that
// builds on this one, which installs it at start-up. Arguments as the picker takes them: list
// code, the caller's open recordset (borrowed), the calling form, pairs of (control name on
// the form, field of the list), adding and editing allowed, left and top in twips, the
// initial filter.
using CodePicker = std::function<void(const QString &listCode, core::Recordset &rs, QWidget *form,
                                      const QList<QPair<QString, QString>> &fieldMap, bool addEdit,
                                      double left, double top, const QString &filterText)>;
void setCodePicker(CodePicker picker);

// Shows the installed picker; false, with nothing shown, when none is installed.
bool LookUpCode(const QString &listCode, core::Recordset &rs, QWidget *form,
                const QList<QPair<QString, QString>> &fieldMap, bool addEdit, double left,
                double top, const QString &filterText = QString());

} // namespace zorvu::common
