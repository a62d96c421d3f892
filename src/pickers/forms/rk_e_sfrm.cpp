/*
 * Lets the user edit a grid's columns as rows of a working recordset and stores the result as the
 * grid's layout. Form_Init checks the layout table and opens the form; the constructor builds the
 * controls, then Layout_Prepare fills m_workSet from the target grid and sets withheld columns
 * aside in m_withheldRows. The row commands change m_workSet alone: nothing reaches the database
 * until Layout_Save or Layout_Reset goes through finishWrite, which reloads the target grid and
 * closes the form. The window code ties the height to that of the main window and brings the focus
 * to the grid.
 */
#include "rk_e_sfrm.h"

#include <pickers/engine/layouteditor.h>

#include <common/engine/gridfilter.h>
#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/gridfilter.h>
#include <common/forms/popupmenu.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/tablelinks.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using common::DataGridColumn;
using common::LayoutKind;

namespace {

const QString Module = u"rk_e_sfrm"_s;
constexpr int Width = 11600;
constexpr int Height = 8200;
constexpr int ButtonHeight = 480;

const common::FormLayout &editorLayout()
{
    using K = LayoutKind;
    // clang-format off
    static const common::FormLayout layout{Width, Height, {
        {.kind = K::TextBox, .name = u"tdbt_sfrm_sif"_s, .left = 120, .top = 120, .width = 3000, .height = 315, .readOnly = true},
        {.kind = K::Label, .name = u"lbl_polja"_s, .caption = u"Polja:"_s, .left = 3360, .top = 150, .width = 600, .height = 285},
        {.kind = K::ComboBox, .name = u"cbox_table_field"_s, .left = 3960, .top = 120, .width = 4000, .height = 315},
        {.kind = K::Button, .name = u"cmdb_obrisi"_s, .caption = u"Inicijalizacija"_s, .left = 120, .top = Height - 600, .width = 1800, .height = ButtonHeight},
    }};
    // clang-format on
    return layout;
}

QList<DataGridColumn> workSetColumns()
{
    // The order is that of the widths below. SFRM_CAP must stay at index 1 unless Row_Add changes
    // too, since it opens that cell for typing.
    const std::pair<const char16_t *, const char16_t *> columns[] = {
        {u"Rb", u"SFRM_POZ"},           {u"Kolona", u"SFRM_CAP"},
        {u"Polje", u"SFRM_FLD"},        {u"Širina kolone", u"SFRM_WIDTH"},
        {u"Poravnanje", u"SFRM_ALIGN"}, {u"Format", u"SFRM_NFORMAT"}};
    const int widths[] = {600, 3000, 2400, 1400, 1200, 1600};
    QList<DataGridColumn> list;
    // Both arrays hold six entries and the bound is written out, so a new column needs an entry in
    // each of them and a larger bound.
    for (int i = 0; i < 6; ++i) {
        DataGridColumn c;
        c.caption = QString::fromUtf16(columns[i].first);
        c.dataField = QString::fromUtf16(columns[i].second);
        c.width = widths[i];
        list << c;
    }
    return list;
}

} // namespace

void rk_e_sfrm::Form_Init(const QString &pvar_sif, common::DataGrid *pvar_tdbg,
                          const QString &pvar_table, QWidget *parent, const QStringList &withheld)
{
    common::FormGate gate{.module = Module, .checkAccess = false};
    // Answers false when there is no open company database; the short-circuit keeps
    // ensureGridLayoutTable from being called on a null or closed one.
    gate.ensureTables = [] {
        core::SyLibClsDataBase *db = core::app().CompanyDatabase.get();
        return db && db->isOpen() && core::ensureGridLayoutTable(*db);
    };
    common::openModalForm<rk_e_sfrm>(gate, pvar_sif, pvar_tdbg, pvar_table, parent, withheld);
}

