/*
 * Shows a code list in a tool window and copies the chosen row into the calling form's controls.
 * LookUpSif runs the picker modally; the constructor builds toolbar and grid, applies the list's
 * layout, places the window, sorts, and opens the filter row. It points m_rs at the caller's own
 * recordset, not a copy, so sorting, filtering and moving act on that object, and Record_Pick
 * reads its current row through the field map. m_closing stops late keys and clicks, while
 * m_ownDialogs keeps the picker open when the focus moves to one of its own dialogs.
 */
#include "sy_brsif.h"

#include "rk_e_sfrm.h"
#include "sy_find.h"

#include <pickers/engine/pickerfilter.h>
#include <pickers/engine/pickerfind.h>
#include <pickers/engine/pickerlayout.h>
#include <pickers/engine/pickerplacement.h>

#include <common/forms/controlprops.h>
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/popupmenu.h>
#include <common/forms/recordbinder.h>

#include <core/engine/appservices.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace zorvu::pickers {

using namespace Qt::Literals::StringLiterals;
using common::buildKeyedToolBar;
using common::DataGrid;
using common::DataGridColumn;
using common::findToolAction;
using common::setToolKey;
using common::ToolButton;
using core::twipsToPixels;

namespace {

const QColor WindowColor(187, 204, 255);
const QColor FilterRowHighlight(255, 255, 0);
const QColor RateListCaptionColor(0, 255, 255);

// The toolbar in its order; "IDNEW" and "IDEDIT" only with the add/edit switch,
// "IDTECLISTA" only on the currency list.
constexpr ToolButton ToolButtons[] = {
    {u"IDOK", u"&U redu", QStyle::SP_DialogOkButton},
    {u"IDCANCEL", u"&Odustani", QStyle::SP_DialogCancelButton},
    {u"IDNEW", u"&Novi", QStyle::SP_FileIcon},
    {u"IDEDIT", u"&Ispravi", QStyle::SP_FileDialogDetailedView},
    {u"IDSORT", u"&Sortiraj", QStyle::SP_ArrowDown},
    {u"IDFILTER_OFF", u"&Filter", QStyle::SP_FileDialogContentsView},
    {u"IDFIND", u"&Traži", QStyle::SP_FileDialogListView},
    {u"IDHELP", u"&Pomoć", QStyle::SP_DialogHelpButton},
    {u"IDTECLISTA", u"&Tečaj", QStyle::SP_BrowserReload},
};

// How long the pointer rests on a cell before its tip shows, where a layout asks for tips.
constexpr int CellTipDelayMs = 100;

// A stored colour number (red lowest) as a colour.
QColor storedRgb(qint64 value)
{
    // The lowest byte is red, the next green, the third blue: 255 gives pure red and 16711680
    // (0xFF0000) gives pure blue. Higher bits are ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// What finds a column again: its field, else its caption.
QString columnKey(const DataGridColumn &column)
{
    // layOutGrid stores the layout's colours under this key and sortByColumn looks them up, so
    // both must build it here. Upper case makes the match independent of how a field name is
    // written.
    return column.dataField.isEmpty() ? column.caption : column.dataField.toUpper();
}

// The grid before any layout: two columns, on the list's first two fields.
QList<DataGridColumn> startingColumns(const core::Recordset &rs)
{
    QList<DataGridColumn> columns;
    for (int i = 0; i < 2; ++i) {
        DataGridColumn c;
        // A list with fewer than two fields still gets two columns; the extra ones have neither
        // caption nor field.
        if (i < rs.fieldCount())
            c.caption = c.dataField = rs.field(i).name;
        columns << c;
    }
    return columns;
}

// What a control of the calling form holds, as text.
QString controlText(const QWidget *control)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    // Other kinds of control answer through their `text` property; a control without one gives an
    // empty string.
    return control->property("text").toString();
}

// Hands the key presses of a control to `take` first; a press it takes goes no further.
class KeyPressWatch : public QObject
{
public:
    KeyPressWatch(std::function<bool(const QKeyEvent &)> take, QObject *parent)
        : QObject(parent)
        , m_take(std::move(take))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first, so the cast is made on a key event only. Returning true keeps
        // the press from the watched view, which would otherwise handle it as well.
        if (event->type() == QEvent::KeyPress && m_take(*static_cast<QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QKeyEvent &)> m_take;
};

} // namespace

DataGridColumn sy_brsif::gridColumn(const PickerColumn &column)
{
    DataGridColumn c;
    c.caption = column.caption;
    c.dataField = column.field;
    c.width = column.width;
    c.visible = column.visible;
    // The layout's own marker for "not set" is turned into the grid's general alignment; other
    // values pass through unchanged.
    c.alignment =
        column.alignment == DefaultAlignment ? common::GridAlignment::General : column.alignment;
    c.headingAlignment = column.headingAlignment;
    c.numberFormat = column.numberFormat;
    c.valueItems = column.values;
    c.checkBox = column.checkBox;
    c.wrap = column.wrap;
    // A negative number means the layout sets no colour. backColor then stays invalid, which
    // layOutGrid tests before it remembers a colour for the column.
    if (column.backColor >= 0)
        c.backColor = storedRgb(column.backColor);
    return c;
}

QColor sy_brsif::sortedColumnColor()
{
    return {225, 225, 225};
}

// `column` must be a valid index into `columns`, as it is used without a check; sortByColumn tests
// it beforehand.
void sy_brsif::markSortedColumn(QList<DataGridColumn> &columns, int column, const QString &sort,
                                bool sorted)
{
    // The formerly sorted column is not known here, so picture and shading are reset on the whole
    // list first. This also wipes the layout's colours, which sortByColumn puts back afterwards.
    for (DataGridColumn &c : columns) {
        c.headingPicture = QIcon();
        c.backColor = QColor(255, 255, 255);
    }
    if (sorted)
        columns[column].headingPicture =
            columnPicture(sort.endsWith(u" DESC"_s) ? u"COLUP"_s : u"COLDOWN"_s);
    columns[column].backColor = sortedColumnColor();
}

QIcon sy_brsif::columnPicture(const QString &key)
{
    // Built on the first call, when the application and its style exist, and kept from then on. A
    // key not in the table gives an empty icon.
    static const QHash<QString, QIcon> pictures = [] {
        QStyle *style = QApplication::style();
        return QHash<QString, QIcon>{{u"COLUP"_s, style->standardIcon(QStyle::SP_ArrowUp)},
                                     {u"COLDOWN"_s, style->standardIcon(QStyle::SP_ArrowDown)}};
    }();
    return pictures.value(key);
}

// Counts one of the picker's dialogs or menus as open for as long as this object lives;
// applicationFocusChanged does not close the picker while the count is above 0. A count and not a
// flag, so they may nest: two open give 2, and closing the inner one leaves 1.
sy_brsif::OwnDialog::OwnDialog(sy_brsif *picker)
    : m_picker(picker)
{
    ++m_picker->m_ownDialogs;
}

sy_brsif::OwnDialog::~OwnDialog()
{
    if (m_picker)
        --m_picker->m_ownDialogs;
}

void sy_brsif::LookUpSif(const QString &pvarLookUpID, core::Recordset &pvarRS, QWidget *pvarForm,
                         const FieldMap &pvarArrVarField, bool pvarAddEdit, double pvarLeft,
                         double pvarTop, const QString &pvarFilterText)
{
    // Kept outside the lambda, because the picker is destroyed when the lambda ends.
    bool picked = false;
    // The calling form could be destroyed while the picker's event loop runs; the pointer then
    // reads null.
    const QPointer<QWidget> caller(pvarForm);
    common::runFormEntry(u"sy_brsif"_s, u"LookUpSif"_s, [&] {
        sy_brsif picker(pvarLookUpID, pvarRS, pvarForm, pvarArrVarField, pvarAddEdit, pvarLeft,
                        pvarTop, pvarFilterText, pvarForm ? pvarForm->window() : nullptr);
        picker.exec();
        picked = picker.picked();
    });
    if (!picked)
        return;
    // The caller's field has the focus back once the window system has caught up; the Enter
    // lets its own key handling move on from the field.
    QCoreApplication::processEvents();
    QWidget *target = QApplication::focusWidget();
    // No widget has the application's focus when the program is not the active one. The caller's
    // window still knows which of its widgets would have it, and that one gets the Enter.
    if (!target && caller)
        target = caller->window()->focusWidget();
    if (target) {
        // Posted and not sent, so the keys are handled when the event loop next runs and not
        // inside this call. The event queue takes ownership of both objects. Press and release
        // both go out, since key handling may act on either.
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s));
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, u"\r"_s));
    }
}

