/*
 * Shows the JOPPD forms of the working year as a list and runs the commands on its current row.
 * Side buttons and pop-up items both end in popupItem(), which picks the command method by a short
 * text key; the function keys call the same methods directly. A command first tests its guards,
 * then opens a dialog on the shared list, calls a window by its entry name, or writes the row
 * itself, and mostly ends by redrawing the grid. Deleting is the exception: it works in the
 * database, so the list has to be read again afterwards.
 */
#include "joppd_e_obr0.h"

#include "joppd_e_obr1.h"
#include "joppd_e_obr1_stra.h"
#include "joppd_e_obr1_zag.h"
#include "joppd_e_obr92.h"
#include "joppdsession.h"

#include <joppd/engine/joppdforms.h>

#include <masterdata/forms/registerlist.h>

#include <pickers/forms/sy_brsif.h>

#include <common/engine/recordhelpers.h>
#include <common/engine/userrights.h>
#include <common/forms/datagrid.h>
#include <common/forms/reportfailure.h>

#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsmsg.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::joppd {

namespace {

using masterdata::listColumn;

// The status column shows its state as a green (open) or red (locked) picture before the
// text, the text in the same colour.
class StatusPictures : public common::DataGridDisplayRules
{
public:
    // Cells of other columns get an invalid colour, meaning no rule applies. A status of 1 gives
    // red and everything else dark green, so an empty status, which reads as 0, is shown as open.
    QColor cellTextColor(const common::DataGrid &grid, int viewRow, int column) const override
    {
        if (!isStatus(grid, column))
            return {};
        return locked(grid, viewRow) ? QColor(Qt::red) : QColor(0, 128, 0);
    }

    QIcon cellPicture(const common::DataGrid &grid, int viewRow, int column) const override
    {
        if (!isStatus(grid, column))
            return {};
        return common::statusPicture(locked(grid, viewRow) ? u"ALERT_RED"_s : u"ALERT_GREEN"_s);
    }

private:
    static bool isStatus(const common::DataGrid &grid, int column)
    {
        // The recordset test belongs here because locked() uses grid.recordset() without testing
        // it; both overrides therefore have to ask isStatus() first.
        return grid.column(column).dataField == u"JOPPDZOBR_STA"_s && grid.recordset();
    }

