/*
 * Shows a modal picker over a recordset supplied by the caller and copies the chosen row's fields
 * into the caller's controls. The list code selects a layout, and the plan made from it sets the
 * caption, columns, sort choices and first sort. The grid, toolbar, find dialog and row marks work
 * on that one recordset, so its current row is the state they share. The index in the sort box
 * names the sorted column; heading clicks are led through that box, and the filter box works on
 * the same column. Once m_closing is set, the handlers that late key, mouse or focus events can
 * reach do nothing.
 */
#include "sy_brtra.h"

#include "sy_brsif.h"
#include "sy_brtraedit.h"
#include "sy_find.h"

#include <pickers/engine/invoicecorrection.h>
#include <pickers/engine/pickerfilter.h>
#include <pickers/engine/pickerfind.h>
#include <pickers/engine/transactionrules.h>

#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/popupmenu.h>
#include <common/forms/recordbinder.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/sylibclserrorhandler.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using common::DataGrid;
using common::DataGridColumn;
using common::FormBuilder;
using common::ToolButton;

namespace {

const QColor NegativeColor(255, 0, 0);
const QColor FocusedFilterColor(255, 255, 0);
const QColor FilterColor(255, 255, 255);

// The toolbar, one button a row, with pictures of its own.
constexpr ToolButton ToolButtons[] = {
    {u"IDOK", u"&U redu", QStyle::SP_DialogOkButton},
    {u"IDCANCEL", u"&Odustani", QStyle::SP_DialogCancelButton},
    {u"IDFIND", u"&Traži", QStyle::SP_FileDialogContentsView},
    {u"IDFIRST", u"Početak", QStyle::SP_MediaSkipBackward},
    {u"IDPREVIOUS", u"Prethodni", QStyle::SP_MediaSeekBackward},
    {u"IDNEXT", u"Slijedeći", QStyle::SP_MediaSeekForward},
    {u"IDLAST", u"Kraj", QStyle::SP_MediaSkipForward},
    {u"IDHELP", u"&Pomoć", QStyle::SP_DialogHelpButton},
};

// Twips of the window as designed.
constexpr int ToolbarWidth = 1635;
// Height allowed for each button: with the eight in ToolButtons, buildControls asks for a bar of 8
// * 360 + 60 = 2940 twips.
constexpr int ButtonHeight = 360;
constexpr int GridLeft = 1660;
constexpr int GridTop = 630;
// The two gaps are what resizeEvent leaves free below and to the right of the grid at any window
// size.
constexpr int GridBottomGap = 360;
constexpr int GridRightGap = 120;

// The field name is compared without regard to case, and a column the layout makes read-only does
// not count even when it shows the mark field.
bool isRowMarkColumn(const PickerColumn &column)
{
    return !column.readOnly && column.field.compare(rowMarkField(), Qt::CaseInsensitive) == 0;
}

// What the layout asks of particular cells: the red of negative amounts, a translation of
// the shown text (the empty due date) and editing only in the row-mark column (the grid
// itself stores a tick as 1 and writes the row at once).
class TransactionCells : public common::DataGridDisplayRules
{
public:
    explicit TransactionCells(const QList<PickerColumn> &columns)
        : m_columns(columns)
    {}

