#pragma once

#include <common/engine/gridfilter.h>

#include <QList>
#include <QString>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::pickers {

// The recordset filter that keeps exactly the rows the filter row asks for, every non-blank
// cell one condition, joined by AND: a text field contains the text (begins with it in mode
// common::GridFilterMode::BeginsWith), a memo contains it, a date field equals a full typed date (a
// cell of fewer than 10 characters or no valid date filters nothing), any other field equals the
// number the cell starts with (none: no row). The typed text is matched as typed: where it holds a
// character the filter language reads as a wildcard ("*", "%"), the rows are matched in code and
// the filter names the values that matched. A cell whose field the recordset lacks is passed over.
QString pickerFilterText(const QList<common::GridFilterBox> &boxes, const core::Recordset &rs,
                         int mode);

// The sort text after sorting by `field` again: "FIELD DESC" when the list is now sorted
// "FIELD ASC", otherwise "FIELD ASC".
QString nextSortText(const QString &currentSort, const QString &field);

} // namespace zorvu::pickers
