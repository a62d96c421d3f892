#pragma once

#include <core/engine/recordset.h>

#include <QString>
#include <QStringList>

namespace zorvu::pickers {

// What the find dialog leaves for its owner: one set for the process, shared by the
// code-list picker and the transaction picker, kept from one picker to the next.
struct FindResults
{
    bool FindCancelled = false;
    QString FindField;    // the caption of the chosen column
    QString FindOperator; // ">=", "<=", "LIKE", "=", "<>", ">" or "<"
    QString FindValue;
    int FindDirection = 0; // FindDirection values
};
FindResults &findResults();

namespace FindDirection {
constexpr int First = 0;    // "Pronađi prvi": from the first row forward
constexpr int Next = 1;     // "Pronađi slijedeći": from the next row forward
constexpr int Previous = 2; // "Pronađi prethodni": from the previous row backward
constexpr int Last = 3;     // "Pronađi zadnji": from the last row backward
} // namespace FindDirection

// The operators of the find dialog, in its order.
const QStringList &findOperators();

// Searches the rows in view for the first one whose `field` meets the operator and the
// value as typed (matched in code, see ValueMatch), starting as `direction` says from the
// current row. The found row's bookmark, 0 when none was found or the criterion cannot be
// evaluated (an unknown field or operator, a value that does not fit the field). The
// recordset does not move.
core::Recordset::Bookmark findRow(const core::Recordset &rs, const QString &field,
                                  const QString &op, const QString &value, int direction);

// Seeking by a typed prefix in the sorted column: from the next row when the current row's
// value begins with a character of `prefix` (so typing a letter again steps on), else from
// the first, the next row whose value begins with the prefix (case-blind) becomes current;
// none found leaves the current row. False when nothing was found.
bool seekPrefix(core::Recordset &rs, const QString &sortedField, const QString &prefix);

// Seeking the caller's value: the first row whose `field` is not less than `value`
// (compared by the field's type) becomes current; without one, the last row.
void seekCallerValue(core::Recordset &rs, const QString &field, const QString &value);

// Row marks: SLOG_SEL of the current row, or of every row in view, set to 1 or 0 and
// written at once. The current row stays. False when a row was refused (a read-only list,
// or one without SLOG_SEL); a refused row keeps its old mark and every other row is marked
// all the same.
bool markRecord(core::Recordset &rs, bool marked);
bool markAllRecords(core::Recordset &rs, bool marked);

} // namespace zorvu::pickers
