/*
 * Registers with the common library a callback that opens the code-list picker, so forms there can
 * offer code lookups.
 */
#include "pickerentries.h"

#include "sy_brsif.h"

#include <common/forms/codepicker.h>

namespace zorvu::pickers {

void installPickerEntries()
{
    common::setCodePicker([](const QString &listCode, core::Recordset &rs, QWidget *form,
                             const QList<QPair<QString, QString>> &fieldMap, bool addEdit,
                             double left, double top, const QString &filterText) {
        // The pairs keep their order, because Record_Pick lets a later matching entry win.
        FieldMap map;
        for (const auto &[control, field] : fieldMap)
            map.append({control, field});
        sy_brsif::LookUpSif(listCode, rs, form, map, addEdit, left, top, filterText);
    });
}

} // namespace zorvu::pickers