    // Only an exact match of the whole shown text is replaced, and the first matching pair wins.
    // Without a match, or for a column outside the list, the text stays as it was.
    QString cellText(const DataGrid &, int, int column, const QString &shown) const override
    {
        if (column >= 0 && column < m_columns.size())
            for (const auto &[value, text] : m_columns.at(column).values)
                if (value == shown)
                    return text;
        return shown;
    }
    // Goes by the displayed text, not by a number: a minus sign anywhere in it gives red. In a
    // negativeRed column "-12,50" is red, while "12,50" gets an invalid QColor, meaning no colour
    // of its own.
    QColor cellTextColor(const DataGrid &grid, int viewRow, int column) const override
    {
        if (column < 0 || column >= m_columns.size() || !m_columns.at(column).negativeRed)
            return {};
        const QString shown =
            grid.view()->model()->index(viewRow, column).data(Qt::DisplayRole).toString();
        return shown.contains(u'-') ? NegativeColor : QColor();
    }
    bool mayEditColumn(const DataGrid &, int column) const override
    {
        return column >= 0 && column < m_columns.size() && isRowMarkColumn(m_columns.at(column));
    }

private:
    // Held by value, so the rules do not depend on how long the list passed in lives. The order
    // must be that of the grid's columns, because grid column numbers index this list directly.
    QList<PickerColumn> m_columns;
};

// A font in the fractional point sizes the window was designed with.
QFont fontOf(const QString &family, qreal pointSize)
{
    QFont font(family);
    // QFont's constructor takes whole points only; sizes such as 9.75 need setPointSizeF.
    font.setPointSizeF(pointSize);
    return font;
}

// The grid before any layout: two columns that show nothing.
QList<PickerColumn> startingColumns()
{
    return {PickerColumn{}, PickerColumn{}};
}

// Does nothing when there are no application services or no error log, so callers need no check of
// their own.
void logQuietly(const QString &detail, const QString &procedure)
{
    if (core::AppServices::exists() && core::app().ErrorLog)
        core::app().ErrorLog->Log(0, detail, core::programTitle(), QString(), procedure,
                                  u"sy_brtra"_s, false);
}

} // namespace

// Returns only after the window is closed, as the picker lives on the stack and exec blocks. The
// recordset is used by reference throughout, so it must outlive the call. Nothing is returned: the
// caller finds the outcome in its filled controls and in the recordset's position.
void sy_brtra::LookUpTra(const QString &pvarLookUpID, core::Recordset &pvarRS, QWidget *pvarForm,
                         const FieldMap &pvarArrVarField)
{
    common::runFormEntry(u"sy_brtra"_s, u"LookUpTra"_s, [&] {
        sy_brtra picker(pvarLookUpID, pvarRS, pvarForm, pvarArrVarField,
                        pvarForm ? pvarForm->window() : nullptr);
        picker.exec();
    });
}

sy_brtra::sy_brtra(const QString &listCode, core::Recordset &rs, QWidget *callerForm,
                   const FieldMap &fieldMap, QWidget *parent)
    : WorkForm({.name = u"sy_brtra"_s,
                .caption = transactionDefaultCaption(),
                .placement = common::FormPlacement::None},
               parent)
    , m_listCode(listCode)
    , m_rs(&rs)
    , m_caller(callerForm)
    , m_fieldMap(fieldMap)
{
    // The order matters: runLayout fills the grid and sort box that buildControls makes, and
    // placeWindow resizes the window, which makes resizeEvent fit the grid.
    buildControls();
    buildPopupMenu();
    runLayout();
    placeWindow();
    // Enter and Esc act on their release wherever the focus is; the picker has no OK and
    // Cancel keys of its own.
    const auto unlessClosing = [this](void (sy_brtra::*step)()) {
        return [this, step] {
            if (!m_closing)
                (this->*step)();
        };
    };
    // Esc's press, which the kit would take as Cancel, does nothing here. In the grid Enter
    // picks as soon as it is pressed.
    using common::KeyPhase;
    setKeys(
        {{Qt::Key_Return, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brtra::Record_Pick)},
         {Qt::Key_Enter, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brtra::Record_Pick)},
         {Qt::Key_Escape, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brtra::onCancel)},
         {Qt::Key_Escape, Qt::NoModifier, KeyPhase::Press, {}},
         {Qt::Key_F2, Qt::ShiftModifier, KeyPhase::Release, {}},
         {Qt::Key_F10, Qt::ShiftModifier, KeyPhase::Release, {}}});
    // A press in the grid closes the picker through Record_Pick; if the release still arrives here
    // it finds m_closing set, so one keystroke cannot pick twice.
    bindKeys(
        m_grid->view(),
        {{Qt::Key_Return, Qt::NoModifier, KeyPhase::Press, unlessClosing(&sy_brtra::Record_Pick)},
         {Qt::Key_Enter, Qt::NoModifier, KeyPhase::Press, unlessClosing(&sy_brtra::Record_Pick)}});
    // From here on focusGrid may move the focus. The first sort in runLayout already passes
    // through focusGrid while the window is still being built.
    m_loading = false;
}