    static bool locked(const common::DataGrid &grid, int viewRow)
    {
        // The position is looked up by name, since a field's place in the recordset need not be
        // the column's place in the grid.
        const int field = grid.recordset()->fieldIndex(u"JOPPDZOBR_STA"_s);
        return grid.recordset()->valueAt(viewRow, field).toInt() == 1;
    }
};

// The grid is given the address of these rules, so they must outlive it. The static object lives
// until the program ends, and having no state it can serve several windows at once.
const StatusPictures &statusPictures()
{
    static const StatusPictures rules;
    return rules;
}

// The year enters only the statement; columns, toolbar and pop-up are the same for each year. The
// first text of a pop-up pair is the key that popupItem() compares, so a key changed here must be
// changed there too, or the item silently does nothing.
common::RegisterSpec formsRegister(int year)
{
    // Built ahead of the list because it also needs its value items, which turn the stored 0 and 1
    // into the words shown in the cell.
    common::DataGridColumn status = listColumn(u"STATUS"_s, u"JOPPDZOBR_STA"_s, 1100);
    status.valueItems = {{u"0"_s, u"u obradi"_s}, {u"1"_s, u"zaključan"_s}};
    return {
        .name = u"joppd_e_obr0"_s,
        .caption = u"Evidencija obrazaca JOPPD"_s,
        .statement = formsStatement(year),
        .columns = {listColumn(u"BROJ"_s, u"JOPPDZOBR_IDENT"_s, 1000),
                    listColumn(u"DATUM IZVJEŠĆA"_s, u"JOPPDZOBR_DAT"_s, 1400,
                               common::GridAlignment::General, u"dd.mm.yyyy"_s),
                    listColumn(u"OZNAKA IZVJEŠĆA"_s, u"JOPPDZOBR_OZNIZV"_s, 1400),
                    listColumn(u"VRSTA IZVJEŠĆA"_s, u"JOPPDZOBR_VRSIZV"_s, 1300),
                    listColumn(u"OZNAKA PODNOSITELJA"_s, u"JOPPDZOBR_PODIZV_OZNPOD"_s, 1700),
                    listColumn(u"BROJ OSOBA"_s, u"JOPPDZOBR_BROSOBA"_s, 1100),
                    listColumn(u"BROJ REDAKA"_s, u"JOPPDZOBR_BRREDAKA"_s, 1100), status,
                    listColumn(u"KORISNIK"_s, u"JOPPDZOBR_USR"_s, 1100),
                    listColumn(u"OBRAČUN (veza)"_s, u"JOPPDZOBR_RBOBR"_s, 1600),
                    listColumn(u"NAPOMENA"_s, u"JOPPDZOBR_NAP"_s, 3000)},
        .toolbar = {u"tbclose"_s, u"tbfilter_off"_s, u"tbfirst"_s, u"tbprevious"_s, u"tbnext"_s,
                    u"tblast"_s, u"tbkey"_s, u"tbhelp"_s},
        .popup = {{u"add"_s, u"&Dodaj novi obrazac [F9]"_s},
                  {},
                  {u"edit_zag"_s, u"&Ispravi zaglavlje označenog obrasca [F4]"_s},
                  {u"edit_stra"_s, u"&Ispravi stranicu A označenog obrasca [F4]"_s},
                  {u"edit_strb"_s, u"&Ispravi stranicu B označenog obrasca [F6]"_s},
                  {},
                  {u"edit_strbpoz"_s, u"&Ažuriraj redne brojeve na stranici B označenog obrasca"_s},
                  {},
                  {u"del"_s, u"&Obriši označeni obrazac [F8]"_s},
                  {},
                  {u"clone"_s, u"&Kloniraj obrazac [F2]"_s},
                  {u"clone_clear"_s, u"&Kloniraj i poništi obrazac"_s},
                  {},
                  {u"view_zag"_s, u"&Uvid u zaglavlje označenog obrasca [F4]"_s},
                  {u"view_stra"_s, u"&Uvid u stranicu A označenog obrasca [F4]"_s},
                  {u"view_strb"_s, u"&Uvid u stranicu B označenog obrasca [F6]"_s},
                  {},
                  {u"print"_s, u"&Ispiši obrazac [F5]"_s},
                  {u"print_rek"_s, u"&Ispiši rekapitulaciju obrazaca"_s},
                  {},
                  {u"create_file"_s, u"&Kreiranje XML datoteke"_s},
                  {},
                  {u"lock"_s, u"Zaključaj obrazac"_s},
                  {u"unlock"_s, u"Otključaj obrazac"_s},
                  {},
                  {u"refresh"_s, u"&Osvježi tabelu"_s}},
        .redRowOnDelete = true,
    };
}

} // namespace