sy_brsif::sy_brsif(const QString &listCode, core::Recordset &rs, QWidget *callerForm,
                   const FieldMap &fieldMap, bool addEdit, double left, double top,
                   const QString &filterText, QWidget *parent)
    : WorkForm({.name = u"sy_brsif"_s, .placement = common::FormPlacement::None}, parent)
    , m_listCode(listCode)
    , m_rs(&rs)
    , m_caller(callerForm)
    , m_fieldMap(fieldMap)
    , m_addEdit(addEdit)
    , m_wantedLeft(left)
    , m_wantedTop(top)
    , m_filterText(filterText)
{
    // A sizable tool window without buttons of its own, not shown in the task bar.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Clears the sort left by an earlier use of the recordset. nextSortText works from the present
    // sort, so the first sort below would otherwise depend on it.
    rs.setSort(QString());
    // Toolbar and grid are both made before the window is placed: placeWindow measures the
    // toolbar, and resizeEvent uses the two without a null test.
    buildToolBar();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"TDBGrid1"_s);
    // The grid gets a bare pointer while m_displayRules keeps the object, which is why the
    // destructor takes the rules off the grid again.
    m_displayRules = makeDisplayRules(*this);
    m_grid->setDisplayRules(m_displayRules.get());
    m_grid->setColumns(startingColumns(rs));
    m_grid->setRecordset(&rs);
    // Tab is the sort key in this window, so the view must not use it to step from cell to cell.
    m_grid->view()->setTabKeyNavigation(false);
    // Lets a character typed on the rows go to the filter row before the view sees it. The watch
    // has the picker as its parent and is deleted with it.
    m_grid->view()->installEventFilter(
        new KeyPressWatch([this](const QKeyEvent &key) { return typeIntoFilterRow(key); }, this));
    const core::AppServices *app = core::AppServices::exists() ? &core::app() : nullptr;
    const int rowHeight = app ? app->options.OptTdbgridRowheight : 380;
    m_grid->setRowHeight(rowHeight);
    connect(m_grid, &DataGrid::headClick, this, &sy_brsif::sortByColumn);
    connect(m_grid, &DataGrid::dblClick, this, &sy_brsif::Record_Pick);
    connect(m_grid, &DataGrid::filterChange, this, &sy_brsif::applyFilter);
    onRightClick(m_grid->view()->viewport(), [this](const QPoint &at) {
        if (m_closing)
            return;
        // The open menu can take the focus; the count keeps that from being read as the user
        // leaving the picker.
        OwnDialog own(this);
        m_popup->PopupMenu(m_grid->view()->viewport(), at);
    });

    buildPopupMenu();
    layOutGrid();

    // Needs the grid size in twips that layOutGrid has just worked out.
    placeWindow();

    // Until a sort sets the real index, this one lies past the columns of an ordinary grid, and
    // Seek_Prefix does nothing for an index at or beyond the column count.
    m_sortedColumn = 999;
    Sort_CurrentColumn();
    m_filterMode = ListRules::startingFilterMode(listCode, app ? app->options.OptFilterText : 0);
    FilterBar_On();
    // The saved layout goes over the built-in columns, under the same key that openLayoutEditor
    // uses: BRSIF_FKON for the list FKON. It may replace the columns and with them the filter
    // inputs, so the list rules and the input font are applied after it.
    common::sy_util::LoadGridLayout(u"BRSIF_"_s + listCode, *m_grid);
    applyListRules();
    styleFilterEditors();
    // A filter text from the caller goes into the first column's box and takes effect at once. It
    // comes after the layout, because a later change of columns could replace the box.
    if (!filterText.isEmpty() && m_grid->columnCount() > 0) {
        m_grid->setFilterText(0, filterText);
        applyFilter();
    }

    // The picker's own keys, taken when released whichever control has the focus; it has no
    // OK and Cancel keys.
    const auto unlessClosing = [this](void (sy_brsif::*step)()) {
        // Keeps a key from acting once closing has begun. Enter pressed in the grid picks and
        // closes; without this test its release could run Record_Pick again.
        return [this, step] {
            if (!m_closing)
                (this->*step)();
        };
    };
    using common::KeyPhase;
    setKeys({
        {Qt::Key_F9, Qt::ShiftModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Record_Clone)},
        {Qt::Key_F12, Qt::ShiftModifier, KeyPhase::Release,
         unlessClosing(&sy_brsif::openLayoutEditor)},
        {Qt::Key_Tab, Qt::NoModifier, KeyPhase::Release,
         unlessClosing(&sy_brsif::Sort_CurrentColumn)},
        {Qt::Key_Return, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Record_Pick)},
        {Qt::Key_Enter, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Record_Pick)},
        {Qt::Key_F9, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Record_Add)},
        {Qt::Key_Plus, Qt::KeypadModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Record_Add)},
        {Qt::Key_F2, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brsif::FilterBar_Toggle)},
        {Qt::Key_F3, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Show_State)},
        {Qt::Key_F7, Qt::NoModifier, KeyPhase::Release, unlessClosing(&sy_brsif::Show_Card)},
        {Qt::Key_F2, Qt::ShiftModifier, KeyPhase::Release, {}},
        {Qt::Key_F10, Qt::ShiftModifier, KeyPhase::Release, {}},
        // Down leaves the filter row for the rows. The grid makes its filter inputs anew with
        // its columns, so the entry asks where the focus is rather than naming an input.
        {Qt::Key_Down, Qt::NoModifier, KeyPhase::Press, [this] { m_grid->view()->setFocus(); },
         nullptr,
         [this] {
             auto *input = qobject_cast<QLineEdit *>(QApplication::focusWidget());
             return !m_closing && input && m_grid->isAncestorOf(input);
         }},
    });
    // In the grid Enter picks as soon as it is pressed.
    bindKeys(
        m_grid->view(),
        {{Qt::Key_Return, Qt::NoModifier, KeyPhase::Press, unlessClosing(&sy_brsif::Record_Pick)},
         {Qt::Key_Enter, Qt::NoModifier, KeyPhase::Press, unlessClosing(&sy_brsif::Record_Pick)}});
}

