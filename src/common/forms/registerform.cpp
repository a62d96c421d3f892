/*
 * Shows a recordset in a grid with a toolbar above and buttons beside it, and turns clicks and
 * keys into moves, filters, sorts and edits of that list. The grid and the editors share the one
 * m_list the caller passed in, which must outlive the form. Edits go through runEditor(), which
 * takes a fresh editor from createEditor(), runs it and puts the list on the saved row. Keys the
 * two dispatchers do not know go on to toolbarItem() and popupItem(). The constructor builds the
 * toolbar before the grid and the buttons, because the filter menu and the layout depend on it.
 */
#include "registerform.h"

#include "keyedtoolbar.h"

#include "gridfilter.h"
#include "popupmenu.h"
#include "reportfailure.h"
#include "sy_dbexport.h"
#include "sy_dbimport.h"

#include <common/engine/dataexport.h>
#include <common/engine/userrights.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

namespace {

constexpr int StyleQuestion = 36;
constexpr int StyleQuestionInfo = 68;

// Twips of the right-hand column's buttons.
constexpr int SideButtonWidth = 1800;
constexpr int SideButtonHeight = 480;
constexpr int SideButtonGap = 60;
constexpr int GridLeft = 60;

// One table serves the registers' toolbars, and m_register.toolbar picks the keys to show.
// tbfilter_on has no entry, as it is the key tbfilter_off changes to while the filter row is
// shown.
constexpr ToolButton ToolButtons[] = {
    {u"tbclose", u"Zatvori", QStyle::SP_DialogCloseButton},
    {u"tbfilter_off", u"Filter", QStyle::SP_FileDialogContentsView},
    {u"tbfilter", u"Filter", QStyle::SP_FileDialogContentsView},
    {u"tbgraph", u"Stanje", QStyle::SP_FileDialogInfoView},
    {u"tbprint", u"Ispis", QStyle::SP_FileDialogListView},
    {u"tbfirst", u"Početak", QStyle::SP_MediaSkipBackward},
    {u"tbprevious", u"Prethodni", QStyle::SP_MediaSeekBackward},
    {u"tbnext", u"Slijedeći", QStyle::SP_MediaSeekForward},
    {u"tblast", u"Kraj", QStyle::SP_MediaSkipForward},
    {u"tbkey", u"Prom.ID", QStyle::SP_BrowserReload},
    {u"tbrefresh", u"Obnova", QStyle::SP_BrowserReload},
    {u"tbinit", u"Init", QStyle::SP_DialogResetButton},
    {u"tbexport", u"Export", QStyle::SP_DialogSaveButton},
    {u"tbimport", u"Import", QStyle::SP_DialogOpenButton},
    {u"tbhelp", u"Pomoć", QStyle::SP_DialogHelpButton},
};

} // namespace

// The span points at a constant array that lasts as long as the program, so callers may keep it.
std::span<const ToolButton> registerToolButtons()
{
    return ToolButtons;
}

QStringList defaultRegisterToolbar()
{
    return {u"tbclose"_s,    u"tbfilter_off"_s, u"tbprint"_s, u"tbfirst"_s,
            u"tbprevious"_s, u"tbnext"_s,       u"tblast"_s,  u"tbkey"_s,
            u"tbexport"_s,   u"tbimport"_s,     u"tbhelp"_s};
}

