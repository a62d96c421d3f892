#pragma once

#include <common/forms/keyedtoolbar.h>

#include <span>

class QWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::ledger {

// What the ledger's list windows (the account card, the slip register) share: the buttons
// their toolbars take theirs from, the sort on a heading click and the list width.

std::span<const common::ToolButton> ledgerToolButtons();

// Sorts `list` by the column's field, ascending, then descending on a second click; the
// heading shows "COLDOWN" or "COLUP" and the other headings none.
void sortGridByHeading(common::DataGrid &grid, core::Recordset &list, int column);

// On the first showing: widens the form to the screen width times ListWidthFactor when that
// is wider, centred at the top again.
void widenToListWidth(QWidget *form);

} // namespace zorvu::ledger
