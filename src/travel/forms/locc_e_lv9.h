#pragma once

#include <common/forms/workform.h>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::travel {

// "Napomena": the note of the current locco drive (80 characters); a failed write keeps the
// dialog open with the text.
class locc_e_lv9 : public common::WorkForm
{
    Q_OBJECT

public:
    locc_e_lv9(core::Recordset &prsLOCC, QWidget *parent = nullptr);

    // The dialog modally on the list's current drive.
    static int Isprava_Shift_Edit(core::Recordset &prsLOCC, QWidget *parent = nullptr);

protected:
    void onOk() override;

private:
    core::Recordset &m_drives;
};

} // namespace zorvu::travel
