#pragma once

#include <functional>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::ledger {

// Brings the rows of an updatable set (read in the order they are to be reused) to exactly
// `count` rows: row i is written by `write(rows, i)` over the i-th existing row, or into a new
// row whose fields start at their empty values (sy_util::InitRecordFields) once the existing
// ones are used up; existing rows left over are deleted. False at the first refused write,
// with the set's lastError(); the caller's transaction guard undoes the rest.
[[nodiscard]] bool rewriteRows(core::Recordset &rows, int count,
                               const std::function<bool(core::Recordset &, int)> &write);

} // namespace zorvu::ledger
