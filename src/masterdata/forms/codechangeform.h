#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

namespace zorvu::masterdata {

struct CodeChangeMember;

// The code-change dialog of a register (mp_e_rel92, mp_e_vps92): renames the list's current
// code, or a code typed over it, in the working year's documents and in the register. It
// stays open for the next pair of codes until closed.
class CodeChangeForm : public common::WorkForm
{
    Q_OBJECT

public:
    CodeChangeForm(const CodeChangeMember &member, core::Recordset &list,
                   QWidget *parent = nullptr);

    // Opens the dialog for an administrator with the read right once the member's tables are
    // made sure of. The dialog's result, or -1 when it did not open.
    static int Form_Init(const CodeChangeMember &member, core::Recordset &list,
                         QWidget *parent = nullptr);

protected:
    void onOk() override;
    void onActivate() override;

private:
    void finish();
    void positionOnCode(const QString &code, int fallback);

    const CodeChangeMember &m_member;
    QPointer<core::Recordset> m_list;
    bool m_busy = false;
};

} // namespace zorvu::masterdata
