/*
 * Shows one module's log entries in a grid that can be filtered, sorted, stepped through and
 * exported. The entry function owns the recordset and fills it through the gate's preparation
 * step; the form works on it by reference. Filter, sorting and record moves all act on that one
 * recordset, which is also the one handed to the export.
 */
#include "sy_syslog.h"

#include <admin/engine/systemlog.h>

#include <masterdata/forms/registerlist.h>

#include <common/engine/gridfilter.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/registerform.h>
#include <common/forms/sy_dbexport.h>

#include <core/engine/appservices.h>
#include <core/engine/recordset.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::admin {

namespace {

const QString Module = u"sy_syslog"_s;

QList<common::DataGridColumn> logColumns()
{
    using masterdata::listColumn;
    return {
        listColumn(u"Modul"_s, u"SYSL_MODUL"_s, 1200),
        listColumn(u"Korisnik"_s, u"SYSL_SUSR"_s, 1200),
        listColumn(u"Ime i prezime"_s, u"SYSL_NUSR"_s, 2000),
        listColumn(u"Datum i vrijeme"_s, u"SYSL_DATUM"_s, 1900),
        listColumn(u"Radnja"_s, u"SYSL_CMD"_s, 1200),
        listColumn(u"Identifikator"_s, u"SYSL_ID"_s, 1500),
        listColumn(u"Napomena (operacija)"_s, u"SYSL_NAPOMENA"_s, 2400),
        listColumn(u"Opis"_s, u"SYSL_TXT"_s, 3000),
    };
}

// Zero-based place of "Opis" in logColumns(), the last of eight. Inserting or moving a column
// there means changing this number, or the tip appears on the wrong column.
constexpr int DescriptionColumn = 7;

// The description's tip in lines of 100 characters.
class LogTipRules : public common::DataGridDisplayRules
{
public:
    QString cellTip(const common::DataGrid &grid, int viewRow, int column) const override
    {
        const core::Recordset *list = grid.recordset();
        if (column != DescriptionColumn || !list)
            return {};
        // The field is looked up by name, so the value does not depend on the column's place in
        // the grid. A null description gives no tip.
        const QVariant text = list->valueAt(viewRow, list->fieldIndex(u"SYSL_TXT"_s));
        return text.isNull() ? QString() : systemLogTip(text.toString());
    }
};

int logYear()
{
    const core::AppServices &app = core::app();
    // Gives 0 without an open company, and also when the company's year is not a number. The same
    // year selects the log to read and names the export.
    return app.CurrentCompany ? app.CurrentCompany->CompanyGod.toInt() : 0;
}

} // namespace

sy_syslog::sy_syslog(const QString &module, core::Recordset &list, QWidget *parent)
    : WorkForm({.name = Module,
                .caption = u"Log..."_s,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = 11600,
                .heightTwips = 8400,
                .growToMainWindow = true},
               parent)
    , m_module(module)
    , m_list(list)
    , m_tips(new LogTipRules)
{
    m_toolBar = common::buildKeyedToolBar(this, u"Toolbar1"_s, common::registerToolButtons(),
                                          {u"tbclose"_s, u"tbfilter_off"_s, u"tbprint"_s,
                                           u"tbfirst"_s, u"tbprevious"_s, u"tbnext"_s, u"tblast"_s,
                                           u"tbexport"_s, u"tbimport"_s, u"tbhelp"_s},
                                          [this](const QString &key) { toolbarClicked(key); });
    m_grid = new common::DataGrid(this);
    m_grid->setObjectName(u"TDBGrid1"_s);
    m_grid->setColumns(logColumns());
    m_grid->setHoldFields(true);
    // The grid gets a plain pointer; the form keeps ownership and deletes the rules in its
    // destructor.
    m_grid->setDisplayRules(m_tips);
    m_grid->setRowHeight(core::app().options.OptTdbgridRowheight);
    m_grid->setRecordset(&m_list);
    listControls({m_grid});
    connect(m_grid, &common::DataGrid::headClick, this, &sy_syslog::sortByColumn);
    // The column and text of the signal are ignored, because the filter is applied again from the
    // whole grid each time.
    connect(m_grid, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        common::sy_util::ApplyGridFilter(*m_grid, m_list, common::GridFilterMode::Workstation);
    });
    setKeys({{.key = Qt::Key_F1, .modifiers = Qt::ShiftModifier}});
}

sy_syslog::~sy_syslog()
{
    delete m_tips;
}