// The specification is built again here for the same company year that Form_Init() uses, so the
// columns match the recordset handed in.
joppd_e_obr0::joppd_e_obr0(core::Recordset &forms, QWidget *parent)
    : RegisterForm(formsRegister(companyYear()), forms, parent)
{
    grid()->setDisplayRules(&statusPictures());
    if (QAction *first = toolAction(u"tbfirst"_s))
        first->setText(u"Prvi"_s);
    if (QAction *last = toolAction(u"tblast"_s))
        last->setText(u"Zadnji"_s);
    // The frame's own three buttons give way to the register's column of commands.
    for (const char *name : {"cmdb_sta_add", "cmdb_sta_edit", "cmdb_sta_del"}) {
        auto *kitButton = findChild<QPushButton *>(QString::fromLatin1(name));
        if (!kitButton)
            continue;
        // Hiding alone would leave the old height on the widget, so it is also set to 0. Clearing
        // the object name then keeps a later search by name from finding the hidden button.
        kitButton->hide();
        kitButton->resize(kitButton->width(), 0);
        kitButton->setObjectName(QString());
    }
    // The part of each name after "cmdb_obrazac_" must be a key known to popupItem(). The view
    // commands have no button and are reached through the pop-up only.
    const std::pair<const char *, QString> buttons[] = {
        {"cmdb_obrazac_add", u"&Dodaj obrazac [F9]"_s},
        {"cmdb_obrazac_clone", u"&Kloniraj obrazac [F2]"_s},
        {"cmdb_obrazac_clone_clear", u"&Kloniraj i poništi obrazac"_s},
        {"cmdb_obrazac_edit_zag", u"&Ispravi zaglvlje [F4]"_s},
        {"cmdb_obrazac_edit_stra", u"&Ispravi stranicu A [F4]"_s},
        {"cmdb_obrazac_edit_strb", u"&Ispravi stranicu B [F6]"_s},
        {"cmdb_obrazac_del", u"&Obriši obrazac [F8]"_s},
        {"cmdb_obrazac_print", u"&Ispiši obrazac [F5]"_s},
        {"cmdb_obrazac_print_rek", u"&Ispiši rekapitulaciju obrazaca"_s},
        {"cmdb_obrazac_create_file", u"&Kreiranje XML datoteke (Obrazac JOPPD v.1-1) "_s},
        {"cmdb_obrazac_lock", u"&Zaključaj obrazac"_s},
        {"cmdb_obrazac_unlock", u"&Otključaj obrazac"_s},
    };
    for (const auto &[name, caption] : buttons) {
        QPushButton *button = addSideButton(QString::fromLatin1(name), caption);
        // The prefix is 13 characters long, so "cmdb_obrazac_clone_clear" leaves "clone_clear". A
        // button with another prefix would be cut at the wrong place and its click would find no
        // command.
        const QString key = QString::fromLatin1(name).mid(13); // after "cmdb_obrazac_"
        // The key is captured by value, because the loop's own variable is gone by the time the
        // button is clicked.
        connect(button, &QPushButton::clicked, this, [this, key] { popupItem(key); });
    }
    // Keys of the register beside those of the list frame (F9, keypad plus, F8, Shift+F4).
    // Shift+F5 and Shift+F9 of the list frame are not keys of this register; the pop-up's
    // print and clone items still reach print() and copyRecord().
    using common::KeyPhase;
    // An entry with an empty handler takes the key away from the list frame; leaving the entry out
    // would let the frame's own action run.
    setKeys({{Qt::Key_F2, Qt::NoModifier, KeyPhase::Release, [this] { Obrazac_Clone(false); }},
             {Qt::Key_F5, Qt::NoModifier, KeyPhase::Release, [this] { printForm(); }},
             {Qt::Key_F5, Qt::ShiftModifier, KeyPhase::Release, {}},
             {Qt::Key_F9, Qt::ShiftModifier, KeyPhase::Release, {}}});
}

// The table check is passed on as a callback, with the codes copied into it, so openRegisterForm()
// decides when it runs and can stop on its result.
int joppd_e_obr0::Form_Init()
{
    const int year = companyYear();
    const QStringList codes{u"TABLE110"_s, u"TABLE321"_s, u"TABLE329"_s, u"TABLE781"_s,
                            u"TABLE851"_s, u"TABLE852"_s, u"TABLE853"_s, u"TABLE854"_s,
                            u"TABLE855"_s, u"TABLE857"_s, u"TABLE858"_s};
    return common::openRegisterForm<joppd_e_obr0>(
        formsRegister(year), [codes] { return masterdata::ensureMemberTables(codes, true); });
}

// Asks the database and not the list, so a row that is still displayed but already deleted
// elsewhere stops the command. No connection, an empty identifier and a failed query all count as
// "not there". After a true result companyDatabase() has been found non-null, which deleteForm()
// relies on.
bool joppd_e_obr0::exists()
{
    core::SyLibClsDataBase *db = companyDatabase();
    const QString ident = currentIdent(list());
    if (!db || ident.isEmpty())
        return false;
    const core::Result<bool> found = formExists(*db, companyYear(), ident);
    return found && found.value();
}

// Passes the user stored in the current row, so the answer can differ from row to row;
// Obrazac_Add() has no row yet and passes an empty text.
bool joppd_e_obr0::writable()
{
    return common::sy_util::CheckWriteRight(QString(), list().text(u"JOPPDZOBR_USR"_s));
}

