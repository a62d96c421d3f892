#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::ledger {

// The editor of a kind of receipt or payment (DVUI): code, description and the counter account
// the slip editor proposes for it.
class mp_e_vui1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_vui1(QWidget *parent = nullptr);

    // The code-list picker's add and edit for "DVUI": on a list of the editor's own, and on
    // the picker's list.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);
    static int Stavka_BrSif_Edit(core::Recordset &list, QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void onOk() override;
};

} // namespace zorvu::ledger
