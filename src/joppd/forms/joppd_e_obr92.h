#pragma once

#include <common/forms/workform.h>

#include <core/engine/recordset.h>

namespace zorvu::joppd {

// The administrator's identifier change of the register's current form: a new report date,
// and with it a new label and identifier carried into the page B rows and the calculation
// links. A refused or failed change keeps the dialog open.
class joppd_e_obr92 : public common::WorkForm
{
    Q_OBJECT

public:
    joppd_e_obr92(core::Recordset &forms, QWidget *parent = nullptr);

    // The administrator right, the read right and the tables, then the dialog modally.
    static int Form_Init(core::Recordset &forms, QWidget *parent = nullptr);

    bool Pohrani();

protected:
    void onOk() override { Pohrani(); }

private:
    void showProgress(bool shown);

    core::Recordset &m_forms;
    QString m_ident;
};

} // namespace zorvu::joppd
