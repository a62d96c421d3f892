/*
 * Shows the page B rows of the register's current form in a modal window and saves them back.
 * openPageB builds a work list, fills it from the company database and hands it to the window
 * together with snapshots of the rows as read. Adding, inserting, editing and deleting change this
 * work list alone, and the changed check box records that there is something to save. Pohrani then
 * passes the list, the form and the snapshots to savePageB. Cloning into another form is the
 * exception, as it writes to the database at once. The entries registered at the end open the
 * windows by name.
 */
#include "joppd_e_obr1_strb1.h"

#include "joppd_e_obr1_strb2.h"
#include "joppd_e_obr1_strb92.h"
#include "joppd_e_obr1_strb93.h"
#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>
#include <joppd/engine/pageb.h>

#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/gridfilter.h>
#include <common/forms/keyedtoolbar.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsmsg.h>
#include <core/engine/twips.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

const QString Module = u"joppd_e_obr1_strb1"_s;

// Shared by loading, cloning and saving, so a company database that is not open gives the same
// message in all three.
core::Failure noCompanyDatabase()
{
    return core::Failure{u"Otvaranje baze podataka nije uspjelo!"_s,
                         u"Nije otvorena baza podataka firme."_s};
}

// The keys must match those tested in toolbarClicked. There is no entry for tbfilter_on, because
// toggleFilter gives that key to the tbfilter_off button while the filter bar is shown.
constexpr common::ToolButton ToolButtons[] = {
    {u"tbok", u"&Pohrani", QStyle::SP_DialogSaveButton},
    {u"tbcancel", u"&Odustni", QStyle::SP_DialogCancelButton},
    {u"tbfilter_off", u"&Filter", QStyle::SP_FileDialogContentsView},
    {u"tbfirst", u"&Prvi", QStyle::SP_MediaSkipBackward},
    {u"tbprevious", u"&Prethodni", QStyle::SP_MediaSeekBackward},
    {u"tbnext", u"&Slijedeći", QStyle::SP_MediaSeekForward},
    {u"tblast", u"&Zadnji", QStyle::SP_MediaSkipForward},
    {u"tbhelp", u"P&omoć", QStyle::SP_DialogHelpButton},
};