sy_brtra::~sy_brtra()
{
    // Set first, because hiding the window below can still cause focus and activation changes
    // whose handlers test it.
    m_closing = true;
    // The grid holds a bare pointer to m_cells. That member is destroyed before the base class
    // deletes the child widgets, so the grid has to let go of it here.
    if (m_grid)
        m_grid->setDisplayRules(nullptr);
    hide();
}

void sy_brtra::buildControls()
{
    QStringList keys;
    for (const ToolButton &button : ToolButtons)
        keys << QString::fromUtf16(button.key);
    m_toolBar = common::buildKeyedToolBar(this, u"Toolbar1"_s, ToolButtons, keys,
                                          [this](const QString &key) { toolbarClicked(key); },
                                          {Qt::Vertical, Qt::ToolButtonTextBesideIcon});
    // The design's size; the kit widens and lengthens the bar to what its buttons need.
    FormBuilder::place(m_toolBar, 0, 0, ToolbarWidth, ButtonHeight * int(keys.size()) + 60);

    using K = common::LayoutKind;
    // clang-format off
    static const common::FormLayout layout{
        0,
        0,
        {
            {.kind = K::Label, .name = u"label_filter"_s, .caption = u"Filter:"_s, .left = 1660, .top = 30, .width = 1000, .height = 210},
            {.kind = K::TextBox, .name = u"txt_filter"_s, .left = 1660, .top = 240, .width = 4065, .height = 360},
            {.kind = K::Label, .name = u"label_sort"_s, .caption = u"Sort:"_s, .left = 6630, .top = 30, .width = 1000, .height = 210},
            {.kind = K::ComboBox, .name = u"cbox_sort"_s, .left = 6630, .top = 270, .width = 2595, .height = 315},
        }};
    // clang-format on
    buildLayout(layout);
    for (const QString &name : {u"label_filter"_s, u"label_sort"_s})
        if (QWidget *label = control(name))
            label->setFont(fontOf(u"Arial"_s, 9.75));
    m_filter = control<QLineEdit>(u"txt_filter"_s);
    m_filter->setFont(fontOf(u"Verdana"_s, 9.75));
    m_filter->setAutoFillBackground(true);
    // Yellow marks the filter box as having the focus, white as not having it. The palette is
    // copied and only its Base role changed, which keeps the other colours.
    const auto colourFilter = [this](const QColor &colour) {
        if (m_closing)
            return;
        QPalette p = m_filter->palette();
        p.setColor(QPalette::Base, colour);
        m_filter->setPalette(p);
    };
    colourFilter(FilterColor);
    onFocusEntered(m_filter, [colourFilter] { colourFilter(FocusedFilterColor); });
    onFocusLeft(m_filter, [colourFilter] { colourFilter(FilterColor); });
    // textChanged, unlike textEdited, also fires for changes made in code. sortChoiceSelected
    // relies on this: its clear() lifts the filter through the same path as a user emptying the
    // box.
    connect(m_filter, &QLineEdit::textChanged, this, &sy_brtra::filterTextChanged);
    m_sort = control<QComboBox>(u"cbox_sort"_s);
    m_sort->setEditable(false);
    m_sort->setFont(fontOf(u"Verdana"_s, 8.25));
    // Fires for an index set in code as well, which is how runLayout and Sort_ByColumn start a
    // sort. Setting the index already in force fires nothing.
    connect(m_sort, &QComboBox::currentIndexChanged, this, &sy_brtra::sortChoiceSelected);

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"TDBGrid1"_s);
    FormBuilder::place(m_grid, GridLeft, GridTop, 7600, 5175);
    m_grid->setHoldFields(true);
    m_grid->setColumns(
        {sy_brsif::gridColumn(PickerColumn{}), sy_brsif::gridColumn(PickerColumn{})});
    m_grid->setRecordset(m_rs);
    // Tab then leaves the grid for the next control instead of stepping from cell to cell.
    m_grid->view()->setTabKeyNavigation(false);
    m_grid->setRowHeight(core::AppServices::exists() ? core::app().options.OptTdbgridRowheight
                                                     : 380);
    // Opens the grid for editing as a whole; TransactionCells::mayEditColumn then narrows it to
    // the row-mark column.
    m_grid->setAllowUpdate(true);
    // m_popup is made later, by buildPopupMenu, but is read only when a click comes.
    onRightClick(m_grid->view()->viewport(), [this](const QPoint &at) {
        if (!m_closing)
            m_popup->PopupMenu(m_grid->view()->viewport(), at);
    });
    connect(m_grid, &DataGrid::headClick, this, &sy_brtra::Sort_ByColumn);
    connect(m_grid, &DataGrid::dblClick, this, &sy_brtra::Record_Pick);
}

