#pragma once

#include <common/forms/datagrid.h>
#include <common/forms/keyedtoolbar.h>

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <span>
#include <utility>

class QLabel;
class QToolBar;
class QWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::ledger {

// What the ledger's list windows (the account card, the slip register, and the partner card of
// the partner accounts) share: the buttons their toolbars take theirs from, the moves and the
// filter bar of those buttons, the sort on a heading click, the column footers, the list width
// and the year of the open company.

std::span<const common::ToolButton> ledgerToolButtons();

// Sorts `list` by the column's field, ascending, then descending on a second click; the
// heading shows "COLDOWN" or "COLUP" and the other headings none.
void sortGridByHeading(common::DataGrid &grid, core::Recordset &list, int column);

// On the first showing: widens the form to the screen width times ListWidthFactor when that
// is wider, centred at the top again.
void widenToListWidth(QWidget *form);

// "tbfirst", "tbprevious", "tbnext" and "tblast" move `list` to that row: "previous" on the
// first row stays there, "next" on the last row too. False for another key; an empty or closed
// list does not move.
bool moveByToolKey(const QString &key, core::Recordset &list);

// The filter bar's button: "tbfilter_off" shows the grid's filter bar and becomes
// "tbfilter_on"; "tbfilter_on" hides it, empties every column's filter and the list's (the
// current row stays) and becomes "tbfilter_off". The grid is drawn again.
void toggleFilterBar(QToolBar *bar, common::DataGrid &grid, core::Recordset &list);

// A label under each column of `grid`, child of `owner` and named "footer_" and the column's
// field; right-aligned where `rightAligned` holds for the field.
QList<QLabel *> makeColumnFooters(QWidget *owner, const common::DataGrid &grid,
                                  const std::function<bool(const QString &field)> &rightAligned);
// Places the footers under their columns from `top` (in the owner's coordinates), `height`
// high, each cut to the grid's width and hidden while its column is scrolled out of sight.
void placeColumnFooters(const QList<QLabel *> &footers, const common::DataGrid &grid, int top,
                        int height);

// Amount cells from `firstColumn` on whose shown text holds a minus are drawn in red.
class MinusInRed : public common::DataGridDisplayRules
{
public:
    explicit MinusInRed(int firstColumn)
        : m_firstColumn(firstColumn)
    {}
    QColor cellTextColor(const common::DataGrid &grid, int viewRow, int column) const override;

private:
    int m_firstColumn;
};

// The open company's working year (today's year without one), and its business year's first
// and last day.
int accountCardWorkingYear();
std::pair<QDate, QDate> accountCardBusinessYear();

} // namespace zorvu::ledger