RegisterForm::RegisterForm(const RegisterSpec &spec, core::Recordset &list, QWidget *parent)
    : WorkForm({.name = spec.name,
                .caption = spec.caption,
                .placement = spec.placement,
                .widthTwips = spec.widthTwips,
                .heightTwips = spec.heightTwips,
                .helpContext = spec.helpContext},
               parent)
    , m_register(spec)
    , m_list(list)
    , m_filterMode(spec.filterMode)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    buildToolBar();
    buildFilterModeMenu();

    m_grid = new DataGrid(this);
    m_grid->setObjectName(u"tdbg_lista"_s);
    if (!spec.columns.isEmpty())
        m_grid->setColumns(spec.columns);
    m_grid->setRecordset(&m_list);
    // The saved layout is loaded after the columns and the recordset are set, so it meets a grid
    // that already has both.
    if (!spec.layoutKey.isEmpty())
        sy_util::LoadGridLayout(spec.layoutKey, *m_grid);
    if (core::AppServices::exists())
        m_grid->setRowHeight(core::app().options.OptTdbgridRowheight);
    connect(m_grid, &DataGrid::dblClick, this, [this] { Stavka_Edit(); });
    connect(m_grid, &DataGrid::headClick, this, &RegisterForm::sortByColumn);
    // m_filterMode is read at each change, so a newly chosen mode applies from the next filter
    // change without reconnecting.
    connect(m_grid, &DataGrid::filterChange, this, [this](int, const QString &) {
        sy_util::ApplyGridFilter(*m_grid, m_list, m_filterMode);
    });
    if (spec.cornerMarksAll)
        connect(m_grid, &DataGrid::cornerClick, m_grid, &DataGrid::markAllRows);
    connect(m_grid, &DataGrid::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
                // The mouse position comes in twips, while the menu is placed in pixels of the
                // viewport. m_popup is created just below, before a click can arrive.
                if (button == Qt::RightButton)
                    m_popup->PopupMenu(m_grid->view()->viewport(),
                                       QPoint(core::twipsToPixels(x), core::twipsToPixels(y)));
            });

    m_popup = new syLibClsPopUpMenu(this);
    for (const RegisterPopupItem &item : spec.popup) {
        if (item.key.isEmpty() && item.caption.isEmpty())
            m_popup->AddItem(QString(), QString(), syLibClsPopUpMenu::Separator);
        else
            m_popup->AddItem(item.key, item.caption);
    }
    connect(m_popup, &syLibClsPopUpMenu::ItemClick, this, &RegisterForm::popupClicked);

    QPushButton *add = addSideButton(u"cmdb_sta_add"_s, u"&Dodaj [F9]"_s);
    QPushButton *edit = addSideButton(u"cmdb_sta_edit"_s, u"&Ispravi [F4]"_s);
    QPushButton *del = addSideButton(u"cmdb_sta_del"_s, u"&Obriši [F8]"_s);
    add->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    edit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    del->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(add, &QPushButton::clicked, this, [this] { Stavka_Add(); });
    connect(edit, &QPushButton::clicked, this, [this] { Stavka_Edit(); });
    connect(del, &QPushButton::clicked, this, [this] { Stavka_Del(); });

    // Taken when released, whichever control has the focus; the members' hooks (print,
    // shifted edit, copy) are virtual and found when the key comes.
    FormKeys keys = {
        {Qt::Key_F9, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Add(); }},
        {Qt::Key_Plus, Qt::KeypadModifier, KeyPhase::Release, [this] { Stavka_Add(); }},
        {Qt::Key_F4, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Edit(); }},
        {Qt::Key_F8, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Del(); }},
        {Qt::Key_F5, Qt::ShiftModifier, KeyPhase::Release, [this] { print(); }},
        {Qt::Key_F1, Qt::ShiftModifier, KeyPhase::Release, {}},
        {Qt::Key_F4, Qt::ShiftModifier, KeyPhase::Release, [this] { shiftEdit(); }},
        {Qt::Key_F9, Qt::ShiftModifier, KeyPhase::Release, [this] { copyRecord(); }},
    };
    // plainF7Filter has no effect unless shiftF7Filter is set too: a register gets Shift+F7 alone,
    // both keys or neither.
    if (spec.shiftF7Filter)
        keys.push_back(
            {Qt::Key_F7, Qt::ShiftModifier, KeyPhase::Release, [this] { toggleKeyboardFilter(); }});
    if (spec.shiftF7Filter && spec.plainF7Filter)
        keys.push_back(
            {Qt::Key_F7, Qt::NoModifier, KeyPhase::Release, [this] { toggleKeyboardFilter(); }});
    addSharedKeys(std::move(keys));
}

RegisterForm::~RegisterForm()
{
    // Hidden while the grid is whole: a grid hidden during its own destruction would draw
    // its headings from columns already gone.
    hide();
}