// The tests stop at the first refusal, so the lock and the right are looked at only for a form
// that exists. The lock is read from the list's current row, where an empty status counts as 0.
bool joppd_e_obr0::openForEdit()
{
    return exists() &&
           !common::sy_util::IsRecordLocked(
               std::int16_t(list().value(u"JOPPDZOBR_STA"_s).toInt())) &&
           writable();
}

// The entry's result is not looked at, and the grid is redrawn in either case, as the called
// window may have changed the current row.
void joppd_e_obr0::callEntry(const QString &entry, const QVariantList &arguments)
{
    core::EntryRegistry::instance().call({entry, arguments});
    grid()->refresh();
}

// There is no exists() test, since adding must also work on an empty register.
void joppd_e_obr0::Obrazac_Add()
{
    if (!common::sy_util::CheckWriteRight(QString(), QString()))
        return;
    joppd_e_obr1::Obrazac_Add(list(), this);
    grid()->refresh();
}

// The current row is the source of the copy, so it must exist and be writable for the user. Its
// lock is not tested: a locked form can be cloned.
void joppd_e_obr0::Obrazac_Clone(bool cancel)
{
    if (!exists() || !writable())
        return;
    if (cancel)
        joppd_e_obr1::Obrazac_Clone_Clear(list(), this);
    else
        joppd_e_obr1::Obrazac_Clone(list(), this);
    grid()->refresh();
}

// Viewing needs only an existing form, so a locked one, or one the user may not write, can still
// be opened. Editing has to pass all the guards of openForEdit().
void joppd_e_obr0::editHeader(bool view)
{
    if (view ? !exists() : !openForEdit())
        return;
    if (view)
        joppd_e_obr1_zag::Obrazac_View(list(), this);
    else
        joppd_e_obr1_zag::Obrazac_Edit(list(), this);
    grid()->refresh();
}

// The view flag wins over shift, which matters for editing only and is set by shiftEdit() alone;
// the pop-up and the button always open the plain edit.
void joppd_e_obr0::editPageA(bool view, bool shift)
{
    if (view ? !exists() : !openForEdit())
        return;
    if (view)
        joppd_e_obr1_stra::Obrazac_View(list(), this);
    else if (shift)
        joppd_e_obr1_stra::Obrazac_Shift_Edit(list(), this);
    else
        joppd_e_obr1_stra::Obrazac_Edit(list(), this);
    grid()->refresh();
}

void joppd_e_obr0::editPageB(bool view)
{
    if (view ? !exists() : !openForEdit())
        return;
    // The variants carry the addresses of the two recordsets, not copies, so the called window
    // works on the register's own objects and must unwrap exactly this pointer type.
    callEntry(view ? u"joppd_e_obr1_strb1.Obrazac_View"_s : u"joppd_e_obr1_strb1.Obrazac_Edit"_s,
              {QVariant::fromValue(&list()), QVariant::fromValue(&m_pageB)});
}

// Guarded like an edit, because it changes the form's lines; a locked form is refused.
void joppd_e_obr0::renumberPageB()
{
    if (!openForEdit())
        return;
    callEntry(u"joppd_e_obr1_strb93.Form_Init"_s,
              {currentIdent(list()), list().value(u"JOPPDZOBR_DAT"_s)});
}

// The guards are written out here because openForEdit() asks for the write right, while deleting
// has a right of its own.
void joppd_e_obr0::deleteForm()
{
    if (!exists() ||
        common::sy_util::IsRecordLocked(std::int16_t(list().value(u"JOPPDZOBR_STA"_s).toInt())) ||
        !common::sy_util::CheckDeleteRight(QString(), list().text(u"JOPPDZOBR_USR"_s)))
        return;
    // The row is marked red only while the question is open, so the user sees which form is meant.
    // The old colour is put back before the answer is examined, so that a "no" restores it too.
    const QColor previous = grid()->highlightRowColor();
    grid()->setHighlightRowColor(QColor(255, 0, 0));
    const int answer = say(u"Jeste li sigurni da želite obrisati obrazac?"_s, StyleQuestionInfo);
    grid()->setHighlightRowColor(previous);
    if (answer != core::ResultYes)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const core::Status deleted = joppd::deleteForm(
        *companyDatabase(), companyYear(), currentIdent(list()), list().text(u"JOPPDZOBR_RBOBR"_s));
    // Restored before a failure is reported, or the message would appear under the wait cursor.
    // Override cursors stack in Qt, so each one set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    if (!deleted)
        common::reportFailure(deleted.failure(), u"Obrisi"_s, objectName());
    // Runs after a failed deletion as well, so the list shows what the database really holds.
    Obrazac_Refresh();
    // Deleting the last row can leave the position past the end: with 12 rows and the twelfth
    // deleted, the list goes to row 11. The count test skips this when no rows are left.
    if (list().isEOF() && list().recordCount() > 0)
        list().moveLast();
}

