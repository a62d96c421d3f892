/*
 * Gives the ledger's list windows their common behaviour as free functions over a grid, a record
 * list or a toolbar that the caller passes in. Nothing is remembered here between calls: the sort
 * direction is read back from the list's sort text, and the state of the filter bar from the key
 * its button carries. The column footers need two steps, makeColumnFooters once and then
 * placeColumnFooters whenever the columns or the grid have moved, because the labels do not follow
 * the grid by themselves.
 */
#include "ledgerlistwindow.h"

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>

#include <core/engine/appservices.h>
#include <core/engine/fieldtype.h>
#include <core/engine/recordset.h>
#include <core/engine/recordsetmodel.h>
#include <core/engine/sylibclscompany.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

// The two filter rows stand for one button in its two states, so they share caption and icon. The
// keys are matched as plain text in moveByToolKey and toggleFilterBar, so a key changed here must
// change there too.
constexpr common::ToolButton LedgerToolButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbfilter_off", u"Filter", QStyle::SP_FileDialogContentsView},
    {u"tbfilter_on", u"Filter", QStyle::SP_FileDialogContentsView},
    {u"tbprint", u"Ispis", QStyle::SP_FileDialogDetailedView},
    {u"tbrefresh", u"Obnova", QStyle::SP_BrowserReload},
    {u"tbpostfin", u"Knjiženje", QStyle::SP_DialogApplyButton},
    {u"tbfirst", u"Početak", QStyle::SP_MediaSkipBackward},
    {u"tbprevious", u"Prethodni", QStyle::SP_MediaSeekBackward},
    {u"tbnext", u"Slijedeći", QStyle::SP_MediaSeekForward},
    {u"tblast", u"Kraj", QStyle::SP_MediaSkipForward},
    {u"tbexport", u"Export", QStyle::SP_DialogSaveButton},
    {u"tbimport", u"Import", QStyle::SP_DialogOpenButton},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

} // namespace

std::span<const common::ToolButton> ledgerToolButtons()
{
    return LedgerToolButtons;
}

void sortGridByHeading(common::DataGrid &grid, core::Recordset &list, int column)
{
    if (column < 0 || column >= grid.columnCount() || !list.isOpen())
        return;
    const QString field = grid.column(column).dataField;
    QList<common::DataGridColumn> columns = grid.columns();
    for (common::DataGridColumn &c : columns)
        c.headingPicture = QIcon();
    // The list's own sort text is the only memory of the last click. With "F ASC" set, a click on
    // F gives "F DESC"; the next click finds no "F ASC" and so goes back to "F ASC", as does a
    // first click on another column.
    const bool descending = list.sort() == field + u" ASC"_s;
    // The headings were cleared in a copy only, so when the list refuses the sort the grid keeps
    // the arrow that still matches its order.
    if (!list.setSort(field + (descending ? u" DESC"_s : u" ASC"_s)))
        return;
    columns[column].headingPicture =
        pickers::sy_brsif::columnPicture(descending ? u"COLUP"_s : u"COLDOWN"_s);
    grid.setColumns(columns);
    grid.refresh();
}

void widenToListWidth(QWidget *form)
{
    const core::AppServices &app = core::app();
    // A stored screen width of 0 means none is known, and the screen the form is on is measured
    // instead.
    const int screenWidth =
        app.ScreenWidthPixels > 0 ? app.ScreenWidthPixels : core::screenGeometry(form).width();
    // The frame is part of the width the screen gives.
    const int wide = int(screenWidth * app.options.ListWidthFactor);
    if (wide > form->frameGeometry().width()) {
        // resize() takes the width without the frame, so the frame's share is taken off. With a
        // wanted width of 1500, a frame of 816 and an inner width of 800, the form is resized to
        // 1500 - 16 = 1484.
        form->resize(wide - (form->frameGeometry().width() - form->width()), form->height());
        core::sy_util::CenterFormTop(form);
    }
}

bool moveByToolKey(const QString &key, core::Recordset &list)
{
    // A move key on an empty or closed list still returns true: the key is dealt with, though no
    // row changes.
    const bool rows = list.isOpen() && list.recordCount() > 0;
    if (key == u"tbfirst"_s) {
        if (rows)
            list.moveFirst();
    } else if (key == u"tbprevious"_s) {
        // Stepping back from the first row either fails or lands before it; both cases return to
        // the first row, so the list is never left without a current row. "tbnext" does the same
        // at the other end.
        if (rows && (!list.movePrevious() || list.isBOF()))
            list.moveFirst();
    } else if (key == u"tbnext"_s) {
        if (rows && (!list.moveNext() || list.isEOF()))
            list.moveLast();
    } else if (key == u"tblast"_s) {
        if (rows)
            list.moveLast();
    } else {
        return false;
    }
    return true;
}