sy_brsif::~sy_brsif()
{
    // Hidden while the grid is whole: a grid hidden during its own destruction would draw its
    // headings from columns already gone.
    m_closing = true;
    hide();
    // The grid is a child widget and outlives this class's members, so it must let go of the
    // display rules, and of the recordset when m_ownRs is set, before those are destroyed.
    m_grid->setDisplayRules(nullptr);
    if (m_ownRs)
        m_grid->setRecordset(nullptr);
}

void sy_brsif::buildToolBar()
{
    QStringList keys;
    for (const ToolButton &button : ToolButtons) {
        const QString key = QString::fromUtf16(button.key);
        if ((key == u"IDNEW"_s || key == u"IDEDIT"_s) && !m_addEdit)
            continue;
        if (key == u"IDTECLISTA"_s && m_listCode != u"DVAL"_s)
            continue;
        keys << key;
    }
    m_toolBar = buildKeyedToolBar(this, u"Toolbar1"_s, ToolButtons, keys,
                                  [this](const QString &key) { toolbarClicked(key); });
    if (QAction *action = toolAction(u"IDFILTER_OFF"_s)) {
        // The button has two parts: a click on its face switches the filter row through
        // toolbarClicked, while its arrow opens this menu. The object names are the keys
        // setFilterMode compares, so they must match there.
        auto *menu = new QMenu(this);
        menu->addAction(u"Tekst sadrži..."_s)->setObjectName(u"SADRZI"_s);
        menu->addAction(u"Tekst počima s..."_s)->setObjectName(u"POCIMA"_s);
        connect(menu, &QMenu::triggered, this,
                [this](QAction *item) { setFilterMode(item->objectName()); });
        action->setMenu(menu);
        m_filterButton = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action));
        if (m_filterButton)
            m_filterButton->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

QAction *sy_brsif::toolAction(const QString &key) const
{
    return findToolAction(m_toolBar, key);
}