// Turns the table below into grid columns in the same order. A column's kind decides both its
// width and its number format, so a new field needs one line with the right kind.
QList<common::DataGridColumn> pageBColumns()
{
    const QString amount = u"###,###,##0.00;;#;#"_s;
    const QString hours = u"##0"_s;
    const QString date = u"dd.mm.yyyy"_s;
    const struct
    {
        const char16_t *caption;
        const char16_t *field;
        int kind; // 0 as stored, 1 amount, 2 hours, 3 date, 4 position
    } columns[] = {
        {u"1. Redni broj", u"JOPPDPOBR_POZ", 4},
        {u"Šifra djelatnika", u"JOPPDPOBR_SIFDJE", 0},
        {u"4. OIB stjecatelja", u"JOPPDPOBR_OIBDJE", 0},
        {u"5. Ime i prezime stjecatelja", u"JOPPDPOBR_NAZDJE", 0},
        {u"2. Općina prebivališta", u"JOPPDPOBR_OPCPRE", 0},
        {u"3. Općina rada", u"JOPPDPOBR_OPCRAD", 0},
        {u"6.1. Oznaka stjecatelja", u"JOPPDPOBR_OZNSPO", 0},
        {u"6.2. Oznaka primitka / obveze doprinosa", u"JOPPDPOBR_OZNPOD", 0},
        {u"7.1. Oznaka pov. trajanje", u"JOPPDPOBR_OZNP71", 0},
        {u"7.2. Oznaka invalidi", u"JOPPDPOBR_OZNP72", 0},
        {u"8. Oznaka mjesec", u"JOPPDPOBR_OZNP8", 0},
        {u"9. Oznaka radni staž", u"JOPPDPOBR_OZNP9", 0},
        {u"10. Ukupni sati rada", u"JOPPDPOBR_SATIRADA", 2},
        {u"10.0. Neodr. sati rada", u"JOPPDPOBR_NOSATIRADA", 2},
        {u"10.1. Razdoblje rada od", u"JOPPDPOBR_RAZRADOD", 3},
        {u"10.2. Razdoblje rada do", u"JOPPDPOBR_RAZRADDO", 3},
        {u"11. Iznos primitka (oporezivi)", u"JOPPDPOBR_PRIMITAK", 1},
        {u"12. Osnovica za obračun doprinosa", u"JOPPDPOBR_OSNOBRDOP", 1},
        {u"12.1. Doprinos za MIO - I STUP", u"JOPPDPOBR_DOPP121", 1},
        {u"12.2. Doprinos za MIO - II STUP", u"JOPPDPOBR_DOPP122", 1},
        {u"12.3. Doprinos za zdravstveno osiguranje", u"JOPPDPOBR_DOPP123", 1},
        {u"12.4. Doprinos za zaštitu zdravlja na radu", u"JOPPDPOBR_DOPP124", 1},
        {u"12.5. Doprinos za zapošljavanje", u"JOPPDPOBR_DOPP125", 1},
        {u"12.6. Dod. dop. za MIO - pov. trajanje - I STUP", u"JOPPDPOBR_DOPP126", 1},
        {u"12.7. Dod. dop. za MIO - pov. trajanje - II STUP", u"JOPPDPOBR_DOPP127", 1},
        {u"12.8. Pos. dop. za korištenje zdr. zašt. u inozemstvu", u"JOPPDPOBR_DOPP128", 1},
        {u"12.9. Pos. dop. za zaštitu invalida", u"JOPPDPOBR_DOPP129", 1},
        {u"13.1. Izdatak", u"JOPPDPOBR_IZDATAK", 1},
        {u"13.2. Izdatak - uplaćeni doprinos MIO", u"JOPPDPOBR_IZDATAKUDMIO", 1},
        {u"13.3. Dohodak", u"JOPPDPOBR_DOHODAK", 1},
        {u"13.4. Osobni odbitak", u"JOPPDPOBR_ODBITAK", 1},
        {u"13.5. Porezna osnovica", u"JOPPDPOBR_POROSN", 1},
        {u"14.1. Porez", u"JOPPDPOBR_POREZ", 1},
        {u"14.2. Prirez", u"JOPPDPOBR_PRIREZ", 1},
        {u"15.1. Oznaka neoporezivog primitka", u"JOPPDPOBR_OZNNPR", 0},
        {u"15.2. Iznos neoporezivog primitka", u"JOPPDPOBR_IZNNPR", 1},
        {u"16.1. Oznaka načina isplate", u"JOPPDPOBR_OZNNIO", 0},
        {u"16.2. Iznos za isplatu", u"JOPPDPOBR_IZNISP", 1},
        {u"17. Obrač. primitak od nesam. rada (plaća)", u"JOPPDPOBR_PLACA", 1},
    };
    QList<common::DataGridColumn> list;
    for (const auto &c : columns) {
        common::DataGridColumn column;
        column.caption = QString::fromUtf16(c.caption);
        column.dataField = QString::fromUtf16(c.field);
        // JOPPDPOBR_NAZDJE is of kind 0 and ends in NAZDJE, so it gets 3000, while
        // JOPPDPOBR_OIBDJE, also of kind 0, falls through to 1300.
        column.width = c.kind == 1                                             ? 1600
                       : c.kind == 0 && column.dataField.endsWith(u"NAZDJE"_s) ? 3000
                                                                               : 1300;
        // Positions are written to the work list as floating-point numbers, so they get the
        // general format and not the whole-number one used for hours.
        column.numberFormat = c.kind == 1   ? amount
                              : c.kind == 2 ? hours
                              : c.kind == 3 ? date
                              : c.kind == 4 ? u"General Number"_s
                                            : QString();
        list << column;
    }
    return list;
}

