#pragma once

#include "registerlist.h"

namespace zorvu::masterdata {

// The currency list: the register frame with the rate-list download, the date of the rate
// list in the grid's caption and the column-layout editor on Shift+F12.
class mp_e_val0 : public RegisterList
{
    Q_OBJECT

public:
    mp_e_val0(core::Recordset &list, const ListMember &member, QWidget *parent = nullptr);

    // The download dialog, then the list read again from its first row.
    void downloadRates();

protected:
    void popupItem(const QString &key) override;

private:
    void showRateListDate();
};

} // namespace zorvu::masterdata
