#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::ledger {

// The cash-desk editor (DFBL): code, name, currency, account and the paper format of the
// printed slips. A new desk proposes the currency of the installation country and year.
class mp_e_fbl1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_fbl1(QWidget *parent = nullptr);

    // Called by the code-list picker's add for "DFBL": the editor on a list of its own.
    static int Stavka_BrSif_Add(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void onOk() override;
};

} // namespace zorvu::ledger
