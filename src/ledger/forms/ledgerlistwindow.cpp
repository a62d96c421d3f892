#include "ledgerlistwindow.h"

#include <pickers/forms/sy_brsif.h>

#include <common/forms/datagrid.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/forms/formplacement.h>

#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::ledger {

namespace {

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
    const bool descending = list.sort() == field + u" ASC"_s;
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
    const int screenWidth =
        app.ScreenWidthPixels > 0 ? app.ScreenWidthPixels : core::screenGeometry(form).width();
    // The frame is part of the width the screen gives.
    const int wide = int(screenWidth * app.options.ListWidthFactor);
    if (wide > form->frameGeometry().width()) {
        form->resize(wide - (form->frameGeometry().width() - form->width()), form->height());
        core::sy_util::CenterFormTop(form);
    }
}

} // namespace zorvu::ledger