// Opens the list of the form the register stands on: the work list built and loaded first.
int openPageB(core::Recordset &forms, bool edit, QWidget *parent)
{
    if (!hasCurrentRow(forms))
        return QDialog::Rejected;
    // Early returns inside the lambda leave this at Rejected, so to the caller a failed load looks
    // like a cancelled list.
    int result = QDialog::Rejected;
    common::runFormEntry(Module, u"Form_Init"_s, [&] {
        std::unique_ptr<core::Recordset> work = makeWorkList();
        if (!work) {
            common::reportFailure(core::unexpectedFailure(u"Radna lista nije napravljena."_s),
                                  u"TmpRs991"_s, Module);
            return;
        }
        core::SyLibClsDataBase *db = companyDatabase();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<core::RowSnapshot> asRead;
        // A null database becomes a failed status here, so it takes the same way out as a failed
        // read.
        const core::Status loaded =
            db ? loadWorkList(*db, companyYear(), currentIdent(forms), *work, &asRead)
               : core::Status(noCompanyDatabase());
        // Restored before a failure is reported, so the message does not appear under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
        // A list that could not be read must never be saved over the stored rows.
        if (!loaded) {
            common::reportFailure(loaded.failure(), u"Stavke_Load"_s, Module);
            return;
        }
        // The window takes over the work list and the snapshots but only refers to forms, which
        // must outlive it. exec blocks, so the window can live on the stack until the user closes
        // it.
        joppd_e_obr1_strb1 list(forms, std::move(work), edit, parent, std::move(asRead));
        result = list.exec();
    });
    return result;
}

} // namespace

// Builds the toolbar, the header with the form's identifier, the grid and the row buttons, and
// arranges them last through layOut. The grid gets a plain pointer to the work list, which stays
// owned by m_work. Without asRead the save later receives a null pointer in place of the
// snapshots.
joppd_e_obr1_strb1::joppd_e_obr1_strb1(core::Recordset &forms,
                                       std::unique_ptr<core::Recordset> work, bool edit,
                                       QWidget *parent,
                                       std::optional<std::vector<core::RowSnapshot>> asRead)
    : WorkForm({.name = Module,
                .caption = u"Stranica B"_s,
                .placement = common::FormPlacement::None,
                .widthTwips = 11600,
                .heightTwips = 7600},
               parent)
    , m_forms(forms)
    , m_work(std::move(work))
    , m_edit(edit)
    , m_asRead(std::move(asRead))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    m_toolBar =
        common::buildKeyedToolBar(this, u"tbr_lista"_s, ToolButtons,
                                  {u"tbok"_s, u"tbcancel"_s, u"tbfilter_off"_s, u"tbfirst"_s,
                                   u"tbprevious"_s, u"tbnext"_s, u"tblast"_s, u"tbhelp"_s},
                                  [this](const QString &key) { toolbarClicked(key); });

    m_header = new QGroupBox(u"Zaglavlje"_s, this);
    m_header->setObjectName(u"fra_zaglavlje"_s);
    auto *identLabel = new QLabel(u"Redni broj obrasca:"_s, m_header);
    auto *ident = new QLineEdit(m_header);
    ident->setObjectName(u"tdbt_work_ident"_s);
    ident->setReadOnly(true);
    ident->setText(m_forms.text(u"JOPPDZOBR_IDENT"_s));
    identLabel->setGeometry(core::scaledTwips(this, 120), core::scaledTwips(this, 300),
                            core::scaledTwips(this, 1800), core::scaledTwips(this, 315));
    ident->setGeometry(core::scaledTwips(this, 1980), core::scaledTwips(this, 270),
                       core::scaledTwips(this, 1500), core::scaledTwips(this, 315));
    // This check box is the changed flag itself and not a copy of it: setChanged writes it and
    // isChanged reads it. It is disabled so that the user can see it but not switch it.
    m_changed = new QCheckBox(u"update"_s, m_header);
    m_changed->setObjectName(u"chkb_update"_s);
    m_changed->setEnabled(false);
    m_changed->setGeometry(core::scaledTwips(this, 3720), core::scaledTwips(this, 270),
                           core::scaledTwips(this, 1200), core::scaledTwips(this, 315));

    m_rows = new QGroupBox(u"Pozicije"_s, this);
    m_rows->setObjectName(u"fra_pozicije"_s);
    m_grid = new common::DataGrid(m_rows);
    m_grid->setObjectName(u"tdbg_lista"_s);
    m_grid->setColumns(pageBColumns());
    m_grid->setRecordset(m_work.get());
    if (core::AppServices::exists())
        m_grid->setRowHeight(core::app().options.OptTdbgridRowheight);
    connect(m_grid, &common::DataGrid::dblClick, this, [this] { Stavka_Edit(); });
    // A filter typed in the bar is applied to the work list as well as the grid, which is why
    // Pohrani removes it before saving.
    connect(m_grid, &common::DataGrid::filterChange, this, [this](int, const QString &) {
        common::sy_util::ApplyGridFilter(*m_grid, *m_work, common::GridFilterMode::Workstation);
    });

    // One line for each row button: object name, caption and action. The order here becomes the
    // order from top to bottom in layOut.
    const struct
    {
        const char *name;
        QString caption;
        std::function<void()> run;
    } buttons[] = {
        {"cmdb_poz_add", u"&Dodaj [F9]"_s, [this] { Stavka_Add(); }},
        {"cmdb_poz_ins", u"&Umetni [F3]"_s, [this] { Stavka_Ins(); }},
        {"cmdb_poz_edit", u"&Ispravi [F4]"_s, [this] { Stavka_Edit(); }},
        {"cmdb_poz_del", u"&Obriši [F8]"_s, [this] { Stavka_Del(); }},
        {"cmdb_poz_clone", u"&Kloniraj u obrazac"_s, [this] { Stavka_Clone(false); }},
        {"cmdb_poz_clone_clear", u"&Kloniraj i poništi u obrazac"_s,
         [this] { Stavka_Clone(true); }},
    };
    for (const auto &b : buttons) {
        auto *button = new QPushButton(b.caption, m_rows);
        button->setObjectName(QString::fromLatin1(b.name));
        // Qt lets Enter press an auto-default button of a dialog. With that off, Enter does not
        // start a row action such as deleting.
        button->setAutoDefault(false);
        // layOut measures the first button and uses its width for the whole column, so the buttons
        // must share one size.
        button->resize(core::scaledTwips(this, 2400), core::scaledTwips(this, 480));
        connect(button, &QPushButton::clicked, this, b.run);
        m_buttons << button;
    }
    // The list's keys, only without Shift, Ctrl or Alt.
    using common::KeyPhase;
    // The keypad's plus is told apart from the main keyboard's by the keypad modifier and adds a
    // row just as F9 does.
    setKeys({{Qt::Key_F9, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Add(); }},
             {Qt::Key_Plus, Qt::KeypadModifier, KeyPhase::Release, [this] { Stavka_Add(); }},
             {Qt::Key_F3, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Ins(); }},
             {Qt::Key_F4, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Edit(); }},
             {Qt::Key_F8, Qt::NoModifier, KeyPhase::Release, [this] { Stavka_Del(); }}});
    setChanged(false);
    layOut();
}