void sy_brsif::buildPopupMenu()
{
    using Menu = common::syLibClsPopUpMenu;
    m_popup = new Menu(this);
    m_popup->menu()->setObjectName(u"PopUpMenu1"_s);
    // The commands that change records stay in the menu but are greyed out unless the caller asked
    // for add/edit and the company setting is exactly 1. Without application services they are
    // greyed out too.
    const bool editable =
        m_addEdit && core::AppServices::exists() && core::app().settings.DcfgTrgBrsifadd == 1;
    const int state = editable ? 0 : Menu::Disabled;
    m_popup->AddItem(u"add"_s, u"&Dodaj novi slog [F9]"_s, Menu::TextItem, state);
    m_popup->AddItem(u"clone"_s, u"&Dodaj novi slog kao kopiju označenog [SHIFT][F9]"_s,
                     Menu::TextItem, state);
    m_popup->AddItem(u"edit"_s, u"&Ispravi odabrani slog [F4]"_s, Menu::TextItem, state);
    m_popup->AddItem(u"del"_s, u"&Obriši odabrani slog [F8]"_s, Menu::TextItem, state);
    if (ListRules::showsStateAndCard(m_listCode)) {
        m_popup->AddItem(QString(), QString(), Menu::Separator);
        m_popup->AddItem(u"view_st"_s, u"&Prikaži stanje [F3]"_s);
        m_popup->AddItem(u"view_ka"_s, u"&Prikaži karticu [F7]"_s);
    }
    m_popup->AddItem(QString(), QString(), Menu::Separator);
    m_popup->AddItem(u"refresh"_s, u"&Osvježi prikaz"_s);
    if (ListRules::isArticleList(m_listCode) && core::AppServices::exists() &&
        core::app().settings.DcfgTrgUpicture == 1) {
        m_popup->AddItem(QString(), QString(), Menu::Separator);
        m_popup->AddItem(u"image"_s, u"&Prikaži sliku za označeni artikl"_s);
    }
    connect(m_popup, &Menu::ItemClick, this, &sy_brsif::PopUpMenu1_ItemClick);
}

int sy_brsif::recordSelectorTwips() const
{
    const QHeaderView *selector = m_grid->view()->verticalHeader();
    // isHidden and not isVisible, because the constructor calls this before the window is shown:
    // no child is visible then, but isHidden still tells a header switched off on purpose. Such a
    // header takes no width.
    return selector->isHidden() ? 0 : core::pixelsToTwips(selector->sizeHint().width());
}

// Turns the layout registered for the list code into grid columns, colours and a wanted size. A
// list without a layout keeps the two starting columns, and the sum of their widths becomes the
// content width.
void sy_brsif::layOutGrid()
{
    const int rowHeight =
        core::AppServices::exists() ? core::app().options.OptTdbgridRowheight : 380;
    const PickerLayout *layout = PickerLayoutRegistry::instance().forListCode(m_listCode);
    PickerGridPlan plan;
    if (layout) {
        // Without application services the settings in the context keep their defaults, and the
        // plan is still made.
        PickerLayoutContext context;
        if (core::AppServices::exists()) {
            const core::CompanySettings &settings = core::app().settings;
            context.DcfgPnRelacija = settings.DcfgPnRelacija;
            context.DcfgTrgPartOrder = settings.DcfgTrgPartOrder;
            context.DcfgTrgParSn = settings.DcfgTrgParSn;
            context.ScfgTrgotpad = settings.ScfgTrgotpad;
            context.ScfgTrgpesticidi = settings.ScfgTrgpesticidi;
            context.DcfgDrz = settings.DcfgDrz;
            if (m_listCode == u"FKON"_s && core::app().CompanyDatabase)
                context.analyticsKinds = analyticsKindTexts(*core::app().CompanyDatabase);
        }
        context.recordset = m_rs;
        if (core::AppServices::exists())
            context.settings = &core::app().settings;
        plan = planPickerGrid(*layout, context);
        // A height of 0 or less means the layout asks for none; the one set in the constructor
        // then stays.
        if (plan.rowHeight > 0)
            m_grid->setRowHeight(plan.rowHeight);
        QList<DataGridColumn> columns;
        bool wrap = false;
        for (const PickerColumn &column : displayedColumns(plan)) {
            columns << gridColumn(column);
            // Wrapping is switched for the grid as a whole, so one column that asks for it is
            // enough.
            wrap = wrap || column.wrap;
        }
        m_grid->setColumns(columns);
        m_grid->setWrapText(wrap);
        // Refilled from the layout's columns before the first one gets the sort shading below; the
        // map must hold the layout's colours and not the grey, as sortByColumn restores from it.
        m_layoutColors.clear();
        for (const DataGridColumn &column : std::as_const(columns))
            if (column.backColor.isValid())
                m_layoutColors.insert(columnKey(column), column.backColor);
        m_rowStyling = plan.rowStyling;
        m_cellTips = plan.cellTips;
        m_grid->setCellTipDelay(m_cellTips ? CellTipDelayMs : 0);
        // A stored colour comes first, and 0 counts as one: it is black. Next comes the highlight
        // colour; with neither, an invalid colour is passed.
        const QColor captionColor = plan.captionColor >= 0    ? storedRgb(plan.captionColor)
                                    : plan.captionHighlighted ? RateListCaptionColor
                                                              : QColor();
        if (!plan.caption.isEmpty())
            m_grid->setCaption(plan.caption, captionColor);
        if (plan.headingColor >= 0)
            m_grid->setHeadingColor(storedRgb(plan.headingColor));
    } else {
        for (const DataGridColumn &column : m_grid->columns())
            plan.contentWidth += column.width;
    }
    // The sorted column's shading starts on the first column.
    if (m_grid->columnCount() > 0) {
        DataGridColumn first = m_grid->column(0);
        first.backColor = sortedColumnColor();
        m_grid->setColumn(0, first);
    }
    // The record selector's width is passed on its own, because the content width is made up of
    // columns.
    const PickerGridSize size = fitPickerGrid(plan, recordSelectorTwips(), rowHeight);
    m_gridWidthTwips = size.width;
    m_gridHeightTwips = size.height;
}