void joppd_e_obr0::printForm()
{
    if (exists())
        callEntry(u"joppd_i_obr.Form_Init"_s, {currentIdent(list()), 0});
}

// No identifier is passed, as the summary is not tied to one form; the guard still keeps it from
// opening on an empty register.
void joppd_e_obr0::printSummary()
{
    if (exists())
        callEntry(u"joppd_i_rek.Form_Init"_s, {});
}

void joppd_e_obr0::createFile()
{
    if (exists())
        callEntry(u"joppd_c_xml.Form_Init"_s, {currentIdent(list())});
}

// Locking needs the same right as editing. The status is written through the list itself, so the
// row shows its new state after a redraw, without another read.
void joppd_e_obr0::lockForm()
{
    if (!exists() || !writable())
        return;
    if (!list().setValue(u"JOPPDZOBR_STA"_s, 1) || !list().update()) {
        // The error is read before cancelUpdate(), while it still belongs to the failed write.
        // Cancelling then drops the pending value, so the row does not keep a lock that was never
        // stored.
        common::reportRecordsetFailure(list().lastError(), u"Podatak se ne može spremiti."_s,
                                       u"Lock"_s, objectName());
        list().cancelUpdate();
    }
    grid()->refresh();
}

// Unlocking takes the administrator's right, so a user who may lock a form cannot necessarily open
// it again.
void joppd_e_obr0::unlockForm()
{
    if (!exists() || !common::sy_util::CheckAdminRight())
        return;
    if (!list().setValue(u"JOPPDZOBR_STA"_s, 0) || !list().update()) {
        common::reportRecordsetFailure(list().lastError(), u"Podatak se ne može spremiti."_s,
                                       u"Unlock"_s, objectName());
        list().cancelUpdate();
    }
    grid()->refresh();
}

void joppd_e_obr0::Obrazac_Refresh()
{
    refreshList();
}

void joppd_e_obr0::changeCode()
{
    joppd_e_obr92::Form_Init(list(), this);
    grid()->refresh();
}

QIcon joppd_e_obr0::sortMark(bool descending) const
{
    return pickers::sy_brsif::columnPicture(descending ? u"COLUP"_s : u"COLDOWN"_s);
}

// The edit and view keys of a page share one branch and differ by prefix: "view_stra" starts with
// "view" and calls editPageA(true), "edit_stra" calls editPageA(false). An unknown key falls
// through and does nothing.
void joppd_e_obr0::popupItem(const QString &key)
{
    if (key == u"add"_s)
        Obrazac_Add();
    else if (key == u"clone"_s)
        Obrazac_Clone(false);
    else if (key == u"clone_clear"_s)
        Obrazac_Clone(true);
    else if (key == u"edit_zag"_s || key == u"view_zag"_s)
        editHeader(key.startsWith(u"view"_s));
    else if (key == u"edit_stra"_s || key == u"view_stra"_s)
        editPageA(key.startsWith(u"view"_s));
    else if (key == u"edit_strb"_s || key == u"view_strb"_s)
        editPageB(key.startsWith(u"view"_s));
    else if (key == u"edit_strbpoz"_s)
        renumberPageB();
    else if (key == u"del"_s)
        deleteForm();
    else if (key == u"print"_s)
        printForm();
    else if (key == u"print_rek"_s)
        printSummary();
    else if (key == u"create_file"_s)
        createFile();
    else if (key == u"lock"_s)
        lockForm();
    else if (key == u"unlock"_s)
        unlockForm();
    else if (key == u"refresh"_s)
        Obrazac_Refresh();
}

} // namespace zorvu::joppd