// An empty table name falls back to the key, which then names both the stored layout and the
// source of the offered fields. m_target is a QPointer, so it reads null if the grid is destroyed
// while the editor is open.
rk_e_sfrm::rk_e_sfrm(const QString &key, common::DataGrid *target, const QString &table,
                     QWidget *parent, const QStringList &withheld)
    : WorkForm({.name = Module,
                .placement = common::FormPlacement::CenterTop,
                .widthTwips = Width,
                .heightTwips = Height},
               parent)
    , m_key(key)
    , m_target(target)
    , m_table(table.isEmpty() ? key : table)
    , m_withheld(withheld)
{
    buildLayout(editorLayout());
    common::FormBuilder builder(this);
    // In twips this is 11600 - 1000 = 10600 wide and 8200 - 1800 = 6400 high. resizeEvent uses the
    // same margins of 1000 and 1800, so change them together.
    m_grid = builder.add<common::DataGrid>(u"TDBGrid1"_s, 120, 600, Width - 1000, Height - 1800);
    m_grid->setColumns(workSetColumns());
    m_grid->setAllowUpdate(true);
    auto *up = builder.add<QPushButton>(u"cmdb_up"_s, Width - 820, 600, 600, ButtonHeight);
    auto *down = builder.add<QPushButton>(u"cmdb_down"_s, Width - 820, 1200, 600, ButtonHeight);
    up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    up->setToolTip(u"Pomakni stavku gore"_s);
    down->setToolTip(u"Pomakni stavku dolje"_s);
    connect(up, &QPushButton::clicked, this, &rk_e_sfrm::Row_MoveUp);
    connect(down, &QPushButton::clicked, this, &rk_e_sfrm::Row_MoveDown);
    QPushButton *ok = common::makeOkPictureButton(this);
    QPushButton *cancel = common::makeCancelPictureButton(this);
    wireOkCancel(ok, cancel);
    connect(control<QPushButton>(u"cmdb_obrisi"_s), &QPushButton::clicked, this,
            &rk_e_sfrm::Layout_Reset);
    // An auto-default button in a Qt dialog can be clicked by Enter. With the property off, an
    // Enter meant for a cell does not set off a move, save or reset through it.
    for (QPushButton *b : {up, down, ok, cancel, control<QPushButton>(u"cmdb_obrisi"_s)})
        b->setAutoDefault(false);

    using Menu = common::syLibClsPopUpMenu;
    m_popup = new Menu(this);
    m_popup->menu()->setObjectName(u"PTMenu1"_s);
    m_popup->AddItem(u"add"_s, u"&Dodaj novu stavku"_s);
    m_popup->AddItem(u"edit"_s, u"&Ispravi stavku"_s);
    m_popup->AddItem(u"del"_s, u"&Obriši stavku"_s);
    m_popup->AddItem(QString(), QString(), Menu::Separator);
    m_popup->AddItem(u"up"_s, u"&Pomakni stavku gore"_s);
    m_popup->AddItem(u"down"_s, u"&Pomakni stavku dolje"_s);
    connect(m_popup, &Menu::ItemClick, this, &rk_e_sfrm::popupClicked);
    onRightClick(m_grid->view()->viewport(),
                 [this](const QPoint &at) { m_popup->PopupMenu(m_grid->view()->viewport(), at); });
    // Page Down saves, taken when released.
    setKeys(
        {{Qt::Key_PageDown, Qt::NoModifier, common::KeyPhase::Release, [this] { Layout_Save(); }}});

    // Comes last, because it fills the controls and the grid made above.
    Layout_Prepare();
}

rk_e_sfrm::~rk_e_sfrm()
{
    // m_workSet is destroyed before the child widgets, which live until the base destructor runs.
    // Hiding the form now means the grid is not on screen when the rows it shows go away.
    hide();
}

