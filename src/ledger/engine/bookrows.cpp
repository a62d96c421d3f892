/*
 * Works in one pass over a set the caller has opened: rows are edited while existing ones last,
 * then appended, and what is left over is deleted from the first unused row to the end.
 */
#include "bookrows.h"

#include <common/engine/recordhelpers.h>
#include <core/engine/recordset.h>

namespace zorvu::ledger {

bool rewriteRows(core::Recordset &rows, int count,
                 const std::function<bool(core::Recordset &, int)> &write)
{
    const int existing = rows.recordCount();
    for (int i = 0; i < count; ++i) {
        const bool started = i < existing
                                 ? rows.setAbsolutePosition(i + 1) && rows.edit()
                                 : rows.addNew() && common::sy_util::InitRecordFields(rows);
        if (!started || !write(rows, i) || !rows.update())
            return false;
    }
    if (existing <= count)
        return true;
    if (!rows.setAbsolutePosition(count + 1))
        return false;
    // The loop makes no move of its own; it relies on deleteRecord leaving the set on the next
    // row.
    while (!rows.isEOF())
        if (!rows.deleteRecord())
            return false;
    return true;
}

} // namespace zorvu::ledger
