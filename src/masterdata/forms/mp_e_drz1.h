#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::masterdata {

// The editor of a country (DZEM): codes, name, the per-diem currency and amount, the home
// and EU boxes.
class mp_e_drz1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_drz1(QWidget *parent = nullptr);

    // Called by the code-list picker: the editor on a list of its own, in add mode.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void loadInputs(const core::Recordset &list) override;
};

} // namespace zorvu::masterdata
