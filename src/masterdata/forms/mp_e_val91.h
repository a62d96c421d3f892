#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

#include <QPointer>

namespace zorvu::masterdata {

// The rate-list download: one date, then the national bank's euro rate list for it written
// into the currencies (DVAL). The callers re-read their currency list when it closes.
class mp_e_val91 : public common::WorkForm
{
    Q_OBJECT

public:
    mp_e_val91(int caller, core::Recordset *callerList, QWidget *parent = nullptr);

    // The entry: makes sure of DVAL, then the dialog modally. The dialog's result, or -1
    // when it did not open.
    static int Form_Init(int caller, core::Recordset *callerList, QWidget *parent = nullptr);

protected:
    void onOk() override;
    void onActivate() override;

private:
    int m_caller = 0;                       // kept for the callers; not read
    QPointer<core::Recordset> m_callerList; // held, not used for the update
};

} // namespace zorvu::masterdata
