#pragma once

#include <pickers/engine/pickerrules.h>

#include <QList>
#include <QString>

#include <optional>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::pickers {

// The field of the row mark: 1 marked, 0 not.
QString rowMarkField();

// The elements of a transaction picker's field map that fill a control named `controlName`:
// the name compared exactly, letter case included; a control index is not looked at, so
// every member of a control array of that name is filled alike.
QList<int> exactFieldMapMatches(const FieldMap &map, const QString &controlName);

// What the callers hand the picker: the cash-slip editor's open items fill its invoice
// number, purpose and amount, the amount being the item's debit on a receipt (slip kind 1)
// and its credit on any other slip; a travel order's note takes a payment slip's number; the
// JOPPD row-clone dialog takes the target form's identifier.
FieldMap openItemsFieldMap(int slipKind);
FieldMap paymentSlipFieldMap();
FieldMap joppdFormFieldMap();

// The recordset filter for the picker's filter box, on the field of the sort choice: a text
// contains what was typed, as typed (an apostrophe or a wildcard is just a character); a
// date, on either engine, equals the typed date; a number equals the typed number, which
// must be a number in full (blanks around it allowed, a comma or a point before its
// decimals). Empty text gives the empty filter (all rows). Nothing when no filter can be made
// of the text (a date or number not typed in full, a field the recordset lacks): the filter
// in force stays.
std::optional<QString> filterBoxCriterion(const core::Recordset &rs, const QString &field,
                                          const QString &typed);
// Whether a failed filter empties the box (a text column) rather than keeping it.
bool filterFailureEmptiesBox(const core::Recordset &rs, const QString &field);

// Whether the rows may carry marks: the list has the row-mark field and can be written (a
// set in memory, or one opened for writing).
bool takesRowMarks(const core::Recordset &rs);

// Marks (1) or unmarks (0) the current row, or every row the filter lets through, written at
// once; every row in one transaction on the list's connection. The current row stays. A list
// that takes no marks stays unchanged. False when a row was refused or the transaction could
// not be committed (the failure is logged; the rows keep the marks the list shows).
bool markTransactionRows(core::Recordset &rs, bool all, bool marked);

} // namespace zorvu::pickers
