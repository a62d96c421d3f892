#pragma once

#include "datagrid.h"
#include "keyedtoolbar.h"
#include "recordeditor.h"
#include "workform.h"

#include <common/engine/gridfilter.h>
#include <common/engine/registerlist.h>

#include <core/engine/recordset.h>

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <memory>
#include <vector>

class QAction;
class QPushButton;
class QToolBar;

namespace zorvu::common {

class syLibClsPopUpMenu;

// An item of a register's pop-up menu; an item without key and caption is a separator.
struct RegisterPopupItem
{
    QString key{};
    QString caption{};
};

// The toolbar keys of a register, in toolbar order: "tbclose", "tbfilter_off", "tbprint",
// "tbfirst", "tbprevious", "tbnext", "tblast", "tbkey", "tbexport", "tbimport", "tbhelp".
// "tbinit" (reset to built-in contents) and "tbfilter" (a filter button that toggles the
// filter row as Shift+F7 does) are offered to the registers that have them.
QStringList defaultRegisterToolbar();
// The buttons a register's toolbar may carry, by key (a list window of its own takes its
// toolbar from them too).
std::span<const ToolButton> registerToolButtons();

// What a register's list form is, as data.
struct RegisterSpec
{
    QString name{}; // the form's name, the module of its error-log lines
    QString caption{};
    QString module{};        // module code of the rights checks; empty: the general rights only
    QString statement{};     // the list's SELECT, in key order
    bool opensAtEnd = false; // the form shows the list at its last row first
    QString table{};         // export name and import table; empty: no export or import
    QString importKey{};
    QString layoutKey{}; // key of the saved column layout (SFRM); empty: the built-in columns
    QList<DataGridColumn> columns{}; // empty: every field of the list
    int widthTwips = 11600;
    int heightTwips = 7000;
    QStringList toolbar = defaultRegisterToolbar();
    std::vector<RegisterPopupItem> popup{};
    bool shiftF7Filter = false;  // Shift+F7 shows and hides the filter row
    bool plainF7Filter = false;  // F7 does so too (with shiftF7Filter)
    bool redRowOnDelete = false; // the selected row turns red while the delete question is open
    bool cornerMarksAll = false; // a left click on the grid's top-left corner marks every row
    QString deleteQuestion = QStringLiteral("Jeste li sigurni da želite obrisati ovu stavku?");
    bool fullMainWindowHeight = false; // as tall as the main window, without the usual margin
    int helpContext = 0;               // the help topic of Shift+F1; 0: none
    FormPlacement placement = FormPlacement::CenterTop;
    // The list grows to the main window's height and the workstation's list width as it first
    // shows; a list of its own fixed size and place keeps them.
    bool fitsMainWindow = true;
    // How the filter row matches at opening (GridFilterMode): the workstation's choice unless
    // the register keeps its own.
    int filterMode = GridFilterMode::Workstation;
    // The filter button's drop-down of the two match modes ("SADRZI", "POCIMA"), with the
    // register's own texts; empty: the button has no drop-down.
    QStringList filterModeTexts{};
};

// The list form every register stands on: a toolbar, a grid over the caller's updatable list
// recordset and the buttons "&Dodaj [F9]", "&Ispravi [F4]" and "&Obriši [F8]" on the right.
// Keys are taken when released, whichever control has the focus: F9 or keypad plus adds,
// F4 edits, F8 deletes; Shift+F10 (and Esc, on its press) closes, Shift+F7 shows or hides the
// filter row where the register has it, Shift+F5 prints, Shift+F4 and Shift+F9 run the
// shifted edit and the copy. A double click edits, the right button opens the pop-up menu,
// a heading click sorts by its column (ascending, then descending), a filter box filters.
// Adding and editing go through the editor the register makes; deleting is done here.
class RegisterForm : public WorkForm
{
    Q_OBJECT

public:
    RegisterForm(const RegisterSpec &spec, core::Recordset &list, QWidget *parent = nullptr);
    ~RegisterForm() override;

