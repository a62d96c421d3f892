#include "linkeddocuments.h"

namespace zorvu::trade {

core::Result<RunEnd> UpdateLinkedDocuments(PurchaseValueRun &run)
{
    // No kind of linked document is carried yet: the pass finds no header to work on.
    run.startPass(0);
    return RunEnd::Completed;
}

} // namespace zorvu::trade
