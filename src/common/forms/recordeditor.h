#pragma once

#include "formlayout.h"
#include "workform.h"

#include <core/engine/fieldproblem.h>
#include <core/engine/recordset.h>
#include <core/engine/result.h>

#include <QPointer>
#include <QString>
#include <QVariant>

namespace zorvu::common {

// What a register editor does: add a row, change the current one, the shifted change some
// lists offer, or add a copy of the current row.
enum class EditorMode { Edit = 1, Add = 2, ShiftEdit, Copy };

// A register editor as data: its form, layout and the rules of its save.
struct RecordEditorSpec
{
    QString name{}; // the form's name; its caption comes with the mode
    int widthTwips = 11600;
    int heightTwips = 8200;
    // The inputs; the one bound to `keyField` is the key input. Buttons named `cmdb_uredu`
    // and `cmdb_odustani` save and close.
    FormLayout layout{};
    QString module{}; // module code of the write right
    QString table{};  // the register's table; empty: no duplicate look-up
    QString keyField{};
    int keyWidth = 0; // characters of a text key; 0 for a number key
    QString duplicateMessage{};
    bool keepKeyOnDuplicate = false;
    bool keyEditable = false; // the key input stays enabled when a row is changed
    QString userField{};      // written with the logged-in user's login on every save
    QString stampField{};     // written with the moment of the save, yyyyMMddHHmmss
    // The row and what storeRelated() writes go in one transaction: a failure undoes both.
    bool oneTransaction = false;
    QString addCaption = QStringLiteral("Dodavanje...");
    QString editCaption = QStringLiteral("Ispravak...");
};

// The base of every register editor: opens on the caller's list recordset, adds to it or
// changes its current row, and on a successful save closes with the row stored, which stays
// the list's current row. Save (Pohrani), in this order: the write right, the member's
// validator, in add and copy mode the look-up of the key in the table, the new row with every
// field at its empty value, the bound inputs, the user field, the update. A changed row is
// written only when it still holds what the editor loaded, so a change another workstation
// made in between is never overwritten. A failure keeps the editor open with what was typed.
class RecordEditor : public WorkForm
{
    Q_OBJECT

public:
    explicit RecordEditor(const RecordEditorSpec &spec, QWidget *parent = nullptr);
    ~RecordEditor() override;

    // Each shows the editor modally and gives QDialog::Accepted when a row was saved. The
    // entries on the current row return Rejected at once, showing nothing, when the list has
    // no current row.
    int Stavka_Add(core::Recordset &list);
    int Stavka_Edit(core::Recordset &list);
    int Stavka_ShiftEdit(core::Recordset &list);
    int Stavka_Copy(core::Recordset &list);

    // The save; true when the row was stored and the editor closed.
    bool Pohrani();

    EditorMode mode() const { return m_mode; }
    const RecordEditorSpec &editorSpec() const { return m_editor; }
    QWidget *keyInput() const { return m_keyInput; }
    // The row the last save stored: its AUTOID (null when the list has none) and bookmark.
    QVariant savedAutoId() const { return m_savedAutoId; }
    core::Recordset::Bookmark savedBookmark() const { return m_savedBookmark; }

protected:
    // The record's checks on the inputs; the first problem names its field.
    virtual core::Validation validate() const { return std::nullopt; }
    // Empties the inputs before each opening; members add their defaults.
    virtual void clearInputs() { binder().clear(); }
    // Fills the inputs from the list's current row.
    virtual void loadInputs(const core::Recordset &list) { binder().load(list); }
    // Fields no input is bound to (a kind the caller gave, a chosen item's number), set in the
    // row after the bound inputs and before its update.
    virtual core::Status storeUnbound(core::Recordset &list)
    {
        Q_UNUSED(list)
        return {};
    }
    // Rows the register keeps in step with the one just stored (its companions); runs after
    // the row's update, inside the save's transaction when the editor saves in one.
    virtual core::Status storeRelated(core::Recordset &list)
    {
        Q_UNUSED(list)
        return {};
    }

    void onOk() override { Pohrani(); }
    void onActivate() override;
    // Fields of the edited row that another procedure has just stored: the save takes them as
    // the row as read, so its conflict check does not refuse the editor's own change.
    void acceptStoredValues(const QHash<QString, QVariant> &values);

private:
    int open(core::Recordset &list, EditorMode mode);
    bool keyIsTaken();
    void restoreList(core::Recordset &list, const QVariant &autoId);

    RecordEditorSpec m_editor;
    QPointer<core::Recordset> m_list;
    QPointer<QWidget> m_keyInput;
    EditorMode m_mode = EditorMode::Add;
    QVariant m_savedAutoId;
    core::Recordset::Bookmark m_savedBookmark = 0;
    core::RowSnapshot m_loaded; // the row as the editor loaded it
};

} // namespace zorvu::common