void toggleFilterBar(QToolBar *bar, common::DataGrid &grid, core::Recordset &list)
{
    // Whichever of the two keys the bar holds tells the present state. A bar with neither button
    // only gets its grid drawn again.
    if (QAction *off = common::findToolAction(bar, u"tbfilter_off"_s)) {
        common::setToolKey(off, bar, u"tbfilter_on"_s);
        grid.setFilterBar(true);
    } else if (QAction *on = common::findToolAction(bar, u"tbfilter_on"_s)) {
        common::setToolKey(on, bar, u"tbfilter_off"_s);
        grid.setFilterBar(false);
        if (list.isOpen())
            common::sy_util::ClearGridFilter(grid, list);
    }
    grid.refresh();
}

QList<QLabel *> makeColumnFooters(QWidget *owner, const common::DataGrid &grid,
                                  const std::function<bool(const QString &field)> &rightAligned)
{
    QList<QLabel *> footers;
    // Every column gets a label, hidden ones included, so that footer i belongs to column i;
    // placeColumnFooters relies on that. The owner widget owns the labels and the returned list
    // only points to them.
    for (int i = 0; i < grid.columnCount(); ++i) {
        const QString field = grid.column(i).dataField;
        auto *footer = new QLabel(owner);
        footer->setObjectName(u"footer_"_s + field);
        footer->setAlignment((rightAligned(field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        footer->setFrameShape(QFrame::Panel);
        footers << footer;
    }
    return footers;
}

void placeColumnFooters(const QList<QLabel *> &footers, const common::DataGrid &grid, int top,
                        int height)
{
    // The owner is read from the first label, so an empty list has to leave before that.
    if (footers.isEmpty())
        return;
    QWidget *owner = footers.front()->parentWidget();
    const QHeaderView *header = grid.view()->horizontalHeader();
    // Header sections are measured from the viewport, which may start to the right of the grid's
    // edge and is scrolled; the offset turns them into the owner's coordinates.
    const int offset = grid.view()->viewport()->mapTo(owner, QPoint(0, 0)).x();
    const int gridLeft = grid.mapTo(owner, QPoint(0, 0)).x();
    const int gridRight = gridLeft + grid.width();
    for (int i = 0; i < footers.size(); ++i) {
        const int start = offset + header->sectionViewportPosition(i);
        // Cuts the column to the visible grid. With the grid from 10 to 410 and a column of width
        // 100 starting at -30, left is 10 and right is 70, so the footer is 60 wide. A hidden
        // column has size 0, which makes right no greater than left.
        const int left = std::max(gridLeft, start);
        const int right = std::min(gridRight, start + header->sectionSize(i));
        footers[i]->setVisible(right > left);
        // For a column out of sight the difference is zero or negative, hence the minimum width of
        // 1.
        footers[i]->setGeometry(left, top, std::max(1, right - left), height);
    }
}

QColor MinusInRed::cellTextColor(const common::DataGrid &grid, int viewRow, int column) const
{
    if (column < m_firstColumn || !grid.recordset())
        return {};
    const int field = grid.recordset()->fieldIndex(grid.column(column).dataField);
    // The test runs on the text as the cell's format shows it, not on the number, so a negative
    // amount whose format prints no minus stays uncoloured.
    const QString shown =
        core::formatGridValue(grid.recordset()->valueAt(viewRow, field), core::FieldType::Currency,
                              grid.column(column).numberFormat);
    return shown.contains(u'-') ? QColor(255, 0, 0) : QColor();
}

int accountCardWorkingYear()
{
    const core::AppServices &app = core::app();
    // A year text that is not a number gives 0, not today's year; today's year stands in only when
    // no company is open.
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.toInt()
                              : QDate::currentDate().year();
}

std::pair<QDate, QDate> accountCardBusinessYear()
{
    const core::AppServices &app = core::app();
    if (!app.CurrentCompany)
        return {};
    // Text that does not fit the pattern gives an invalid date, as does having no company, so
    // callers should test isValid().
    const auto date = [](const QString &text) { return QDate::fromString(text, u"dd.MM.yyyy"_s); };
    return {date(app.CurrentCompany->CompanyGodROd), date(app.CurrentCompany->CompanyGodRDo)};
}

} // namespace zorvu::ledger
