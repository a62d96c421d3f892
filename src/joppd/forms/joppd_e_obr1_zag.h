#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

namespace zorvu::joppd {

// The header editor of the register's current form: submitter, submitter code, payer, the
// two counts, the calculation link and the note. The submitter code rules the payer box
// (codes "6" to "13" tick it); the box is never ticked by hand. A refused or failed save
// keeps the editor open with what was typed.
class joppd_e_obr1_zag : public common::WorkForm
{
    Q_OBJECT

public:
    joppd_e_obr1_zag(core::Recordset &forms, bool edit, QWidget *parent = nullptr);

    // Each shows the editor modally on the list's current row; nothing without a row.
    static int Obrazac_Edit(core::Recordset &forms, QWidget *parent = nullptr);
    static int Obrazac_View(core::Recordset &forms, QWidget *parent = nullptr);

    bool Pohrani();

protected:
    void onOk() override { Pohrani(); }
    void onActivate() override;

private:
    void submitterCodeChanged();
    void payerBoxChanged();
    void pickSubmitterCode();

    core::Recordset &m_forms;
    core::RowSnapshot m_loaded; // the form row as loaded
    bool m_edit;
};

} // namespace zorvu::joppd