// The pixels the frame adds to the inner size: an outer size of 816 by 639 around 800 by 600 gives
// 16 by 39.
QSize sy_brsif::frameExtent() const
{
    // A window not yet made has no frame to measure: until it has, the calling form's frame
    // stands in for it.
    const QSize own = frameGeometry().size() - geometry().size();
    if (!own.isNull() || !m_caller)
        return own;
    const QWidget *caller = m_caller->window();
    return caller->frameGeometry().size() - caller->geometry().size();
}

// Collects the wanted place, grid, toolbar, frame and screen in twips, lets placePicker decide,
// and turns the result back into pixels. It runs in the constructor and again from onActivate if
// the frame turns out different.
void sy_brsif::placeWindow()
{
    PickerPlacementInput in;
    in.wantedLeft = int(m_wantedLeft);
    in.wantedTop = int(m_wantedTop);
    const QSize frame = frameExtent();
    // Kept so that onActivate can tell whether the real frame differs from the one reckoned with
    // here.
    m_placedFrame = frame;
    in.frameWidth = core::pixelsToTwips(frame.width());
    in.frameHeight = core::pixelsToTwips(frame.height());
    in.gridWidth = m_gridWidthTwips;
    in.gridHeight = m_gridHeightTwips;
    in.toolbarHeight = core::pixelsToTwips(m_toolBar->sizeHint().height());
    const QRect screen = core::screenGeometry(m_caller);
    in.screenWidth = core::pixelsToTwips(screen.width());
    in.screenHeight = core::pixelsToTwips(screen.height());
    in.mode =
        core::AppServices::exists() ? core::app().options.OptUnosViewBrSif : PickerView::BelowField;
    m_placement = placePicker(in);
    // move() places the outer frame but resize() sets the inner size, so the frame comes off the
    // latter: 400 pixels outside with a frame of 16 become 384. The lower bound of 1 keeps the
    // size positive.
    move(twipsToPixels(m_placement.left), twipsToPixels(m_placement.top));
    resize(std::max(1, twipsToPixels(m_placement.width) - frame.width()),
           std::max(1, twipsToPixels(m_placement.height) - frame.height()));
}

void sy_brsif::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    // The toolbar is docked at the bottom; the grid fills the rest from the top left corner.
    const int toolbarHeight = m_toolBar->sizeHint().height();
    m_toolBar->setGeometry(0, height() - toolbarHeight, width(), toolbarHeight);
    const PickerGridArea area = pickerGridArea(width(), height(), 0, 0, toolbarHeight);
    // When the window is too small for the grid area, the grid keeps its former geometry.
    if (area.fits)
        m_grid->setGeometry(0, 0, area.width, area.height);
}

void sy_brsif::onActivate()
{
    if (m_firstActivation) {
        m_firstActivation = false;
        // Now that the window exists its own frame is known: the outer size and place follow
        // it, so the window ends at the screen's edge and not a frame beyond it.
        if (frameExtent() != m_placedFrame)
            placeWindow();
        // After the form style, which may paint the window in the scheme's colours.
        QPalette p = palette();
        p.setColor(QPalette::Window, WindowColor);
        setPalette(p);
        setAutoFillBackground(true);
        // The list opens on what the calling field holds; an empty field opens it where the
        // last pick from the list left it.
        QString field, value;
        // A value of 0 or less means nothing is remembered. Whether the number is a row position
        // or a bookmark follows from the list rules, which done() asks in the same order when it
        // stores it.
        const int remembered = rememberedPosition(m_listCode);
        if (callerValue(field, value) && !value.trimmed().isEmpty())
            Seek_CallerValue();
        else if (remembered > 0 && ListRules::remembersRowPosition(m_listCode))
            m_rs->setAbsolutePosition(remembered);
        else if (remembered > 0 && ListRules::remembersBookmark(m_listCode))
            m_rs->setBookmark(remembered);
        // If the picker already has the focus, no later signal need announce it, so the flag is
        // read here, before the connection is made.
        m_hadFocus = QGuiApplication::focusWindow() == windowHandle();
        connect(qApp, &QGuiApplication::focusWindowChanged, this,
                &sy_brsif::applicationFocusChanged);
    }
    activateWindow();
    focusGrid();
}

void sy_brsif::focusGrid()
{
    // The rows have the focus whenever the picker is active, so Enter and "U redu" pick the
    // current row at once; what the user types there goes on in the filter row.
    m_grid->view()->setFocus();
}

// Passes a character typed on the rows to the filter row. True tells KeyPressWatch that the key is
// used up; false leaves it to the view.
bool sy_brsif::typeIntoFilterRow(const QKeyEvent &key)
{
    if (m_closing || m_filterRow != 1)
        return false;
    const QString text = key.text();
    // Characters only; the keypad's plus adds a row.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
        (key.key() == Qt::Key_Plus && (key.modifiers() & Qt::KeypadModifier)))
        return false;
    m_grid->focusFilterBar();
    // The grid decides which input gets the focus, so the input is found through the focus
    // afterwards. If the focus did not land on a widget inside the grid other than the view, the
    // key goes back to the view.
    QWidget *input = QApplication::focusWidget();
    if (!input || input == m_grid->view() || !m_grid->isAncestorOf(input))
        return false;
    // Repeats the key for the input, so the first character is not lost: when "12" is typed on the
    // rows, the 1 comes through here and the 2 goes straight to the input. sendEvent handles the
    // event at once and does not take ownership, so it can live on the stack.
    QKeyEvent typed(QEvent::KeyPress, key.key(), key.modifiers(), text, key.isAutoRepeat(),
                    ushort(key.count()));
    QApplication::sendEvent(input, &typed);
    return true;
}

void sy_brsif::changeEvent(QEvent *event)
{
    WorkForm::changeEvent(event);
    // Each time the picker is active again (a dialog of its own closed over it, the user came
    // back from another program) the grid has the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_closing &&
        !m_firstActivation)
        focusGrid();
}

