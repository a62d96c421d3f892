/*
 * Finds rows by a criterion, a typed prefix or a caller's value, and writes the row marks. The
 * searches build a ValueMatch and pass it to scan, which walks the view rows one by one in either
 * direction. findRow only reports a bookmark, while the two seek functions move the current row.
 * Both mark functions go through setMark, which handles a single row.
 */
#include "pickerfind.h"

#include "pickermatch.h"

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using Bookmark = core::Recordset::Bookmark;

FindResults &findResults()
{
    static FindResults results;
    return results;
}

const QStringList &findOperators()
{
    static const QStringList operators = {u">="_s, u"<="_s, u"LIKE"_s, u"="_s,
                                          u"<>"_s, u">"_s,  u"<"_s};
    return operators;
}

namespace {

// The first view row from `from` (stepping by `step`) whose field meets `match`; -1 for none.
int scan(const core::Recordset &rs, int field, const ValueMatch &match, int from, int step)
{
    for (int row = from; row >= 0 && row < rs.viewRowCount(); row += step)
        if (match.matches(rs.valueAt(row, field)))
            return row;
    return -1;
}

} // namespace

Bookmark findRow(const core::Recordset &rs, const QString &field, const QString &op,
                 const QString &value, int direction)
{
    const int index = rs.fieldIndex(field);
    const auto matchOp = matchOpOf(op);
    if (index < 0 || !matchOp || rs.viewRowCount() == 0)
        return 0;
    const ValueMatch match(rs.field(index).type, *matchOp, value);
    if (!match.isValid())
        return 0;
    const int current = rs.currentViewRow();
    int row = -1;
    switch (direction) {
    case FindDirection::First:
        row = scan(rs, index, match, 0, 1);
        break;
    case FindDirection::Next:
        // From current row 4 the scan starts at 5, so the row just found is not found again. There
        // is no wrap-around, and without a current row Next and Previous find nothing.
        row = current < 0 ? -1 : scan(rs, index, match, current + 1, 1);
        break;
    case FindDirection::Previous:
        row = current < 0 ? -1 : scan(rs, index, match, current - 1, -1);
        break;
    case FindDirection::Last:
        row = scan(rs, index, match, rs.viewRowCount() - 1, -1);
        break;
    default:
        break;
    }
    return row < 0 ? 0 : rs.bookmarkAt(row);
}

bool seekPrefix(core::Recordset &rs, const QString &sortedField, const QString &prefix)
{
    const int index = rs.fieldIndex(sortedField);
    if (index < 0 || rs.viewRowCount() == 0)
        return false;
    const int current = rs.currentViewRow();
    int from = 0;
    if (current >= 0) {
        const QString value = rs.valueAt(current, index).toString();
        // On "Beta" a typed "b" starts one row further, while a typed "k" starts from the first
        // row.
        if (!value.isEmpty() && prefix.contains(value.at(0), Qt::CaseInsensitive))
            from = current + 1;
    }
    // The match is by text whatever the field's type, so a number column is searched by its
    // digits.
    const ValueMatch match(core::FieldType::Text, MatchOp::BeginsWith, prefix);
    const int row = scan(rs, index, match, from, 1);
    if (row < 0)
        return false;
    // View rows count from 0, absolute positions from 1.
    rs.setAbsolutePosition(row + 1);
    return true;
}

void seekCallerValue(core::Recordset &rs, const QString &field, const QString &value)
{
    const int index = rs.fieldIndex(field);
    if (index < 0 || rs.viewRowCount() == 0)
        return;
    const ValueMatch match(rs.field(index).type, MatchOp::GreaterOrEqual, value);
    const int row = scan(rs, index, match, 0, 1);
    if (row >= 0)
        rs.setAbsolutePosition(row + 1);
    else
        rs.moveLast();
}

namespace {

bool setMark(core::Recordset &rs, bool marked)
{
    // A refused value and a refused write both end in cancelUpdate, so no half-made edit is
    // pending when markAllRecords moves on.
    if (!rs.setValue(u"SLOG_SEL"_s, marked ? 1 : 0) || !rs.update()) {
        rs.cancelUpdate();
        return false;
    }
    return true;
}

} // namespace

bool markRecord(core::Recordset &rs, bool marked)
{
    if (rs.recordCount() == 0 || rs.currentViewRow() < 0)
        return false;
    return setMark(rs, marked);
}

bool markAllRecords(core::Recordset &rs, bool marked)
{
    if (rs.recordCount() == 0)
        return false;
    const Bookmark current = rs.bookmark();
    // A row that refuses its mark does not keep the rows after it unmarked.
    bool ok = true;
    for (rs.moveFirst(); !rs.isEOF();) {
        // setMark must stand left of the &&: the other way round, the first refusal would
        // short-circuit the call for the rows after it.
        ok = setMark(rs, marked) && ok;
        // A failed move ends the loop, since the end of the rows might then never be reached.
        if (!rs.moveNext()) {
            ok = false;
            break;
        }
    }
    if (current > 0)
        rs.setBookmark(current);
    return ok;
}

} // namespace zorvu::pickers