void sy_brtra::buildPopupMenu()
{
    using Menu = common::syLibClsPopUpMenu;
    m_popup = new Menu(this);
    m_popup->menu()->setObjectName(u"PopUpMenu1"_s);
    // PopUpMenu1_ItemClick tells the items apart by these keys, so a new item needs a branch there
    // too; a key it does not know is ignored.
    m_popup->AddItem(u"select"_s, u"&Označi odabrani slog"_s);
    m_popup->AddItem(u"unselect"_s, u"&Odznači odabrani slog"_s);
    m_popup->AddItem(QString(), QString(), Menu::Separator);
    m_popup->AddItem(u"selectall"_s, u"&Označi sve slogove"_s);
    m_popup->AddItem(u"unselectall"_s, u"&Odznači sve slogove"_s);
    // Correcting an invoice number is offered for this one list code only, compared exactly, case
    // included.
    if (m_listCode == u"FOSTXXXX"_s) {
        m_popup->AddItem(QString(), QString(), Menu::Separator);
        m_popup->AddItem(u"fostxxxx_fost_rac_edit"_s, u"&Ispravi broj računa"_s);
    }
    connect(m_popup, &Menu::ItemClick, this, &sy_brtra::PopUpMenu1_ItemClick);
}

void sy_brtra::runLayout()
{
    // Without application services the context keeps its default values and the layout is planned
    // from those.
    TransactionLayoutContext context;
    if (core::AppServices::exists()) {
        context.settings = &core::app().settings;
        context.userType = core::app().user.SessionUserType;
    }
    m_plan = planTransactionGrid(TransactionLayoutRegistry::instance().forListCode(m_listCode),
                                 startingColumns(), context);
    setWindowTitle(m_plan.caption);
    QList<DataGridColumn> columns;
    // One grid column for each planned column, in the same order, so that TransactionCells can
    // look up its rules by grid column number.
    for (const PickerColumn &column : std::as_const(m_plan.columns))
        columns << sy_brsif::gridColumn(column);
    m_cells = std::make_unique<TransactionCells>(m_plan.columns);
    // The layout's first choice toggles the caller's order: ascending, or descending when the
    // caller handed the set over already sorted ascending by that column.
    m_grid->setColumns(columns);
    m_grid->setDisplayRules(m_cells.get());
    m_grid->reBind();
    {
        // Filling an empty box would select its first choice; only the layout's choice sorts.
        const QSignalBlocker quiet(m_sort);
        // The choices have to follow the order of the grid columns: sortedField and Sort_ByColumn
        // use a choice's index as the column number.
        m_sort->addItems(m_plan.sortChoices);
        m_sort->setCurrentIndex(-1);
    }
    // Moving from -1 to a valid index fires currentIndexChanged, which runs sortChoiceSelected and
    // so the first sort. A firstSort of -1 changes nothing, and the set keeps the order it came
    // in.
    m_sort->setCurrentIndex(m_plan.firstSort);
    // Has to follow the first sort, since the order decides which row is last.
    if (m_plan.openOnLastRow)
        m_rs->moveLast();
}