joppd_e_obr1_strb1::~joppd_e_obr1_strb1()
{
    // The grid goes before the work list it shows.
    hide();
    // C++ destroys the members before the base class deletes its child widgets. Without this line
    // the grid would outlive m_work and keep a pointer to a freed work list.
    delete m_grid;
    // layOut tests for this null, so a late resize event does not touch the deleted grid.
    m_grid = nullptr;
}

int joppd_e_obr1_strb1::Obrazac_Edit(core::Recordset &forms, core::Recordset &pageB,
                                     QWidget *parent)
{
    // openPageB reads the rows from the database again, so the register's own page B recordset is
    // not used.
    Q_UNUSED(pageB)
    return openPageB(forms, true, parent);
}

int joppd_e_obr1_strb1::Obrazac_View(core::Recordset &forms, core::Recordset &pageB,
                                     QWidget *parent)
{
    Q_UNUSED(pageB)
    return openPageB(forms, false, parent);
}

bool joppd_e_obr1_strb1::isChanged() const
{
    return m_changed->isChecked();
}

void joppd_e_obr1_strb1::setChanged(bool changed)
{
    m_changed->setChecked(changed);
}

// Can run more than once, so two flags split the work. m_placed lets the window be placed and
// sized a single time, which keeps later moves by the user, and m_activated gives the grid the
// focus on the first activation only.
void joppd_e_obr1_strb1::onActivate()
{
    if (!m_placed && core::AppServices::exists()) {
        m_placed = true;
        const core::AppServices &app = core::app();
        core::sy_util::PlaceFormRight(this);
        if (app.MainWindowHeight > 120)
            resize(width(), core::twipsToPixels(app.MainWindowHeight - 120));
        // The window, its frame included, ends where the main window does.
        const int wide = app.MainWindowWidth - 2400;
        // resize sets the size without the frame, so the frame is subtracted. With a main window
        // of 17400 twips, wide is 15000; at 15 twips to a pixel that is 1000 pixels, and a frame
        // of 16 leaves 984. The window is only ever widened here, and its left edge then moves to
        // 2400 twips.
        const int frame = frameGeometry().width() - width();
        if (wide > 0 && core::twipsToPixels(wide) - frame > width()) {
            resize(core::twipsToPixels(wide) - frame, height());
            move(core::twipsToPixels(2400), y());
        }
    }
    if (QAction *save = common::findToolAction(m_toolBar, u"tbok"_s))
        save->setEnabled(m_edit);
    if (!m_activated)
        m_grid->view()->setFocus();
    m_activated = true;
}

