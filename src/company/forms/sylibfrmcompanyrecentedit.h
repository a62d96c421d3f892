#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

namespace zorvu::company {

// "Uredi": adds (edit false) or edits the current row of the choice dialog's list recordset.
// The inputs are bound to the list's TMP_RECENT_* fields; the save refuses a name another
// entry has.
class SyLibFrmCompanyRecentEdit : public common::WorkForm
{
    Q_OBJECT

public:
    SyLibFrmCompanyRecentEdit(core::Recordset &rs, bool edit, QWidget *parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    // The connection preview of the second tab, password masked.
    QString connectionPreview() const;
    void cmdURedu_Click();

protected:
    void onOk() override { cmdURedu_Click(); }
    void onActivate() override;

private:
    void loadInputs();
    [[nodiscard]] core::Status storeInputs();
    void providerChanged();

    core::Recordset &m_rs;
    bool m_edit;
    bool m_confirmed = false;
};

// The entry editor on the choice dialog's list recordset, shown modally: a new row
// (dwCompanyRecentAdd) or the current one (dwCompanyRecentEdit). True when the user confirmed
// and the row was stored; false when cancelled or when the dialog failed (logged and shown).
bool dwCompanyRecentAdd(core::Recordset &prsTMPRECENT, QWidget *parent = nullptr);
bool dwCompanyRecentEdit(core::Recordset &prsTMPRECENT, QWidget *parent = nullptr);

} // namespace zorvu::company