void sy_brsif::applicationFocusChanged()
{
    // Another window of the program became active: the picker closes without a pick. Its own
    // dialogs and menus, and a switch to another program, keep it open.
    if (m_closing || !isVisible() || m_ownDialogs > 0 || QApplication::activePopupWidget())
        return;
    QWindow *focus = QGuiApplication::focusWindow();
    // No focus window means that another program has the focus, and the picker stays open for the
    // user's return.
    if (!focus)
        return;
    // Walks up the chain of transient parents, so a window opened from the picker, or from one of
    // its dialogs, counts as the picker itself.
    for (QWindow *w = focus; w; w = w->transientParent())
        if (w == windowHandle()) {
            m_hadFocus = true;
            return;
        }
    // The window system delivers activations late: the caller's or the main window's, asked
    // for before the picker showed, may arrive after it. Until the picker has had the focus,
    // such an activation is not the user leaving it.
    if (focus->type() == Qt::Popup || !m_hadFocus)
        return;
    onCancel();
}

void sy_brsif::onCancel()
{
    // Toolbar and focus change both lead here; once closing has begun, a further cancel must not
    // start it again.
    if (!m_closing)
        reject();
}

// accept() and reject() both end here, so the clean-up is the same for a pick and for a cancel.
void sy_brsif::done(int result)
{
    // A call on a picker already closed and hidden passes straight on, so the position is not
    // stored a second time.
    if (m_closing && isHidden()) {
        WorkForm::done(result);
        return;
    }
    // Flag and disconnect come before WorkForm::done: closing moves the focus to another window,
    // which applicationFocusChanged would otherwise take for the user leaving.
    m_closing = true;
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, nullptr);
    // Stored after a pick only, so a cancelled visit leaves the position remembered earlier.
    if (m_picked && m_rs) {
        if (ListRules::remembersRowPosition(m_listCode))
            rememberPosition(m_listCode, m_rs->absolutePosition());
        else if (ListRules::remembersBookmark(m_listCode))
            rememberPosition(m_listCode, m_rs->bookmark());
    }
    m_find.reset();
    WorkForm::done(result);
}

// Tells typing in the filter row from standing on the rows. Record_Pick refuses to pick while this
// holds, and sorting and filtering use it to give the focus back to the filter row.
bool sy_brsif::filterRowHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return m_filterRow == 1 && focus && focus != m_grid->view() && m_grid->isAncestorOf(focus) &&
           qobject_cast<const QLineEdit *>(focus);
}

void sy_brsif::Record_Pick()
{
    // Enter released in a filter input must not pick a row. This is why toolbarClicked moves the
    // focus to the rows before it calls this method.
    if (m_closing || filterRowHasFocus())
        return;
    if (m_caller && m_rs && m_rs->currentViewRow() >= 0) {
        common::RecordBinder binder;
        for (QWidget *control : m_caller->findChildren<QWidget *>()) {
            // The picker's parent is the caller's window. When the calling form is that window
            // itself, findChildren also returns the picker's own controls, which must not be
            // bound.
            if (control->window() == this)
                continue;
            // Every match is applied in turn: an element whose field the list lacks changes
            // nothing, so the last one that the list can give wins.
            QString field;
            // If a control matches elements 2 and 5 and the list has both fields, the value comes
            // from 5; if the list lacks the field of 5, it comes from 2.
            for (const int element :
                 fieldMapMatches(m_fieldMap, control->objectName(), common::controlIndex(control)))
                if (m_rs->fieldIndex(m_fieldMap.at(element).field) >= 0)
                    field = m_fieldMap.at(element).field;
            if (!field.isEmpty())
                binder.bind(control, field);
        }
        binder.load(*m_rs);
    }
    // Set before accept(), because done() reads it to decide whether to store the position.
    // LookUpSif reads it once exec() has returned.
    m_picked = true;
    accept();
}

// The filter button carries one of two keys that name its present state: under IDFILTER_OFF a
// click turns the row on, under IDFILTER_ON it turns it off. setFilterKey swaps them.
void sy_brsif::toolbarClicked(const QString &key)
{
    if (m_closing)
        return;
    if (key == u"IDOK"_s) {
        // A click on "U redu" picks the current row, also while a filter is being typed.
        m_grid->view()->setFocus();
        Record_Pick();
    } else if (key == u"IDCANCEL"_s)
        onCancel();
    else if (key == u"IDSORT"_s)
        Sort_CurrentColumn();
    else if (key == u"IDFILTER_OFF"_s)
        FilterBar_On();
    else if (key == u"IDFILTER_ON"_s)
        FilterBar_Off();
    else if (key == u"IDFIND"_s)
        Record_Find();
    else if (key == u"IDNEW"_s)
        Record_Add();
    else if (key == u"IDEDIT"_s)
        Record_Edit();
    else if (key == u"IDTECLISTA"_s)
        RateList_Show();
}

// The keys are those given in buildPopupMenu. The picture command tests its setting again and also
// needs a current record whose DART_PICTURE is not blank; otherwise it does nothing.
void sy_brsif::PopUpMenu1_ItemClick(const QString &sItemKey)
{
    if (sItemKey == u"add"_s)
        Record_Add();
    else if (sItemKey == u"clone"_s)
        Record_Clone();
    else if (sItemKey == u"edit"_s)
        Record_Edit();
    else if (sItemKey == u"del"_s)
        Record_Delete();
    else if (sItemKey == u"view_st"_s)
        Show_State();
    else if (sItemKey == u"view_ka"_s)
        Show_Card();
    else if (sItemKey == u"refresh"_s)
        View_Refresh();
    else if (sItemKey == u"image"_s && core::AppServices::exists() &&
             core::app().settings.DcfgTrgUpicture == 1 && !m_rs->isEOF() &&
             !m_rs->text(u"DART_PICTURE"_s).trimmed().isEmpty())
        ArticleImage_Show(m_rs->text(u"DART_SIF"_s));
}

