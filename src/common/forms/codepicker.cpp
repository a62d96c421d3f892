#include "codepicker.h"

namespace zorvu::common {

namespace {

CodePicker &installedPicker()
{
    static CodePicker picker;
    return picker;
}

} // namespace

void setCodePicker(CodePicker picker)
{
    installedPicker() = std::move(picker);
}

bool LookUpCode(const QString &listCode, core::Recordset &rs, QWidget *form,
                const QList<QPair<QString, QString>> &fieldMap, bool addEdit, double left,
                double top, const QString &filterText)
{
    const CodePicker &picker = installedPicker();
    if (!picker)
        return false;
    picker(listCode, rs, form, fieldMap, addEdit, left, top, filterText);
    return true;
}

} // namespace zorvu::common