// Adds a menu to the filter button for the choice between two filter modes. It needs exactly two
// texts and the filter button on the toolbar; otherwise no menu is made and the mode from the spec
// stays.
void RegisterForm::buildFilterModeMenu()
{
    if (m_register.filterModeTexts.size() != 2)
        return;
    QAction *filter = toolAction(u"tbfilter_off"_s);
    auto *button =
        filter ? qobject_cast<QToolButton *>(m_toolBar->widgetForAction(filter)) : nullptr;
    if (!button)
        return;
    auto *menu = new QMenu(button);
    // Index 0 goes with Contains and 1 with BeginsWith in chooseFilterMode(), so the texts in the
    // spec must keep this order.
    const QString keys[] = {u"SADRZI"_s, u"POCIMA"_s};
    for (int mode = 0; mode < 2; ++mode) {
        QAction *choice = menu->addAction(m_register.filterModeTexts.at(mode));
        choice->setObjectName(keys[mode]);
        connect(choice, &QAction::triggered, this, [this, mode] { chooseFilterMode(mode); });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

// A chosen mode starts the filter row empty: a row that was on is turned off and on again,
// one that was off is turned on.
void RegisterForm::chooseFilterMode(int mode)
{
    setFilterMode(mode == 1 ? GridFilterMode::BeginsWith : GridFilterMode::Contains);
    // Triggering runs toggleFilterRow(), which clears the filter and changes the action's key to
    // tbfilter_off, so the second look-up finds the same action and can turn the row on again.
    if (QAction *on = toolAction(u"tbfilter_on"_s)) {
        on->trigger();
        if (QAction *off = toolAction(u"tbfilter_off"_s))
            off->trigger();
    } else if (QAction *off = toolAction(u"tbfilter_off"_s)) {
        off->trigger();
    }
}

void RegisterForm::buildToolBar()
{
    m_toolBar = buildKeyedToolBar(this, u"tbr_lista"_s, ToolButtons, m_register.toolbar,
                                  [this](const QString &key) { toolbarClicked(key); });
    if (QAction *init = toolAction(u"tbinit"_s))
        init->setToolTip(u"Popunjavanje tabele inicijalnim podacima"_s);
}

QAction *RegisterForm::toolAction(const QString &key) const
{
    return findToolAction(m_toolBar, key);
}

// Puts the button at the given place in the column, or last when the place is negative or past the
// end: with three buttons, 1 makes it the second and 3 the last. The layout runs again at once.
QPushButton *RegisterForm::addSideButton(const QString &name, const QString &caption, int position)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Without this, Enter pressed in the dialog could click the button and, for instance, start a
    // delete.
    button->setAutoDefault(false);
    button->resize(core::scaledTwips(this, SideButtonWidth),
                   core::scaledTwips(this, SideButtonHeight));
    if (position >= 0 && position < m_side.size())
        m_side.insert(position, button);
    else
        m_side << button;
    layOut();
    return button;
}

void RegisterForm::layOut()
{
    if (!m_grid || m_side.isEmpty())
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int gridLeft = px(GridLeft);
    const int gridTop = m_toolBar->height() + px(SideButtonGap);
    // The buttons beside the grid share one width: the design's, or what the widest caption
    // needs at the program's font, so that no caption is cut.
    int sideWidth = px(SideButtonWidth);
    for (QWidget *w : std::as_const(m_side))
        sideWidth = std::max(sideWidth, w->sizeHint().width());
    for (QWidget *w : std::as_const(m_side))
        w->resize(sideWidth, w->height());
    // Of the 240 twips, 120 separate the grid from the buttons and 120 stay free at the right
    // edge. The lower bound of 1 keeps the size positive in a very small window.
    const int gridWidth = std::max(1, width() - gridLeft - sideWidth - px(240));
    const int gridHeight = std::max(1, height() - gridTop - px(120));
    m_grid->setGeometry(gridLeft, gridTop, gridWidth, gridHeight);
    int top = gridTop;
    for (QWidget *w : std::as_const(m_side)) {
        w->move(gridLeft + gridWidth + px(120), top);
        top += w->height() + px(SideButtonGap);
    }
}

void RegisterForm::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    layOut();
}

// Fits the form to the main window and the screen once, at the first activation that finds the
// application services. Later activations leave the size alone, so one the user has chosen is
// kept, and just raise the window and focus the grid.
void RegisterForm::onActivate()
{
    if (!m_placed && m_register.fitsMainWindow && core::AppServices::exists()) {
        m_placed = true;
        const core::AppServices &app = core::app();
        // As tall as the main window, less a margin unless the register asks for the full
        // height; the grid follows through the resize rule.
        const int margin = m_register.fullMainWindowHeight ? 0 : 120;
        if (app.MainWindowHeight > margin) {
            // Never taller than the screen, the window's frame included.
            const int frame = frameGeometry().height() - height();
            resize(width(), std::min(core::twipsToPixels(app.MainWindowHeight - margin),
                                     core::availableScreenGeometry(this).height() - frame));
        }
        int screenWidth = app.ScreenWidthPixels;
        if (screenWidth <= 0)
            screenWidth = core::screenGeometry().width();
        // This is a target for the whole frame, so the frame's extra width is taken off before
        // resize(), which sets the inner width: on 1920 pixels with a factor of 0.5 the target is
        // 960, and a frame 16 pixels wider than the inside leaves 944. The form is only widened
        // here, never narrowed.
        const int wide = int(screenWidth * app.options.ListWidthFactor);
        if (wide > frameGeometry().width()) {
            resize(wide - (frameGeometry().width() - width()), height());
            core::sy_util::CenterFormTop(this);
        }
    }
    activateWindow();
    m_grid->view()->setFocus();
}