// ---- sorting

void sy_brsif::Sort_CurrentColumn()
{
    // A list with a fixed sort column uses it wherever the user stands. Otherwise the current
    // column counts, and a negative index, for no current column, is raised to 0.
    const int fixed = ListRules::fixedSortColumn(m_listCode);
    const int column = fixed >= 0 ? fixed : std::max(0, m_grid->currentColumn());
    sortByColumn(column);
    // Set here as well, because sortByColumn returns before it does so on a list that is not to be
    // resorted. Seek_Prefix then still has a column to search.
    m_sortedColumn = column;
}

void sy_brsif::sortByColumn(int column)
{
    if (column < 0 || column >= m_grid->columnCount() || !m_rs)
        return;
    QScrollBar *scroll = m_grid->view()->horizontalScrollBar();
    const int firstShown = scroll->value();
    if (ListRules::isNeverResorted(m_listCode))
        return;
    const bool typing = filterRowHasFocus();
    // The bookmark stays with the record while its row number changes with the sort, so the user
    // is on the same record afterwards.
    const core::Recordset::Bookmark current = m_rs->bookmark();
    QList<DataGridColumn> columns = m_grid->columns();
    const QString sort = nextSortText(m_rs->sort(), columns.at(column).dataField);
    m_rs->setSort(sort);
    markSortedColumn(columns, column, sort, true);
    // The colours the layout took from the settings stay on the columns not sorted by.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (const auto colour = m_layoutColors.constFind(columnKey(columns.at(i)));
            i != column && colour != m_layoutColors.constEnd())
            columns[i].backColor = *colour;
    // New columns bring new filter inputs and can lose the scroll position and the current column.
    // The steps after this restore font, scroll, record and column, and the focus too if the user
    // was typing.
    m_grid->setColumns(columns);
    styleFilterEditors();
    scroll->setValue(firstShown);
    m_grid->refresh();
    if (current > 0)
        m_rs->setBookmark(current);
    m_grid->setCurrentColumn(column);
    m_sortedColumn = column;
    if (typing)
        m_grid->focusFilterBar();
}

// ---- the filter row

void sy_brsif::styleFilterEditors()
{
    // Called again after steps that may replace the columns, since fresh inputs come without this
    // font. A column without an input is passed over.
    const QFont font(u"Verdana"_s, 10);
    for (int i = 0; i < m_grid->columnCount(); ++i)
        if (QLineEdit *edit = m_grid->filterEditor(i))
            edit->setFont(font);
}

void sy_brsif::setFilterKey(const QString &key)
{
    // The button is looked up under the key it has before the change: to set IDFILTER_ON, the code
    // searches for IDFILTER_OFF. If the button already has the new key, the search finds nothing
    // and the call has no effect.
    const QString other = key == u"IDFILTER_ON"_s ? u"IDFILTER_OFF"_s : u"IDFILTER_ON"_s;
    if (QAction *action = toolAction(other))
        setToolKey(action, m_toolBar, key);
}

void sy_brsif::showFilterRow(bool shown)
{
    // Set first, because typeIntoFilterRow and filterRowHasFocus read it and moving the focus
    // below can depend on their answer.
    m_filterRow = shown ? 1 : 0;
    m_grid->setFilterBar(shown);
    m_grid->setHighlightRowColor(shown ? FilterRowHighlight : QColor());
    if (shown) {
        styleFilterEditors();
        m_grid->focusFilterBar();
    } else {
        m_grid->view()->setFocus();
    }
}

void sy_brsif::clearFilter()
{
    common::sy_util::ClearGridFilter(*m_grid, *m_rs);
    m_grid->refresh();
}

void sy_brsif::FilterBar_On()
{
    setFilterKey(u"IDFILTER_ON"_s);
    showFilterRow(true);
}

void sy_brsif::FilterBar_Off()
{
    setFilterKey(u"IDFILTER_OFF"_s);
    showFilterRow(false);
    clearFilter();
}

void sy_brsif::FilterBar_Toggle()
{
    if (m_filterRow == 1) {
        clearFilter();
        showFilterRow(false);
    } else {
        showFilterRow(true);
    }
}

void sy_brsif::applyFilter()
{
    if (!m_rs)
        return;
    // Noted before finishFilterEdit and the refresh, which can take the focus away, so that a user
    // in the middle of a word goes on in the same input.
    QWidget *typing = filterRowHasFocus() ? QApplication::focusWidget() : nullptr;
    const int column = m_grid->currentColumn();
    m_grid->finishFilterEdit();
    QList<common::GridFilterBox> boxes;
    for (const DataGridColumn &c : m_grid->columns())
        boxes << common::GridFilterBox{c.dataField, c.filterText};
    // If the recordset refuses the condition, the filter is cleared as a whole, so the boxes do
    // not go on showing a text that the rows do not follow.
    if (!m_rs->setFilter(pickerFilterText(boxes, *m_rs, m_filterMode)))
        clearFilter();
    m_grid->refresh();
    if (column >= 0)
        m_grid->setCurrentColumn(column);
    if (typing)
        typing->setFocus();
    else
        m_grid->focusFilterBar();
}

void sy_brsif::setFilterMode(const QString &key)
{
    if (key == u"SADRZI"_s)
        m_filterMode = common::GridFilterMode::Contains;
    else if (key == u"POCIMA"_s)
        m_filterMode = common::GridFilterMode::BeginsWith;
    else
        return;
    if (m_filterRow == 0) {
        FilterBar_On();
    } else {
        // Off and on again: the first step clears conditions made under the former mode, the
        // second opens the row for new ones.
        FilterBar_Off();
        FilterBar_On();
    }
}

// ---- find, seek and marks