void sy_brtra::placeWindow()
{
    // The placement is worked out in twips, so the screen size is converted on the way in and the
    // result turned back into pixels below.
    const QRect screen = core::screenGeometry(m_caller);
    m_placement = placeTransactionPicker(core::pixelsToTwips(screen.width()),
                                         core::pixelsToTwips(screen.height()));
    // The place is the window's outer corner; its frame is not known before it is shown, so the
    // calling form's frame stands in for it.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull() && m_caller)
        frame = m_caller->window()->frameGeometry().size() - m_caller->window()->geometry().size();
    move(core::twipsToPixels(m_placement.left), core::twipsToPixels(m_placement.top));
    // move takes the outer corner but resize takes the size without the frame, so the frame is
    // subtracted. A placement 800 pixels wide with a frame of 16 gives 784; the lower bound of 1
    // keeps the size positive.
    resize(std::max(1, core::twipsToPixels(m_placement.width) - frame.width()),
           std::max(1, core::twipsToPixels(m_placement.height) - frame.height()));
}

void sy_brtra::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    // A resize can arrive before buildControls has made the grid.
    if (!m_grid)
        return;
    const QPoint at = m_grid->pos();
    // The grid's corner stays put and only its size follows the window. In twips, a width of 10000
    // with the grid at 1660 leaves 10000 - 1660 - 120 = 8220. If nothing would be left in either
    // direction, the grid keeps its last size.
    const int w = width() - at.x() - core::scaledTwips(this, GridRightGap);
    const int h = height() - at.y() - core::scaledTwips(this, GridBottomGap);
    if (w > 0 && h > 0)
        m_grid->resize(w, h);
}

void sy_brtra::onActivate()
{
    focusGrid();
}

void sy_brtra::changeEvent(QEvent *event)
{
    WorkForm::changeEvent(event);
    // The focus returns to the grid whenever the window becomes active again, for instance after
    // another window was in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_closing)
        focusGrid();
}

void sy_brtra::focusGrid()
{
    if (m_grid && !m_loading)
        m_grid->view()->setFocus();
}

void sy_brtra::onCancel()
{
    if (!m_closing)
        reject();
}

// QDialog ends both accept and reject here, so m_closing is set on either way out before the base
// class closes the window.
void sy_brtra::done(int result)
{
    m_closing = true;
    m_find.reset();
    WorkForm::done(result);
}

QAction *sy_brtra::toolAction(const QString &key) const
{
    return common::findToolAction(m_toolBar, key);
}

// ---- picking

void sy_brtra::Record_Pick()
{
    // Enter, a double click and the toolbar all lead here, and a second one may come while the
    // window is already closing.
    if (m_closing)
        return;
    // Without a caller or a current row nothing is copied, yet the picker still closes as
    // accepted.
    if (m_caller && m_rs && m_rs->currentViewRow() >= 0) {
        // The controls each element fills, in the order of the caller's controls.
        QList<QList<QWidget *>> targets(m_fieldMap.size());
        // The search goes through all levels of children. When the caller is itself the parent
        // window, the picker's own controls are among them, hence the test on window(). One
        // element can fill several controls, and one control can match several elements.
        for (QWidget *control : m_caller->findChildren<QWidget *>())
            if (control->window() != this)
                for (const int element : exactFieldMapMatches(m_fieldMap, control->objectName()))
                    targets[element] << control;
        // Element by element, so that of two elements naming one control the later wins.
        for (qsizetype i = 0; i < m_fieldMap.size(); ++i) {
            const QString &field = m_fieldMap.at(i).field;
            // An element with no matching control, or with a field the recordset lacks, is passed
            // over, and its controls keep what they hold.
            if (targets.at(i).isEmpty() || m_rs->fieldIndex(field) < 0)
                continue;
            // A new binder for each element, so that load writes only the controls bound for this
            // element.
            common::RecordBinder binder;
            for (QWidget *control : std::as_const(targets.at(i)))
                binder.bind(control, field);
            binder.load(*m_rs);
        }
    }
    m_picked = true;
    accept();
}

