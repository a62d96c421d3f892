#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::common {

// Opens the list of a register updatable on the company database; the failure names the
// database's own error as its detail. `atEnd`: the register shows the list at its last row
// first.
core::Result<bool> openRegisterList(core::Recordset &list, const QString &statement,
                                    bool atEnd = false);

} // namespace zorvu::common
