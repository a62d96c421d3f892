#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

namespace zorvu::joppd {

// Page A of the register's current form: its 42 totals, corrected by hand or viewed. Box V.1
// follows V.1.1 + V.1.2 on every change. A failed save keeps the editor open with the values.
class joppd_e_obr1_stra : public common::WorkForm
{
    Q_OBJECT

public:
    enum class Mode { Edit, View, ShiftEdit };

    joppd_e_obr1_stra(core::Recordset &forms, Mode mode, QWidget *parent = nullptr);

    // Each shows the editor modally on the list's current row; nothing without a row. The
    // shifted edit is the edit: no box of page A is opened beyond the others.
    static int Obrazac_Edit(core::Recordset &forms, QWidget *parent = nullptr);
    static int Obrazac_View(core::Recordset &forms, QWidget *parent = nullptr);
    static int Obrazac_Shift_Edit(core::Recordset &forms, QWidget *parent = nullptr);

    bool Pohrani();

protected:
    void onOk() override { Pohrani(); }
    void onActivate() override;

private:
    void sumTotal();
    void Obrazac_Clear();

    core::Recordset &m_forms;
    core::RowSnapshot m_loaded; // the form row as loaded
    Mode m_mode;
    bool m_activated = false;
};

} // namespace zorvu::joppd