void joppd_e_obr1_strb1::resizeEvent(QResizeEvent *event)
{
    WorkForm::resizeEvent(event);
    layOut();
}

// Stacks the toolbar, the header and the rows frame, and gives the grid what the button column
// leaves. At a width of 11600 twips the frames are 11360 wide, the grid gets 11360 - 240 - 2400 -
// 120 = 8600, and the buttons start at 8840 and end 120 before the frame's edge. The lower limit
// of 1 keeps sizes positive in a very small window.
void joppd_e_obr1_strb1::layOut()
{
    // Resize events can come before the constructor has made the grid or after the destructor has
    // deleted it.
    if (!m_grid)
        return;
    const auto px = [this](int twips) { return core::scaledTwips(this, twips); };
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    const int left = px(120);
    const int frameWidth = std::max(1, width() - left - px(120));
    const int headerTop = m_toolBar->height() + px(60);
    m_header->setGeometry(left, headerTop, frameWidth, px(720));
    const int rowsTop = headerTop + px(780);
    m_rows->setGeometry(left, rowsTop, frameWidth, std::max(1, height() - rowsTop - px(120)));
    const int buttonWidth = m_buttons.isEmpty() ? 0 : m_buttons.first()->width();
    const int gridWidth = std::max(1, m_rows->width() - px(240) - buttonWidth - px(120));
    m_grid->setGeometry(px(120), px(240), gridWidth, std::max(1, m_rows->height() - px(360)));
    int top = px(240);
    for (QPushButton *b : std::as_const(m_buttons)) {
        b->move(px(120) + gridWidth + px(120), top);
        top += b->height() + px(60);
    }
}

// Both filter keys lead to toggleFilter, because one button changes its key with its state. The
// move keys shift the current row of the work list, which is the row that the edit, delete and
// clone actions use.
void joppd_e_obr1_strb1::toolbarClicked(const QString &key)
{
    if (key == u"tbok"_s)
        ok();
    else if (key == u"tbcancel"_s)
        cancel();
    else if (key == u"tbfilter_off"_s || key == u"tbfilter_on"_s)
        toggleFilter();
    else if (key == u"tbfirst"_s)
        m_work->moveFirst();
    else if (key == u"tbprevious"_s) {
        // On the first row the move fails or lands before the list. Going back to the first row
        // keeps a current row for the next action.
        if (m_work->recordCount() > 0 && (!m_work->movePrevious() || m_work->isBOF()))
            m_work->moveFirst();
    } else if (key == u"tbnext"_s) {
        // The same at the other end: a step past the last row returns to the last one.
        if (m_work->recordCount() > 0 && (!m_work->moveNext() || m_work->isEOF()))
            m_work->moveLast();
    } else if (key == u"tblast"_s)
        m_work->moveLast();
}

