/*
 * Keeps a database change and a header file change in step by ordering them around one
 * transaction: rows first, header second, commit last, with the header put back if the commit
 * fails.
 */
#include "headerchange.h"

#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

HeaderChange storeWithHeader(core::SyLibClsDataBase &db,
                             const std::function<core::Status()> &writeRows,
                             const std::function<core::Status()> &writeHeader,
                             const std::function<core::Status()> &restoreHeader)
{
    HeaderChange change;
    core::TransactionGuard transaction(db.Connection());
    // Without a running transaction the rows could not be taken back, so none of the callbacks is
    // called.
    if (!transaction.isActive()) {
        change.rows = core::transactionStepFailure(db.Connection(), QString());
        return change;
    }
    change.rows = writeRows();
    if (!change.rows)
        return change; // the guard rolls back what was written
    // Written while the rows wait uncommitted: a header the disk refuses takes them back.
    change.header = writeHeader();
    if (!change.header)
        return change;
    if (transaction.commit())
        return change;
    // The commit's failure is captured before restoreHeader runs and goes into rows; header keeps
    // its success, so stored() is false through rows alone.
    core::Failure failed = core::transactionStepFailure(db.Connection(), QString());
    if (const core::Status back = restoreHeader(); !back)
        failed.detail += u"; the header file keeps the change: "_s + back.failure().detail;
    change.rows = failed;
    return change;
}

} // namespace zorvu::company
