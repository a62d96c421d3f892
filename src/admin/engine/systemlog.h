#pragma once

#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// Opens, read-only and read as the grid needs it, the entries of `module` in the user-action
// log of `year` (SYSL<yyyy>), by user and, within a user, by the date text; the module is
// bound. Fails (the table missing among other causes) with the database's words as detail.
core::Result<bool> openSystemLog(core::Recordset &list, core::SyLibClsDataBase &db, int year,
                                 const QString &module);

// The tip of a description: its text in pieces of 100 characters, each followed by a line
// break; empty for an empty text.
QString systemLogTip(const QString &description);

} // namespace zorvu::admin