// The button's key holds the state: tbfilter_off means the filter bar is hidden, tbfilter_on that
// it is shown. No separate flag exists, and Pohrani tests the same key.
void joppd_e_obr1_strb1::toggleFilter()
{
    if (QAction *off = common::findToolAction(m_toolBar, u"tbfilter_off"_s)) {
        common::setToolKey(off, m_toolBar, u"tbfilter_on"_s);
        m_grid->setFilterBar(true);
    } else if (QAction *on = common::findToolAction(m_toolBar, u"tbfilter_on"_s)) {
        common::setToolKey(on, m_toolBar, u"tbfilter_off"_s);
        m_grid->setFilterBar(false);
        // Hiding the bar also drops its filter; otherwise rows would stay hidden with nothing on
        // the screen to explain it.
        common::sy_util::ClearGridFilter(*m_grid, *m_work);
    }
    m_grid->refresh();
}

// Common end of adding, inserting and editing. Only an accepted editor marks the list as changed,
// but the grid gets the focus back in either case so that the keyboard works on.
void joppd_e_obr1_strb1::afterEditor(int result)
{
    if (result == QDialog::Accepted)
        setChanged(true);
    m_grid->refresh();
    m_grid->view()->setFocus();
}

void joppd_e_obr1_strb1::Stavka_Add()
{
    afterEditor(joppd_e_obr1_strb2::Stavka_Add(m_forms, *m_work, this));
}

void joppd_e_obr1_strb1::Stavka_Ins()
{
    // An insert copies the current row and takes its place from it, so an empty list has nothing
    // to start from. Adding has no such check, because it starts from default values.
    if (m_work->recordCount() == 0)
        return;
    afterEditor(joppd_e_obr1_strb2::Stavka_Ins(m_forms, *m_work, this));
}

void joppd_e_obr1_strb1::Stavka_Edit()
{
    if (m_work->recordCount() == 0)
        return;
    afterEditor(joppd_e_obr1_strb2::Stavka_Edit(m_forms, *m_work, this));
}

void joppd_e_obr1_strb1::Stavka_Del()
{
    // Tested before the question, so the user is not asked to confirm when no row is selected.
    if (m_work->recordCount() == 0 || m_work->currentViewRow() < 0)
        return;
    if (say(u"Jeste li sigurni da želite obrisati stavku?"_s, 36) != core::ResultYes)
        return;
    // Removes the row from the work list only; the stored page is not touched until Pohrani saves.
    if (!m_work->deleteRecord())
        common::reportRecordsetFailure(m_work->lastError(), u"Podatak se ne može spremiti."_s,
                                       u"Stavka_Del"_s, objectName());
    else
        setChanged(true);
    // Deleting the last row can leave the position past the end. With rows 1 to 5 and row 5
    // deleted, this selects row 4, so the next action has a row to work on.
    if (m_work->isEOF() && m_work->recordCount() > 0)
        m_work->moveLast();
    m_grid->refresh();
    m_grid->view()->setFocus();
}

// Copies the current row in one of two ways. If the chosen target is the open form, the copy goes
// into the work list and waits for the save. For another form it goes straight to the database,
// and the changed flag of this list stays as it was.
void joppd_e_obr1_strb1::Stavka_Clone(bool clear)
{
    if (m_work->recordCount() == 0 || m_work->currentViewRow() < 0)
        return;
    const int year = companyYear();
    const QString ident = m_forms.text(u"JOPPDZOBR_IDENT"_s);
    const QString target = joppd_e_obr1_strb92::sy_joppd_key(ident, this);
    // An empty identifier means that no target was chosen.
    if (target.isEmpty())
        return;
    const int targetYear = cloneTargetYear(target, year);
    core::Status cloned;
    // Both parts must match, because the same identifier in another year is a different form.
    if (targetYear == year && target == ident) {
        cloned = cloneRowInWorkList(*m_work, clear);
        if (cloned)
            setChanged(true);
    } else {
        core::SyLibClsDataBase *db = companyDatabase();
        if (!db) {
            report(noCompanyDatabase(), u"Stavka_Clone"_s);
            return;
        }
        // The target is written at once: it must be open and the user's to write.
        const core::Result<std::optional<CloneTarget>> found =
            lookUpCloneTarget(*db, targetYear, target);
        if (!found) {
            report(found.failure(), u"Stavka_Clone"_s);
            return;
        }
        // The look-up itself worked but found no such form, so there is nothing to report as a
        // failure and nothing to write to.
        if (!found.value())
            return;
        // Either refusal ends the clone before anything is written to the other form.
        if (common::sy_util::IsRecordLocked(std::int16_t(found.value()->status)) ||
            !common::sy_util::CheckWriteRight(QString(), found.value()->user))
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The source row is taken from the work list and not from the stored page of the open
        // form.
        cloned = cloneRowIntoForm(*db, targetYear, target, *m_work, clear);
        QApplication::restoreOverrideCursor();
    }
    // Takes the status of either branch, so a clone that failed in the work list and one that
    // failed in the database are reported alike.
    report(cloned, u"Stavka_Clone"_s);
    m_grid->refresh();
}

