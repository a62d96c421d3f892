#pragma once

#include "databasecopy.h"

#include <core/engine/companylock.h>
#include <core/engine/result.h>

#include <QString>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::admin {

// The closed company file `file` taken alone, without waiting, by a maintenance step that
// rewrites or replaces it (compaction, restore) or changes its tables under it (structure run,
// year extraction with the drop): the exclusive company lock, so that no workstation of this
// program has it open or opens it while the lock lives (held by the result, to be handed over
// to the company's reopening); then no connection of any other program to the file, idle or
// reading an old snapshot, and everything committed folded from the log into the file
// (checkNoOtherConnection). Refused with DatabaseHeldOpenText: number CompanyLock::BusyNumber
// while another holds the lock, OtherConnectionNumber while another connection has the file
// (or its log could not be folded in). A lock file or use record that cannot be made keeps
// the lock's own text, a file that cannot be read says so; the reason as detail.
core::Result<core::CompanyLock> takeCompanyFileAlone(const QString &file);

// Makes sure nobody else has the open company database `db` open as a step that needs it alone
// begins, without waiting: on the file engine the connection is closed, the file taken alone
// (takeCompanyFileAlone) and the connection opened again with the lock handed over; on the
// server engine no other session on the catalog. Refused with DatabaseHeldOpenText, the reason
// as detail; a connection that does not open again fails with ReopenFailedText (logged under
// `procedure` and `module`; the company then counts as closed).
core::Status checkDatabaseAlone(core::SyLibClsDataBase &db, const QString &procedure,
                                const QString &module);

} // namespace zorvu::admin
