#pragma once

#include <common/engine/gridfilter.h>

#include <QString>

class QListWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {

class DataGrid;

namespace sy_util {

// The filter text of the grid's filter bar for `recordset` (see buildGridFilterText).
QString BuildGridFilter(DataGrid &grid, core::Recordset &recordset, int mode);
// Applies the filter bar to the recordset and returns the grid to filter-bar entry. A filter
// the recordset rejects is shown (the error's source, ":", CR LF and its description) and
// every filter box is cleared, the current row staying current.
void ApplyGridFilter(DataGrid &grid, core::Recordset &recordset, int mode);
// Empties every filter box and removes the recordset's filter; the current row stays.
void ClearGridFilter(DataGrid &grid, core::Recordset &recordset);

// Tells the user why the list could not be filtered or sorted: the recordset's own error.
void ShowListError(const core::Recordset &recordset);
// Puts the grid's marked rows on the clipboard, in marking order: the first n field values of
// each row (n = the grid's column count), each followed by a TAB, each row ended by CR LF.
void CopyGridRows(DataGrid &grid, core::Recordset &recordset);
// Puts every item of the list box on the clipboard, each followed by CR LF.
void CopyListToClipboard(QListWidget &list);
// True when a row of the recordset meets `criterion`; leaves the recordset on its first row.
bool FindRecord(const QString &criterion, core::Recordset &recordset, bool requery);
// Rebuilds the grid's columns from the layout saved under `key` in the open company's SFRM,
// after making sure of the table (core::ensureGridLayoutTable); without saved rows, or when
// the table cannot be made sure of or read, the grid keeps its columns.
void LoadGridLayout(const QString &key, DataGrid &grid);
// The same, reusing the grid's columns that are bound to a layout field.
void MergeGridLayout(const QString &key, DataGrid &grid);
// The column-layout editor's save: the grid's columns in their order become the layout of
// `key` in the open company's SFRM (a hidden column with width 0); the editor's reset
// deletes it. Both make sure of the table first: when they cannot, they show "Otvaranje
// baze podataka nije uspjelo!" and touch nothing. A failed write is logged and shown with
// its Croatian text. True when the layout was written or deleted.
bool SaveGridLayout(const QString &key, const DataGrid &grid);
bool ResetGridLayout(const QString &key);
// Widens the columns when the grid has spare width.
void StretchGridColumns(DataGrid &grid);

// The same layout operations from rows already read.
void applyGridLayout(const std::vector<GridLayoutRow> &rows, DataGrid &grid);
void mergeGridLayout(const std::vector<GridLayoutRow> &rows, DataGrid &grid);

} // namespace sy_util

} // namespace zorvu::common