void sy_syslog::Form_Init(const QString &module)
{
    // Declared outside the preparation step because the form keeps a reference to it: it has to
    // live until the modal call returns.
    core::Recordset list;
    common::FormGate gate{.module = Module,
                          .right = [] { return common::sy_util::CheckAdminRight(); },
                          .checkAccess = false};
    gate.prepare = [&list, &module]() -> core::Result<bool> {
        core::SyLibClsDataBase *db = common::sy_util::OpenCompanyDatabase();
        // Without a company database there is nothing to read, and the step answers false before
        // the log is touched.
        if (!db)
            return false;
        return openSystemLog(list, *db, logYear(), module);
    };
    common::openModalForm<sy_syslog>(gate, module, list, nullptr);
}

void sy_syslog::onActivate()
{
    // The placing is done once, so a later activation does not undo a size or position the user
    // has chosen.
    if (m_placed)
        return;
    m_placed = true;
    // On a wide main window the log takes its width, 1200 twips in from the left.
    const int mainWidth = core::app().MainWindowWidth;
    // The 2400 twips are a margin of 1200 on both sides: a main window of 15000 gives a log 12600
    // wide. A form that is already at least that wide stays as it is.
    if (core::twipsToPixels(mainWidth - 2400) > width()) {
        move(core::twipsToPixels(1200), y());
        resize(core::twipsToPixels(mainWidth - 2400), height());
    }
}

void sy_syslog::layOutFrames()
{
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int top = m_toolBar->height() + px(120);
    // The grid keeps 120 twips free at the left, right and top and 240 at the bottom. The lower
    // limit of 1 keeps its size positive when the form is very small.
    m_grid->setGeometry(px(120), top, std::max(1, width() - px(240)),
                        std::max(1, height() - top - px(240)));
}

void sy_syslog::toolbarClicked(const QString &key)
{
    if (key == u"tbclose")
        cancel();
    else if (key == u"tbfilter_off" || key == u"tbfilter_on")
        toggleFilterRow();
    else if (key == u"tbfirst")
        m_list.moveFirst();
    else if (key == u"tbprevious") {
        // Stepping back from the first record would leave the list before its start, so it returns
        // to the first and a record stays current. An empty list is left alone.
        if (m_list.recordCount() > 0 && (!m_list.movePrevious() || m_list.isBOF()))
            m_list.moveFirst();
    } else if (key == u"tbnext") {
        // The same at the other end: a step past the last record returns to the last.
        if (m_list.recordCount() > 0 && (!m_list.moveNext() || m_list.isEOF()))
            m_list.moveLast();
    } else if (key == u"tblast")
        m_list.moveLast();
    else if (key == u"tbexport")
        common::sy_dbexport::Form_Init(u"SYSL"_s + QString::number(logYear()), &m_list);
}

void sy_syslog::toggleFilterRow()
{
    // The button's key records the state: "tbfilter_off" means the row is hidden and a click shows
    // it. The second search must stay in the else branch, or it would find the key just set and
    // hide the row again.
    if (QAction *off = common::findToolAction(m_toolBar, u"tbfilter_off"_s)) {
        common::setToolKey(off, m_toolBar, u"tbfilter_on"_s);
        m_grid->setFilterBar(true);
    } else if (QAction *on = common::findToolAction(m_toolBar, u"tbfilter_on"_s)) {
        common::setToolKey(on, m_toolBar, u"tbfilter_off"_s);
        m_grid->setFilterBar(false);
        // Hiding the row also drops its filter; otherwise entries would stay hidden with no
        // visible reason.
        common::sy_util::ClearGridFilter(*m_grid, m_list);
    }
    m_grid->refresh();
}

void sy_syslog::sortByColumn(int column)
{
    if (column < 0 || column >= m_grid->columnCount())
        return;
    const QString field = m_grid->column(column).dataField;
    // Read before the new sort is set. The first click on "SYSL_DATUM" sorts ascending, the second
    // finds "SYSL_DATUM ASC" and turns to descending, the third returns to ascending; another
    // column starts ascending.
    const bool descending = m_list.sort() == field + u" ASC"_s;
    QScrollBar *scroll = m_grid->view()->horizontalScrollBar();
    const int firstShown = scroll->value();
    // When the sort fails, the message is shown and the heading marks stay as they were.
    if (!m_list.setSort(field + (descending ? u" DESC"_s : u" ASC"_s))) {
        common::sy_util::ShowListError(m_list);
        m_grid->refresh();
        return;
    }
    // Works on a copy of the columns and clears every mark first, so that just the sorted heading
    // carries one.
    QList<common::DataGridColumn> columns = m_grid->columns();
    for (common::DataGridColumn &c : columns)
        c.headingPicture = QIcon();
    columns[column].headingPicture =
        style()->standardIcon(descending ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
    m_grid->setColumns(columns);
    m_grid->refresh();
    // Puts back the horizontal position saved before the columns were set again, so the clicked
    // heading stays in view.
    scroll->setValue(firstShown);
}

} // namespace zorvu::admin
