#pragma once

#include "purchasevalue.h"

#include <core/engine/result.h>

namespace zorvu::trade {

// Pass 2 of the purchase-value calculation: carries the stock lines' purchase values into the
// documents the period's stock documents come from. It reads the run's headers itself, calls
// `run.poll()` after each one and looks at `run.running()` where it may stop; each header is
// written in its own transaction. Ends Completed (also when it finds no header), Stopped, or
// Halted when it stops the run on its own (mode 2).
[[nodiscard]] core::Result<RunEnd> UpdateLinkedDocuments(PurchaseValueRun &run);

} // namespace zorvu::trade