void sy_brtra::toolbarClicked(const QString &key)
{
    if (m_closing || !m_rs)
        return;
    if (key == u"IDOK"_s) {
        Record_Pick();
    } else if (key == u"IDCANCEL"_s) {
        onCancel();
    } else if (key == u"IDFIND"_s) {
        Record_Find();
    } else if (key == u"IDFIRST"_s) {
        m_rs->moveFirst();
    } else if (key == u"IDPREVIOUS"_s) {
        // Stepping back from the first row would leave the set before its start; moveFirst brings
        // it back to a real row. Next does the same at the end with moveLast.
        if (!m_rs->movePrevious() || m_rs->isBOF())
            m_rs->moveFirst();
    } else if (key == u"IDNEXT"_s) {
        if (!m_rs->moveNext() || m_rs->isEOF())
            m_rs->moveLast();
    } else if (key == u"IDLAST"_s) {
        m_rs->moveLast();
    }
}

void sy_brtra::PopUpMenu1_ItemClick(const QString &sItemKey)
{
    if (sItemKey == u"select"_s)
        Record_Mark();
    else if (sItemKey == u"unselect"_s)
        Record_Unmark();
    else if (sItemKey == u"selectall"_s)
        Records_MarkAll();
    else if (sItemKey == u"unselectall"_s)
        Records_UnmarkAll();
    else if (sItemKey == u"fostxxxx_fost_rac_edit"_s)
        correctInvoice();
}

void sy_brtra::correctInvoice()
{
    if (!m_rs || m_rs->recordCount() == 0 || m_rs->currentViewRow() < 0)
        return;
    // Only a row that passes this test opens the editor. The grid is refreshed afterwards to show
    // a changed number; other rows get the refusal message instead.
    if (isCorrectablePayment(*m_rs)) {
        sy_brtraedit::Form_Init(u"FOSTXXXX"_s, *m_rs, this);
        m_grid->refresh();
        return;
    }
    if (core::AppServices::exists() && core::app().MessageService)
        core::app().MessageService->MsgBox(invoiceCorrectionRefusal(), 48, core::programTitle());
}

// ---- sorting and filtering

QString sy_brtra::sortedField() const
{
    // With no choice made, or one beyond the grid's columns, the result is an empty name, and the
    // filter and the prefix seek are handed that.
    const int choice = m_sort->currentIndex();
    return choice >= 0 && choice < m_grid->columnCount() ? m_grid->column(choice).dataField
                                                         : QString();
}

// The sort box already holds the new index when this runs, so the clear below reaches
// filterTextChanged with the new column and an empty text.
void sy_brtra::sortChoiceSelected(int index)
{
    // The filter always works on the sorted column: a new choice empties it.
    m_filter->clear();
    if (index >= 0)
        Sort_ByColumn(index);
    focusGrid();
}

// Sorts only when the column is already the one in the sort box. With the box on 0, a click on
// heading 2 sets the box to 2, sortChoiceSelected empties the filter and calls back with 2, and
// that inner call sorts. A click on the heading already chosen sorts at once and leaves the filter
// text alone.
void sy_brtra::Sort_ByColumn(int column)
{
    if (!m_rs || column < 0 || column >= m_grid->columnCount())
        return;
    if (column != m_sort->currentIndex()) {
        // Selecting the choice sorts by it.
        m_sort->setCurrentIndex(column);
        // The inner call has already sorted; going on would run nextSortText again on the order
        // just set.
        return;
    }
    QScrollBar *scroll = m_grid->view()->horizontalScrollBar();
    // The sideways scroll position is kept across setColumns, so the same columns stay in view.
    const int firstShown = scroll->value();
    QList<DataGridColumn> columns = m_grid->columns();
    const QString sort = nextSortText(m_rs->sort(), columns.at(column).dataField);
    // A column without a field is not sorted at all. That case and a refused sort both reach
    // markSortedColumn as sorted = false.
    const bool sorted = !columns.at(column).dataField.isEmpty() && m_rs->setSort(sort);
    sy_brsif::markSortedColumn(columns, column, sort, sorted);
    m_grid->setColumns(columns);
    scroll->setValue(firstShown);
    m_grid->refresh();
}