    const RegisterSpec &registerSpec() const { return m_register; }
    core::Recordset &list() { return m_list; }
    DataGrid *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    syLibClsPopUpMenu *popupMenu() const { return m_popup; }
    // The toolbar button whose key is `key` (the filter button by its current key).
    QAction *toolAction(const QString &key) const;

    // How the filter row's texts match (GridFilterMode): contains, begins with, or the
    // workstation's option (the default).
    void setFilterMode(int mode) { m_filterMode = mode; }
    int filterMode() const { return m_filterMode; }

    // A further button of the right-hand column, below the ones already there, or at
    // `position` (0 = top) when one is given.
    QPushButton *addSideButton(const QString &name, const QString &caption, int position = -1);

    // The editor on the current row (Stavka_Add, Stavka_Edit) and the delete with its
    // question (Stavka_Del); the grid lands on the row saved.
    virtual void Stavka_Add();
    virtual void Stavka_Edit();
    virtual void Stavka_Del();
    // Re-reads the list, staying on the current row (found by AUTOID when the list has it).
    void refreshList();
    // Puts the list on the row with this AUTOID, or else on the bookmark.
    void positionOn(const QVariant &autoId, core::Recordset::Bookmark bookmark);

protected:
    // The register's editor, made for each add or edit; none leaves both doing nothing.
    virtual std::unique_ptr<RecordEditor> createEditor() { return nullptr; }
    // Hooks of the members; by default they do nothing.
    virtual void print() {}
    virtual void shiftEdit() {}
    virtual void copyRecord() {}
    // "Prom.ID", after the administrator lock passed.
    virtual void changeCode() {}
    // "Init", after the lock and the question: refills the register's table.
    virtual core::Status resetRegister() { return {}; }
    // A refusal of the delete of the current row, with its own message, after the right and
    // before the question; by default none.
    virtual bool deleteRefused() { return false; }
    // Deletes the current row after the question; false when it failed (reported).
    virtual bool deleteCurrentRow();
    // A pop-up item whose key the frame does not know.
    virtual void popupItem(const QString &key) { Q_UNUSED(key) }
    // A toolbar button whose key the frame does not know ("tbrefresh").
    virtual void toolbarItem(const QString &key) { Q_UNUSED(key) }
    // The toolbar's filter button is about to show (true) or hide the grid's filter row.
    virtual void filterRowShown(bool shown) { Q_UNUSED(shown) }
    virtual void exportList();
    virtual void importList();
    // The heading picture of the column the list is sorted by; by default the frame's own
    // arrows. A register with pictures of its own gives them here.
    virtual QIcon sortMark(bool descending) const;

    void onOk() override {}
    void onActivate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolBar();
    void buildFilterModeMenu();
    void chooseFilterMode(int mode);
    void toolbarClicked(const QString &key);
    void popupClicked(const QString &key);
    void sortByColumn(int column);
    void toggleFilterRow();
    void toggleKeyboardFilter();
    void resetFromToolbar();
    void runEditor(const std::function<int(RecordEditor &)> &open);
    void layOut();

    RegisterSpec m_register;
    core::Recordset &m_list;
    QToolBar *m_toolBar = nullptr;
    DataGrid *m_grid = nullptr;
    syLibClsPopUpMenu *m_popup = nullptr;
    QList<QWidget *> m_side; // the right-hand column, top to bottom
    bool m_keyboardFilter = false;
    int m_filterMode = GridFilterMode::Workstation;
    bool m_placed = false;
};

// A register's entry (Form_Init): the read right on the module, `ensureTables`, then the
// list opened updatable on the register's statement on the company database; the form (made
// from the list and `args`) runs modally and the list is closed with it. A list that cannot
// be read is logged and shown. The dialog's result, or -1 when it did not open.
template <typename Form, typename... Args>
int openRegisterForm(const RegisterSpec &spec, std::function<bool()> ensureTables, Args &&...args)
{
    core::Recordset list;
    FormGate gate{
        .module = spec.name, .accessModule = spec.module, .ensureTables = std::move(ensureTables)};
    gate.prepare = [&list, &spec] {
        return openRegisterList(list, spec.statement, spec.opensAtEnd);
    };
    return openModalForm<Form>(gate, list, std::forward<Args>(args)...);
}

} // namespace zorvu::common
