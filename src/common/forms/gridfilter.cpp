/*
 * Connects a DataGrid to its recordset and to the column layouts kept in the company database. The
 * filter texts of the columns become one filter string that is set on the recordset; a rejected
 * one ends with the boxes emptied and the filter removed. Layouts travel as GridLayoutRow lists:
 * saving turns columns into rows, loading turns rows into columns, and both start at
 * layoutDatabase, whose null means there is nowhere to read or write. Grid rows bound for the
 * clipboard are read through a clone of the recordset, so the grid's own current row is left
 * alone.
 */
#include "gridfilter.h"

#include "datagrid.h"
#include "reportfailure.h"

#include <common/engine/dataexport.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/tablelinks.h>
#include <core/engine/twips.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>

namespace zorvu::common::sy_util {

using namespace Qt::Literals::StringLiterals;
using core::app;

namespace {

// Works on a copy, so whatever a layout row does not store stays as it was in the column passed
// in. A width of 99 or less means hidden: a saved 0 comes back invisible, 100 comes back visible.
DataGridColumn columnFromRow(DataGridColumn column, const GridLayoutRow &row)
{
    column.caption = row.caption;
    column.dataField = row.field;
    column.width = row.width;
    column.visible = row.width > 99;
    column.alignment = row.alignment;
    column.numberFormat = row.numberFormat;
    return column;
}

// The open company's database once its SFRM is made sure of; null when no company is open
// or the table's definition gives false.
core::SyLibClsDataBase *layoutDatabase()
{
    if (!core::AppServices::exists() || !app().CompanyDatabase || !app().CompanyDatabase->isOpen())
        return nullptr;
    return core::ensureGridLayoutTable(*app().CompanyDatabase) ? app().CompanyDatabase.get()
                                                               : nullptr;
}

// An empty layout counts as not found, so the callers touch the grid only when there is at least
// one row.
bool readLayout(const QString &key, std::vector<GridLayoutRow> *rows)
{
    core::SyLibClsDataBase *db = layoutDatabase();
    return db && readGridLayout(*db, key, rows) && !rows->empty();
}

// The column-layout editor without its table: it says so and does nothing.
bool refuseLayoutEditor()
{
    if (core::AppServices::exists() && app().MessageService)
        app().MessageService->MsgBox(u"Otvaranje baze podataka nije uspjelo!"_s, 48,
                                     core::programTitle());
    return false;
}

} // namespace

QString BuildGridFilter(DataGrid &grid, core::Recordset &recordset, int mode)
{
    QList<GridFilterBox> boxes;
    for (int i = 0; i < grid.columnCount(); ++i)
        boxes << GridFilterBox{grid.column(i).dataField, grid.column(i).filterText};
    const int opt = core::AppServices::exists() ? app().options.OptFilterText : 0;
    return buildGridFilterText(boxes, recordset.fields(), mode, opt);
}

void ShowListError(const core::Recordset &recordset)
{
    const core::RecordsetError error = recordset.lastError();
    if (core::AppServices::exists() && app().MessageService)
        app().MessageService->MsgBox(error.source + u":\r\n"_s + error.description, 0, QString());
}

void ApplyGridFilter(DataGrid &grid, core::Recordset &recordset, int mode)
{
    // Remembered before the filter and the refresh can move it, and put back after them; a
    // negative column means there is none to restore.
    const int column = grid.currentColumn();
    // Has to come before the column texts are read, since both the NUL check and BuildGridFilter
    // take them from the columns.
    grid.finishFilterEdit();
    // A NUL is refused as a save refuses one, the list left as it is: its box is shown.
    for (int i = 0; i < grid.columnCount(); ++i)
        if (grid.column(i).filterText.contains(QChar(u'\0'))) {
            if (core::AppServices::exists() && app().MessageService)
                app().MessageService->MsgBox(core::NulRefusedText, 48, core::programTitle());
            if (QLineEdit *box = grid.filterEditor(i))
                box->setFocus();
            return;
        }
    if (!recordset.setFilter(BuildGridFilter(grid, recordset, mode))) {
        // The error is shown before the clearing, which calls setFilter again and could replace
        // what lastError gives.
        ShowListError(recordset);
        ClearGridFilter(grid, recordset);
    }
    // The grid's model follows the recordset's new rows by itself; re-binding here would
    // rebuild the filter boxes while one of them is still reporting the user's typing.
    grid.refresh();
    if (column >= 0)
        grid.setCurrentColumn(column);
    grid.focusFilterBar();
}

void ClearGridFilter(DataGrid &grid, core::Recordset &recordset)
{
    for (int i = 0; i < grid.columnCount(); ++i)
        grid.setFilterText(i, QString());
    // Taken while the old filter still holds, as removing it may move the current row. Only a
    // bookmark above 0 is gone back to.
    const core::Recordset::Bookmark current = recordset.bookmark();
    recordset.setFilter(QString());
    if (current > 0)
        recordset.setBookmark(current);
}

void CopyGridRows(DataGrid &grid, core::Recordset &recordset)
{
    // The loop below moves from row to row; doing that on a clone keeps the grid's recordset where
    // the user left it.
    const std::unique_ptr<core::Recordset> copy = recordset.clone();
    // Fields are taken by position, whatever field a column is bound to. The smaller count keeps
    // the index valid: 5 columns over 3 fields copy 3 values.
    const int n = std::min(grid.columnCount(), copy->fieldCount());
    QString text;
    for (const core::Recordset::Bookmark mark : grid.selBookmarks()) {
        // A marked row that can no longer be reached is left out altogether, without an empty line
        // in its place.
        if (!copy->setBookmark(mark))
            continue;
        for (int f = 0; f < n; ++f) {
            const QVariant v = copy->value(f);
            // A secret field's place stays, empty.
            if (!v.isNull() && !IsSecretColumn(copy->field(f).name))
                text += core::formatGridValue(v, copy->field(f).type, QString());
            text += u'\t';
        }
        text += u"\r\n"_s;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

void CopyListToClipboard(QListWidget &list)
{
    QString text;
    for (int i = 0; i < list.count(); ++i)
        text += list.item(i)->text() + u"\r\n"_s;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

bool FindRecord(const QString &criterion, core::Recordset &recordset, bool requery)
{
    if (requery)
        recordset.requery();
    if (recordset.recordCount() == 0)
        return false;
    recordset.moveFirst();
    recordset.find(criterion);
    // Must be read before the move back to the first row, since being past the end is the sign
    // that nothing matched.
    const bool found = !recordset.isEOF();
    recordset.moveFirst();
    return found;
}

// Builds each column from a default one, so settings a layout row does not carry are not taken
// over from the grid's present columns; mergeGridLayout keeps them.
void applyGridLayout(const std::vector<GridLayoutRow> &rows, DataGrid &grid)
{
    if (rows.empty())
        return;
    QList<DataGridColumn> columns;
    for (const GridLayoutRow &row : rows)
        columns << columnFromRow(DataGridColumn(), row);
    grid.setColumns(columns);
    grid.refresh();
}

void mergeGridLayout(const std::vector<GridLayoutRow> &rows, DataGrid &grid)
{
    if (rows.empty())
        return;
    // Lets each grid column be reused once. When two layout rows name the same field, the first
    // row gets the first column bound to it and the second row the next one, or a default column
    // if there is no other.
    std::vector<bool> taken(grid.columnCount(), false);
    QList<DataGridColumn> columns;
    for (const GridLayoutRow &row : rows) {
        DataGridColumn column;
        for (int i = 0; i < grid.columnCount(); ++i) {
            if (!taken[i] && grid.column(i).dataField == row.field) {
                taken[i] = true;
                column = grid.column(i);
                break;
            }
        }
        columns << columnFromRow(column, row);
    }
    // The new list replaces the old one as a whole, so a grid column no layout row claimed is
    // dropped.
    grid.setColumns(columns);
    grid.refresh();
}

void LoadGridLayout(const QString &key, DataGrid &grid)
{
    std::vector<GridLayoutRow> rows;
    if (readLayout(key, &rows))
        applyGridLayout(rows, grid);
}

void MergeGridLayout(const QString &key, DataGrid &grid)
{
    std::vector<GridLayoutRow> rows;
    if (readLayout(key, &rows))
        mergeGridLayout(rows, grid);
}

bool SaveGridLayout(const QString &key, const DataGrid &grid)
{
    core::SyLibClsDataBase *db = layoutDatabase();
    if (!db)
        return refuseLayoutEditor();
    std::vector<GridLayoutRow> rows;
    // Rows are added in column order, which is the order the layout is handed over in.
    for (const DataGridColumn &column : grid.columns())
        rows.push_back({column.caption, column.dataField, column.visible ? column.width : 0,
                        column.alignment, column.numberFormat});
    return reportIfFailed(saveGridLayout(*db, key, rows), u"SaveGridLayout"_s, u"sy_util"_s);
}

bool ResetGridLayout(const QString &key)
{
    core::SyLibClsDataBase *db = layoutDatabase();
    if (!db)
        return refuseLayoutEditor();
    return reportIfFailed(resetGridLayout(*db, key), u"ResetGridLayout"_s, u"sy_util"_s);
}

void StretchGridColumns(DataGrid &grid)
{
    // Column widths are in twips, so the grid's pixel width is converted before the two are
    // compared.
    const double gridWidth = core::pixelsToTwips(grid.width());
    double sum = 0;
    for (int i = 0; i < grid.columnCount(); ++i)
        sum += grid.column(i).width;
    // Nothing changes unless more than 480 twips are spare: in a grid 8000 wide, columns adding up
    // to 7520 stay as they are and 7519 are widened. Widths of hidden columns count in the sum
    // too.
    if (gridWidth <= 0 || sum + 480 >= gridWidth)
        return;
    const double factor = 1 + (gridWidth - sum + 480) / gridWidth;
    QList<DataGridColumn> columns = grid.columns();
    for (DataGridColumn &column : columns)
        column.width = int(column.width * factor);
    grid.setColumns(columns);
}

} // namespace zorvu::common::sy_util