void sy_brtra::filterTextChanged(const QString &text)
{
    if (!m_rs)
        return;
    const QString field = sortedField();
    const std::optional<QString> criterion = filterBoxCriterion(*m_rs, field, text);
    if (!criterion)
        return; // the filter in force stays
    if (m_rs->setFilter(*criterion)) {
        m_grid->refresh();
        return;
    }
    // The clear re-enters this method with an empty text before the outer call returns, so nothing
    // here may depend on state from before it.
    if (filterFailureEmptiesBox(*m_rs, field))
        m_filter->clear();
}

// ---- find and seek

void sy_brtra::Record_Find()
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    // The dialog is kept after a successful find, so the next one reopens the same dialog;
    // cancelling it or closing the picker drops it.
    if (!m_find)
        m_find = std::make_unique<sy_find>(this);
    // Filled only when new. The captions go in by grid column order, so the selected row number
    // serves below as the column number.
    if (m_find->fieldList()->count() == 0) {
        for (const DataGridColumn &c : m_grid->columns())
            m_find->fieldList()->addItem(c.caption);
        m_find->fieldList()->setCurrentRow(0);
    }
    FindResults &results = findResults();
    // The dialog comes back after each search without a match, until a row is found or the user
    // cancels.
    while (true) {
        // The results object outlives a single pass, so an earlier cancel has to be wiped before
        // the dialog runs.
        results.FindCancelled = false;
        m_notFound = false;
        // Zero stands for no row: such a mark is not restored, and a zero from findRow means no
        // match.
        const core::Recordset::Bookmark mark = m_rs->bookmark();
        m_find->exec();
        if (results.FindCancelled) {
            if (mark > 0)
                m_rs->setBookmark(mark);
            // A cancelled dialog is unloaded: the next find fills it afresh.
            m_find.reset();
            break;
        }
        // Lasts until the end of this pass, so it is gone before the dialog is shown again.
        common::BusyPointer busy;
        const int column = m_find->fieldList()->currentRow();
        const QString field = column >= 0 && column < m_grid->columnCount()
                                  ? m_grid->column(column).dataField
                                  : QString();
        const core::Recordset::Bookmark found =
            findRow(*m_rs, field, results.FindOperator, results.FindValue, results.FindDirection);
        m_notFound = found == 0;
        if (!m_notFound) {
            m_rs->setBookmark(found);
            break;
        }
        // Back to the row from before the search, so a further attempt starts where this one did.
        if (mark > 0)
            m_rs->setBookmark(mark);
    }
    m_grid->refresh();
    focusGrid();
}

void sy_brtra::Seek_Prefix(const QString &text)
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    // Looks in the sorted column, the same one the filter box works on.
    seekPrefix(*m_rs, sortedField(), text);
    m_grid->refresh();
}

// ---- row marks

void sy_brtra::markRows(bool all, bool marked)
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    // A list that takes no marks stays as it is, without a word; a refused row is logged.
    if (!markTransactionRows(*m_rs, all, marked))
        logQuietly(u"row marks not written: "_s + m_rs->lastError().description,
                   all ? u"Records_MarkAll"_s : u"Record_Mark"_s);
    // Refreshed after a refusal too, so the grid shows the marks the recordset really holds.
    m_grid->refresh();
    focusGrid();
}

// This and the three methods below only choose the two flags: whether all rows are meant, and
// whether the mark is set or removed.
void sy_brtra::Record_Mark()
{
    markRows(false, true);
}

void sy_brtra::Record_Unmark()
{
    markRows(false, false);
}

void sy_brtra::Records_MarkAll()
{
    markRows(true, true);
}

void sy_brtra::Records_UnmarkAll()
{
    markRows(true, false);
}

} // namespace zorvu::pickers
