#pragma once

#include <masterdata/forms/registerlist.h>

class QLineEdit;

namespace zorvu::core {
class EntryRegistry;
}

namespace zorvu::common {
class WorkForm;
}

namespace zorvu::ledger {

// The cash-desk list "Financijske blagajne" (DFBL): the register frame with the "Status"
// column, the filter row on F7 and the column-layout editor on Shift+F12. A desk is deleted
// whatever refers to it: its slips keep their code.
class mp_e_fbl0 : public masterdata::RegisterList
{
    Q_OBJECT

public:
    mp_e_fbl0(core::Recordset &list, const masterdata::ListMember &member,
              QWidget *parent = nullptr);

    static masterdata::ListMember member();
    static int Form_Init();
};

// The list of kinds of receipt and payment (DVUI), the cash-desk list's pattern with the
// full toolbar; a kind that a slip of the working year uses is not deleted.
class mp_e_vui0 : public mp_e_fbl0
{
    Q_OBJECT

public:
    using mp_e_fbl0::mp_e_fbl0;

    static masterdata::ListMember member();
    static int Form_Init();

protected:
    bool deleteRefused() override;
};

// An account input of the cash-desk editors: the chart of the business year's picker on its
// drop-down request, and on Enter in the empty input when `enterWhenEmpty` (else Enter moves
// on).
void attachAccountPicker(common::WorkForm &form, QLineEdit *input, bool enterWhenEmpty = false);

// The entries of both lists and the code-list picker's call-backs into their editors.
void registerCashDeskEntries(core::EntryRegistry &entries);

} // namespace zorvu::ledger
