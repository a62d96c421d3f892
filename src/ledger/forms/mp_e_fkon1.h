#pragma once

#include <common/forms/recordeditor.h>

namespace zorvu::ledger {

// The account editor: adds, changes or copies one account of the chart of accounts on the
// caller's list (the register's, or the picker's for the list code "FKON"). The currency and
// book fields follow their check boxes; the TIVALO tab shows for customer profile 26 only.
class mp_e_fkon1 : public common::RecordEditor
{
    Q_OBJECT

public:
    explicit mp_e_fkon1(QWidget *parent = nullptr);

protected:
    core::Validation validate() const override;
    void clearInputs() override;
    void loadInputs(const core::Recordset &list) override;
    void onOk() override;

private:
    void refreshCurrency();
    void refreshBook();
    void fillAnalytics();
    void checkCurrencyOnLeave();
};

} // namespace zorvu::ledger