void rk_e_sfrm::Layout_Prepare()
{
    // A failure is reported but does not stop the form from opening; the isOpen test below skips
    // the filling when there is no set to fill.
    if (const core::Status made = TmpRs991(m_workSet); !made)
        common::reportFailure(made.failure(), u"TmpRs991"_s, Module);
    control<QLineEdit>(u"tdbt_sfrm_sif"_s)->setText(m_key);
    auto *fields = control<QComboBox>(u"cbox_table_field"_s);
    fields->clear();
    if (core::AppServices::exists() && core::app().CompanyDatabase)
        for (const QString &field : offeredFields(*core::app().CompanyDatabase, m_table))
            if (!m_withheld.contains(field, Qt::CaseInsensitive))
                fields->addItem(field);
    if (fields->count() > 0)
        fields->setCurrentIndex(0);
    fields->setMaxVisibleItems(30);
    if (m_workSet.isOpen() && m_target) {
        // The grid has no text colour of its own (black); a column without a back colour shows
        // the grid's.
        const int foreColor = common::bgrFromColor(Qt::black);
        const QColor gridBack = m_target->view()->palette().color(QPalette::Base);
        std::vector<common::GridLayoutRow> columns;
        for (const DataGridColumn &c : m_target->columns()) {
            // A withheld column is hidden by the right, not by the layout: it keeps its width.
            const bool withheld = m_withheld.contains(c.dataField, Qt::CaseInsensitive);
            // A hidden column is written with width 0: one of 1400 gives 1400 when visible and 0
            // when hidden, but stays 1400 when its field is withheld.
            columns.push_back(
                {c.caption, c.dataField, c.visible || withheld ? c.width : 0, c.alignment,
                 c.numberFormat, double(foreColor),
                 double(common::bgrFromColor(c.backColor.isValid() ? c.backColor : gridBack))});
        }
        // Splits the withheld columns off before the work set is filled, so the user does not see
        // them as rows. Layout_Save merges them in again.
        m_withheldRows = takeWithheldRows(columns, m_withheld);
        std::vector<common::GridLayoutRow> stored;
        // For the withheld columns a stored layout takes precedence over the grid's present state.
        // The other stored rows are not used, since the work set shows the columns as the grid has
        // them now.
        if (!m_withheld.isEmpty() && core::AppServices::exists() && core::app().CompanyDatabase &&
            common::readGridLayout(*core::app().CompanyDatabase, m_key, &stored) && !stored.empty())
            m_withheldRows = takeWithheldRows(stored, m_withheld);
        if (const core::Status filled = fillWorkSet(m_workSet, columns); !filled)
            common::reportFailure(filled.failure(), u"Layout_Prepare"_s, Module);
    }
    // Done also when an earlier step failed, so the grid and the row commands work on the same
    // set.
    m_grid->setRecordset(&m_workSet);
}

void rk_e_sfrm::Layout_Save()
{
    // One transaction: a save that fails part-way keeps the layout stored before.
    finishWrite(u"Layout_Save"_s, [this](core::SyLibClsDataBase &db) {
        std::vector<common::GridLayoutRow> rows = workSetRows(m_workSet);
        // saveGridLayout gets the complete list of rows, so the withheld ones must be back in it
        // first; otherwise the saved layout would lack them.
        putBackWithheldRows(rows, m_withheldRows);
        return common::saveGridLayout(db, m_key, rows);
    });
}

void rk_e_sfrm::Layout_Reset()
{
    const int answer = core::app().MessageService->MsgBox(
        u"Ova operacija vraća na standardni izgled tabele.\r\n"
        "Novi izgled tabele biti će vidljiv nakon ponovnog ulaza u program!\r\n"
        "Nastavak?\r\n"_s,
        68, core::programTitle());
    // Without a Yes both the stored layout and the open editor stay as they are.
    if (answer != core::ResultYes)
        return;
    finishWrite(u"Layout_Reset"_s,
                [this](core::SyLibClsDataBase &db) { return common::resetGridLayout(db, m_key); });
}

void rk_e_sfrm::finishWrite(const QString &procedure,
                            const std::function<core::Status(core::SyLibClsDataBase &)> &write)
{
    // Without a database nothing is written and the form stays open without a message.
    core::SyLibClsDataBase *db =
        core::AppServices::exists() ? core::app().CompanyDatabase.get() : nullptr;
    if (!db)
        return;
    {
        // The inner block bounds the life of `busy`, so the busy pointer ends before accept()
        // closes the form.
        common::BusyPointer busy;
        if (const core::Status written = write(*db); !written) {
            common::reportFailure(written.failure(), procedure, Module);
            return;
        }
        // After a reset no rows are left: the grid keeps its columns until it is built again.
        if (m_target)
            common::sy_util::LoadGridLayout(m_key, *m_target);
    }
    accept();
}

void rk_e_sfrm::Editor_Close()
{
    reject();
}

void rk_e_sfrm::Row_Add()
{
    // The new row is stored at once, because the view can open an editor only on a row its model
    // already has. If either step fails, cancelUpdate drops the pending row.
    if (!m_workSet.addNew() || !m_workSet.update()) {
        m_workSet.cancelUpdate();
        return;
    }
    m_workSet.moveLast();
    QTableView *view = m_grid->view();
    view->setFocus();
    // Column 1 is the caption in workSetColumns, so typing starts with the heading and not with
    // the position number in column 0.
    view->edit(view->model()->index(m_workSet.currentViewRow(), 1));
}

