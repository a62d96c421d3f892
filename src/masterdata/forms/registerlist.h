#pragma once

#include <common/forms/registerform.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::masterdata {

struct CodeChangeMember;

// What one register's list is, as data: the list frame's row plus the register's editor,
// code change and reset.
struct ListMember
{
    common::RegisterSpec spec{};
    QStringList tableCodes{}; // made sure of in this order before the list opens
    bool busyCursor = false;
    std::function<std::unique_ptr<common::RecordEditor>(QWidget *parent)> editor{};
    const CodeChangeMember *codeChange = nullptr; // null: "Prom.ID" runs only the lock
    QString printCaption{}; // the print button's own caption; empty: the list frame's one
    // "Init": refills the table, showing and logging its own failures.
    std::function<bool(core::SyLibClsDataBase &db)> reset{};
};

// The list form of every register of this folder, set up from its member row.
class RegisterList : public common::RegisterForm
{
    Q_OBJECT

public:
    RegisterList(core::Recordset &list, const ListMember &member, QWidget *parent = nullptr);

    const ListMember &member() const { return m_member; }

protected:
    std::unique_ptr<common::RecordEditor> createEditor() override;
    void changeCode() override;
    core::Status resetRegister() override;

private:
    ListMember m_member;
};

// Makes sure of the member's tables on the company database, in order; false when one
// cannot be made (or no company database is open).
bool ensureMemberTables(const QStringList &tableCodes, bool busyCursor = false);

// The register's entry (Form_Init): the read right, the tables, the list, the form modally.
// The dialog's result, or -1 when it did not open.
template <typename Form = RegisterList> int openRegisterList(const ListMember &member)
{
    return common::openRegisterForm<Form>(
        member.spec, [&member] { return ensureMemberTables(member.tableCodes, member.busyCursor); },
        member);
}

// Opens a recordset of its own for an editor called without one (Stavka_BrSif_Add): the
// table made sure of (a failure there is left to the open), then `statement` updatable on the
// company database; a failure is logged and shown under the editor's name.
bool openOwnList(core::Recordset &list, const QString &tableCode, const QString &statement,
                 const QString &editorName);

// Stavka_BrSif_Add of an editor: its own list, then the editor in add mode. The dialog's
// result, or -1 when the list could not be read.
template <typename Editor, typename... Args>
int addOnOwnList(const QString &tableCode, const QString &statement, QWidget *parent = nullptr,
                 Args &&...args)
{
    core::Recordset list;
    Editor editor(parent, std::forward<Args>(args)...);
    if (!openOwnList(list, tableCode, statement, editor.objectName()))
        return -1;
    return editor.Stavka_Add(list);
}

// A list column: caption, field, width in twips, alignment and number format.
common::DataGridColumn listColumn(const QString &caption, const QString &field, int width = 1440,
                                  int alignment = common::GridAlignment::General,
                                  const QString &format = QString());

// The window an editor opened through an entry stands over: the one the call came from.
QWidget *callingWindow();

} // namespace zorvu::masterdata
