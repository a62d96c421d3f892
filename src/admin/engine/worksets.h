#pragma once

#include "users.h"

#include <core/engine/recordset.h>

#include <memory>

namespace zorvu::admin {

// The editor's in-memory sets behind its rights and unit grids; they are never bound to a
// table and reach the database only through saveUser.

using WorkSet = core::Result<std::unique_ptr<core::Recordset>>;

// An open, empty rights set: SUSRRWD_PID, SUSRRWD_MOD, SUSRRWD_TXT and the integer flags
// SUSRRWD_R, SUSRRWD_W, SUSRRWD_D. The failure names why it could not be made.
WorkSet newRightsWorkSet();
// An open, empty unit set: SUSRJED_JED.
WorkSet newUnitWorkSet();

// Appends `rows` to a rights set and puts it on its first row; false when a row was refused.
bool fillRightsWorkSet(core::Recordset &set, const std::vector<RightRow> &rows);
bool fillUnitWorkSet(core::Recordset &set, const QStringList &units);

// Every row of a set in its order, whatever filter the set shows.
std::vector<RightRow> rightsOf(const core::Recordset &set);
QStringList unitsOf(const core::Recordset &set);

// The filter that shows the operations of one module in the operations set.
QString operationsOfModule(const QString &module);

} // namespace zorvu::admin