void sy_brsif::Record_Find()
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    if (!m_find) {
        m_find = std::make_unique<sy_find>(this);
    }
    // The list names the columns the user may search; a column a user right withholds is
    // not among them.
    const QStringList withheld = withheldFields();
    QList<int> searchable;
    for (int i = 0; i < m_grid->columnCount(); ++i)
        if (!withheld.contains(m_grid->column(i).dataField, Qt::CaseInsensitive))
            searchable << i;
    // Filled while the list is still empty, so the captions are not added twice to the same
    // dialog.
    if (m_find->fieldList()->count() == 0) {
        for (const int i : std::as_const(searchable))
            m_find->fieldList()->addItem(m_grid->column(i).caption);
        m_find->fieldList()->setCurrentRow(0);
    }
    OwnDialog own(this);
    FindResults &results = findResults();
    core::Recordset::Bookmark mark = 0;
    // The dialog comes back after a search, so the user can go on to another match with the same
    // settings; cancelling it ends the loop.
    while (true) {
        // The search runs over the unfiltered list. The filter is cleared before the row is
        // hidden, so no condition stays in force out of sight.
        if (m_filterRow == 1) {
            clearFilter();
            showFilterRow(false);
        }
        // The dialog answers through this shared object, so a cancel from an earlier use must be
        // wiped before it opens.
        results.FindCancelled = false;
        m_notFound = false;
        // The row to go back to when the search finds nothing.
        mark = m_rs->bookmark();
        m_find->exec();
        if (!results.FindCancelled) {
            common::BusyPointer busy;
            const int item = m_find->fieldList()->currentRow();
            // With no line selected, or one beyond the list, the column is -1 and the field name
            // passed to the search is empty.
            const int column = item >= 0 && item < searchable.size() ? searchable.at(item) : -1;
            const QString field = column >= 0 && column < m_grid->columnCount()
                                      ? m_grid->column(column).dataField
                                      : QString();
            const core::Recordset::Bookmark found = findRow(
                *m_rs, field, results.FindOperator, results.FindValue, results.FindDirection);
            // findRow answers 0 when no row matches; the position is then left alone here and set
            // back to `mark` below.
            m_notFound = found == 0;
            if (found > 0)
                m_rs->setBookmark(found);
        }
        if (results.FindCancelled)
            break;
        if (m_notFound)
            m_rs->setBookmark(mark);
        else
            mark = m_rs->bookmark();
    }
    // "&Odustani" unloads the dialog: the next find loads it afresh.
    m_find.reset();
    // After a cancel this is the row that was current when the dialog last opened, so the last
    // match stays selected. A mark of 0 means there was no current row.
    if (mark > 0)
        m_rs->setBookmark(mark);
    m_grid->refresh();
}

void sy_brsif::Seek_Prefix(const QString &text)
{
    // The search goes by the sorted column, so without a valid one there is nothing to look in.
    if (!m_rs || m_sortedColumn < 0 || m_sortedColumn >= m_grid->columnCount())
        return;
    seekPrefix(*m_rs, m_grid->column(m_sortedColumn).dataField, text);
    m_grid->refresh();
}

bool sy_brsif::callerValue(QString &field, QString &value) const
{
    field.clear();
    value.clear();
    if (!m_caller)
        return false;
    // The field the picker was opened from speaks first; otherwise the last control the map
    // names.
    const QWidget *from = m_caller->window()->focusWidget();
    for (QWidget *control : m_caller->findChildren<QWidget *>())
        for (const FieldMapEntry &entry : std::as_const(m_fieldMap))
            if (entry.control == control->objectName()) {
                field = entry.field;
                value = controlText(control);
                if (control == from)
                    return true;
            }
    return !field.isEmpty();
}

void sy_brsif::Seek_CallerValue()
{
    // Without rows or a calling form there is nothing to seek, and the position stays untouched.
    if (!m_rs || !m_caller || m_rs->recordCount() == 0)
        return;
    QString field, value;
    if (callerValue(field, value))
        seekCallerValue(*m_rs, field, value);
    m_grid->refresh();
}

// Shared by the four mark commands: `all` chooses between the current record and the whole list,
// `marked` between setting and clearing. The focus ends on the rows, so Enter can pick straight
// afterwards.
void sy_brsif::markRows(bool all, bool marked)
{
    if (!m_rs || m_rs->recordCount() == 0)
        return;
    // A refused mark is left as it is: the rows and the focus go on as for any other.
    if (all)
        (void)markAllRecords(*m_rs, marked);
    else
        (void)markRecord(*m_rs, marked);
    m_grid->refresh();
    m_grid->view()->setFocus();
}

void sy_brsif::Record_Mark()
{
    markRows(false, true);
}

void sy_brsif::Record_Unmark()
{
    markRows(false, false);
}

void sy_brsif::Records_MarkAll()
{
    markRows(true, true);
}

void sy_brsif::Records_UnmarkAll()
{
    markRows(true, false);
}

void sy_brsif::openLayoutEditor()
{
    // The editor is a window of its own and takes the focus; the count keeps the picker open
    // meanwhile.
    OwnDialog own(this);
    // The prefixed key names the stored layout and must equal the one the constructor loads. The
    // plain list code is the table whose fields the editor offers, and withheld fields are left
    // out.
    rk_e_sfrm::Form_Init(u"BRSIF_"_s + m_listCode, m_grid, m_listCode, this, withheldFields());
    // A saved layout is loaded into the grid before the editor closes and may replace the columns,
    // so the list rules and the input font are applied again, as in the constructor.
    applyListRules();
    styleFilterEditors();
}

// ---- keys

bool sy_brsif::focusNextPrevChild(bool next)
{
    // Tab sorts (on its release); it never moves the focus.
    Q_UNUSED(next)
    return false;
}

} // namespace zorvu::pickers