void rk_e_sfrm::Row_Edit()
{
    QTableView *view = m_grid->view();
    if (view->currentIndex().isValid()) {
        view->setFocus();
        view->edit(view->currentIndex());
    }
}

void rk_e_sfrm::Row_Delete()
{
    // A negative view row means there is no current row to delete.
    if (m_workSet.currentViewRow() >= 0)
        m_workSet.deleteRecord();
    m_grid->refresh();
}

void rk_e_sfrm::Row_MoveUp()
{
    // The sign gives the direction: -1 is one place towards the top, 1 one place towards the end.
    moveWorkSetRow(m_workSet, -1);
    m_grid->refresh();
}

void rk_e_sfrm::Row_MoveDown()
{
    moveWorkSetRow(m_workSet, 1);
    m_grid->refresh();
}

// The keys are those passed to AddItem in the constructor; a key without a branch here does
// nothing.
void rk_e_sfrm::popupClicked(const QString &key)
{
    if (key == u"add"_s)
        Row_Add();
    else if (key == u"edit"_s)
        Row_Edit();
    else if (key == u"del"_s)
        Row_Delete();
    else if (key == u"up"_s)
        Row_MoveUp();
    else if (key == u"down"_s)
        Row_MoveDown();
}

int rk_e_sfrm::pinnedHeight() const
{
    // A height of 120 twips or less counts as unknown, since the margin taken off below would use
    // it up.
    if (!core::AppServices::exists() || core::app().MainWindowHeight <= 120)
        return 0;
    // The main window's height was measured at 15 twips a pixel and includes its frame; the
    // margin is a form measure.
    const int outer =
        core::twipsToPixels(core::app().MainWindowHeight) - core::scaledTwips(this, 120);
    // resize() takes the inner height, so this window's frame comes off too. A main window of
    // 12000 twips is 12000 / 15 = 800 pixels; with a margin of 8 and a frame of 30 pixels the
    // result is 762.
    return std::max(1, outer - (frameGeometry().height() - height()));
}

void rk_e_sfrm::onActivate()
{
    // Waits for the first activation because the frame has no reliable size before the window is
    // shown. It runs once, so a later activation does not move a window the user has placed
    // elsewhere.
    if (!m_sized) {
        m_sized = true;
        if (const int pinned = pinnedHeight(); pinned > 0 && pinned != height())
            resize(width(), pinned);
        core::sy_util::CenterFormTop(this);
    }
    focusGrid();
}

void rk_e_sfrm::focusGrid()
{
    // A cell being edited keeps the focus.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->isVisible() || !m_grid->isAncestorOf(focus))
        m_grid->view()->setFocus();
}

void rk_e_sfrm::changeEvent(QEvent *event)
{
    WorkForm::changeEvent(event);
    // m_grid is null until the constructor has made it, and m_sized stays false until onActivate
    // has set the size and focus; earlier changes are left to that method.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_sized && m_grid)
        focusGrid();
}

void rk_e_sfrm::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    // A resize can arrive before the constructor has made the grid.
    if (!m_grid)
        return;
    // Only the width is the user's to change: the height stays that of the main window.
    if (const int pinned = pinnedHeight(); pinned > 0 && pinned != height()) {
        // This leads to another resize event with the pinned height, and that one lays out the
        // controls, so the present one can stop here.
        resize(width(), pinned);
        return;
    }
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    const int gridWidth = width() - px(1000);
    const int gridHeight = height() - px(1800);
    // A window too small to leave room for the grid keeps the controls where they were.
    if (gridWidth <= 0 || gridHeight <= 0)
        return;
    m_grid->resize(gridWidth, gridHeight);
    const int right = m_grid->geometry().right() + px(120);
    control<QPushButton>(u"cmdb_up"_s)->move(right, m_grid->y());
    control<QPushButton>(u"cmdb_down"_s)->move(right, m_grid->y() + px(600));
    const int buttonsTop = height() - px(600);
    control<QPushButton>(u"cmdb_obrisi"_s)->move(px(120), buttonsTop);
    // Placed from the right edge, Cancel first because OK is measured from it. In a window 800
    // pixels wide, with gaps of 8 and buttons of 80, Cancel goes to 712 and OK to 624.
    if (okButton() && cancelButton()) {
        cancelButton()->move(width() - px(120) - cancelButton()->width(), buttonsTop);
        okButton()->move(cancelButton()->x() - px(120) - okButton()->width(), buttonsTop);
    }
}

} // namespace zorvu::pickers