// Each key is matched in turn; tbgraph, tbrefresh and tbhelp have no branch here and so reach
// toolbarItem(), where a register can handle them.
void RegisterForm::toolbarClicked(const QString &key)
{
    if (key == u"tbclose"_s)
        cancel();
    else if (key == u"tbfilter_off"_s || key == u"tbfilter_on"_s)
        toggleFilterRow();
    else if (key == u"tbfilter"_s)
        toggleKeyboardFilter();
    else if (key == u"tbprint"_s)
        print();
    else if (key == u"tbfirst"_s)
        m_list.moveFirst();
    else if (key == u"tbprevious"_s) {
        // Stepping before the first row goes back to it, so the list is not left at BOF; tbnext
        // does the same at the other end. An empty list is not moved.
        if (m_list.recordCount() > 0 && (!m_list.movePrevious() || m_list.isBOF()))
            m_list.moveFirst();
    } else if (key == u"tbnext"_s) {
        if (m_list.recordCount() > 0 && (!m_list.moveNext() || m_list.isEOF()))
            m_list.moveLast();
    } else if (key == u"tblast"_s)
        m_list.moveLast();
    else if (key == u"tbkey"_s) {
        if (sy_util::sy_superadmin_login())
            changeCode();
    } else if (key == u"tbinit"_s)
        resetFromToolbar();
    else if (key == u"tbexport"_s)
        exportList();
    else if (key == u"tbimport"_s)
        importList();
    else
        toolbarItem(key);
}

void RegisterForm::popupClicked(const QString &key)
{
    if (key == u"add"_s)
        Stavka_Add();
    else if (key == u"edit"_s)
        Stavka_Edit();
    else if (key == u"del"_s)
        Stavka_Del();
    else if (key == u"print"_s)
        print();
    else if (key == u"shiftedit"_s)
        shiftEdit();
    else if (key == u"clone"_s)
        copyRecord();
    else
        popupItem(key);
}

// The action's key is the state: tbfilter_off while the row is hidden, tbfilter_on while it is
// shown. Hiding the row also clears the filter, since otherwise the list would stay filtered with
// nothing on screen to show it.
void RegisterForm::toggleFilterRow()
{
    QAction *action = toolAction(u"tbfilter_off"_s);
    if (action) {
        setToolKey(action, m_toolBar, u"tbfilter_on"_s);
        filterRowShown(true);
        m_grid->setFilterBar(true);
    } else if ((action = toolAction(u"tbfilter_on"_s))) {
        setToolKey(action, m_toolBar, u"tbfilter_off"_s);
        filterRowShown(false);
        m_grid->setFilterBar(false);
        sy_util::ClearGridFilter(*m_grid, m_list);
    }
    m_grid->refresh();
}

// Keeps its state in m_keyboardFilter and not in an action's key, so it also works on a toolbar
// without the filter button.
void RegisterForm::toggleKeyboardFilter()
{
    if (m_keyboardFilter) {
        sy_util::ClearGridFilter(*m_grid, m_list);
        m_grid->setFilterBar(false);
    } else {
        m_grid->setFilterBar(true);
    }
    m_keyboardFilter = !m_keyboardFilter;
    m_grid->refresh();
}

// The first click on a heading sorts ascending, a second on the same column descending, a third
// ascending again. The list's own sort text decides: NAZIV ASC turns into NAZIV DESC, while a
// column the list is not sorted by starts at ascending.
void RegisterForm::sortByColumn(int column)
{
    if (column < 0 || column >= m_grid->columnCount())
        return;
    const QString field = m_grid->column(column).dataField;
    if (m_list.fieldIndex(field) < 0)
        return;
    QScrollBar *scroll = m_grid->view()->horizontalScrollBar();
    // Kept and put back on both ways out, so that a sort does not move the columns under the user.
    const int firstShown = scroll->value();
    const bool descending = m_list.sort() == field + u" ASC"_s;
    if (!m_list.setSort(field + (descending ? u" DESC"_s : u" ASC"_s))) {
        // Not sorted (a list read as needed asks the database): the headings keep their marks.
        sy_util::ShowListError(m_list);
        m_grid->refresh();
        scroll->setValue(firstShown);
        return;
    }
    // Works on a copy of the columns: every old mark is removed so that only the sorted column
    // carries one, then the whole set is handed back.
    QList<DataGridColumn> columns = m_grid->columns();
    for (DataGridColumn &c : columns)
        c.headingPicture = QIcon();
    columns[column].headingPicture = sortMark(descending);
    m_grid->setColumns(columns);
    m_grid->refresh();
    scroll->setValue(firstShown);
}