// On success the flag is cleared and the window closes as accepted. On failure the window, the
// work list and the flag stay as they are, so the user can try again.
bool joppd_e_obr1_strb1::Pohrani()
{
    if (!m_edit) {
        accept();
        return true;
    }
    // Takes the filter off first, so that the save receives the work list unfiltered.
    if (common::findToolAction(m_toolBar, u"tbfilter_on"_s))
        toggleFilter();
    core::SyLibClsDataBase *db = companyDatabase();
    if (!db) {
        report(noCompanyDatabase(), u"Pohrani"_s);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The snapshots taken at loading go along, so that the save can compare them with the rows now
    // stored.
    const core::Status saved =
        savePageB(*db, companyYear(), m_forms, *m_work, core::app().user.SessionUserLogin,
                  m_asRead ? &*m_asRead : nullptr);
    QApplication::restoreOverrideCursor();
    m_grid->refresh();
    if (!saved) {
        report(core::asSaveFailure(saved.failure()), u"Pohrani"_s);
        return false;
    }
    setChanged(false);
    accept();
    return true;
}

// View mode and an unchanged list close without a question. Otherwise Yes saves, No discards, and
// another answer leaves the window open.
void joppd_e_obr1_strb1::Obrazac_Close()
{
    if (m_edit && isChanged()) {
        const int answer =
            say(u"OBRAZAC JE MIJENJAN!          \nŽelit li spremiti promjene?"_s, 36);
        if (answer == core::ResultYes) {
            // Pohrani closes the window itself when it succeeds. Returning in either case keeps
            // the window open after a failed save, where going on to reject would lose the rows.
            Pohrani();
            return;
        }
        if (answer != core::ResultNo)
            return;
        setChanged(false);
    }
    reject();
}

// Binds the windows to text names, with arguments passed as a list of variants. The recordsets
// travel as plain pointers, so the caller must keep them alive until the modal window has closed.
void installPageBEntries()
{
    auto &entries = core::EntryRegistry::instance();
    const auto open = [](bool edit) {
        // edit is captured by value, because the inner function runs long after open has returned.
        return [edit](const QVariantList &args) {
            auto *forms = args.value(0).value<core::Recordset *>();
            auto *pageB = args.value(1).value<core::Recordset *>();
            // A missing argument or one of another type converts to a null pointer, and the entry
            // then does nothing.
            if (!forms || !pageB)
                return;
            // Looked up at the time of the call, so the list opens over whichever dialog is active
            // then; without one the parent is null.
            QWidget *parent = QApplication::activeModalWidget();
            if (edit)
                joppd_e_obr1_strb1::Obrazac_Edit(*forms, *pageB, parent);
            else
                joppd_e_obr1_strb1::Obrazac_View(*forms, *pageB, parent);
        };
    };
    entries.registerEntry(u"joppd_e_obr1_strb1.Obrazac_Edit"_s, open(true));
    entries.registerEntry(u"joppd_e_obr1_strb1.Obrazac_View"_s, open(false));
    entries.registerEntry(u"joppd_e_obr1_strb93.Form_Init"_s, [](const QVariantList &args) {
        // Missing arguments arrive as an empty string and an invalid variant, since value returns
        // a default for an index out of range.
        joppd_e_obr1_strb93::Form_Init(args.value(0).toString(), args.value(1),
                                       QApplication::activeModalWidget());
    });
}

} // namespace zorvu::joppd