QIcon RegisterForm::sortMark(bool descending) const
{
    return style()->standardIcon(descending ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown);
}

// The editor lives for a single run and is destroyed on return, so its saved id and bookmark are
// read before that. A rejected run skips the positioning, but the grid is redrawn and focused
// either way. When createEditor() gives null, nothing happens.
void RegisterForm::runEditor(const std::function<int(RecordEditor &)> &open)
{
    std::unique_ptr<RecordEditor> editor = createEditor();
    if (!editor)
        return;
    if (open(*editor) == QDialog::Accepted)
        positionOn(editor->savedAutoId(), editor->savedBookmark());
    m_grid->refresh();
    m_grid->view()->setFocus();
}

void RegisterForm::Stavka_Add()
{
    runEditor([this](RecordEditor &editor) { return editor.Stavka_Add(m_list); });
}

void RegisterForm::Stavka_Edit()
{
    runEditor([this](RecordEditor &editor) { return editor.Stavka_Edit(m_list); });
}

void RegisterForm::Stavka_Del()
{
    if (!sy_util::CheckDeleteRight(m_register.module, QString()))
        return;
    // Checked before the question, so the user is not asked about a delete that will be refused.
    // deleteRefused() is called only when there is a current row.
    if (m_list.currentViewRow() < 0 || deleteRefused())
        return;
    // The row turns red just while the question is open; the old colour returns before the delete,
    // whatever the answer.
    const QColor previous = m_grid->highlightRowColor();
    if (m_register.redRowOnDelete)
        m_grid->setHighlightRowColor(QColor(255, 0, 0));
    const int answer = core::app().MessageService->MsgBox(m_register.deleteQuestion,
                                                          StyleQuestionInfo, core::programTitle());
    if (m_register.redRowOnDelete)
        m_grid->setHighlightRowColor(previous);
    if (answer == core::ResultYes) {
        deleteCurrentRow();
        // Deleting the last row leaves the list past its end; the grid stays on a row.
        if (m_list.isEOF() && m_list.recordCount() > 0)
            m_list.moveLast();
        m_grid->refresh();
    }
    m_grid->view()->setFocus();
}

// Reports its own failure, which is why Stavka_Del() does not look at the result.
bool RegisterForm::deleteCurrentRow()
{
    if (m_list.deleteRecord())
        return true;
    reportRecordsetFailure(m_list.lastError(), u"Brisanje nije uspjelo!"_s, u"Stavka_Del"_s,
                           objectName());
    return false;
}

// Tries the AUTOID first and falls back on the bookmark. A view row counts from 0 and a position
// from 1, so row 0 becomes position 1. A bookmark of 0 means none, and the list then stays where
// it is.
void RegisterForm::positionOn(const QVariant &autoId, core::Recordset::Bookmark bookmark)
{
    if (const int row = m_list.viewRowOfAutoId(autoId); row >= 0) {
        m_list.setAbsolutePosition(row + 1);
        return;
    }
    if (bookmark > 0)
        m_list.setBookmark(bookmark);
}

void RegisterForm::refreshList()
{
    // Both marks are taken before requery(), which reads the rows anew. After a failed requery the
    // list is neither positioned nor redrawn.
    const int field = m_list.fieldIndex(u"AUTOID"_s);
    const QVariant autoId = field >= 0 ? m_list.value(field) : QVariant();
    const core::Recordset::Bookmark bookmark = m_list.bookmark();
    if (!m_list.requery()) {
        report(core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                             m_list.lastError().description},
               u"Refresh"_s);
        return;
    }
    positionOn(autoId, bookmark);
    m_grid->refresh();
}

void RegisterForm::resetFromToolbar()
{
    if (!sy_util::sy_superadmin_login())
        return;
    const int answer = core::app().MessageService->MsgBox(
        u"Ova operacija briše trenutni sadržaj u tabeli i puni tabelu inicijalnim podacima!"_s +
            u"\r\nNastavak?\r\n"_s,
        StyleQuestion, core::programTitle());
    if (answer != core::ResultYes)
        return;
    // The list is read again whatever resetRegister() returned, so the grid shows what the table
    // holds now.
    report(resetRegister(), u"Init"_s);
    refreshList();
}

// Without a table name in the spec the click does nothing; importList() keeps the same rule.
void RegisterForm::exportList()
{
    if (!m_register.table.isEmpty())
        sy_dbexport::Form_Init(m_register.table, &m_list);
}

void RegisterForm::importList()
{
    if (!m_register.table.isEmpty())
        sy_dbimport::Form_Init(m_register.table, &m_list, m_register.importKey, m_grid, true);
}

} // namespace zorvu::common
