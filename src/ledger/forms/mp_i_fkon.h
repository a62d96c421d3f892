#pragma once

#include <ledger/engine/chartofaccounts.h>

#include <report/forms/printwindow.h>

#include <core/engine/recordset.h>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zorvu::ledger {

// "Kontni plan - ispis": the range of account numbers ("Sve" or "Od/Do") and the two options,
// then the chart by class in the preview, saved as "IZV100162".
class mp_i_fkon : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit mp_i_fkon(QWidget *parent = nullptr);

    // The read right and the chart's table, then the form modally.
    static int Form_Init(QWidget *parent = nullptr);

    // The selection and the document ("&U redu").
    void cmdb_uredu_Click();
    void BuildDocument();
    ChartPrintCriteria criteria() const;

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { BuildDocument(); }

private:
    core::Recordset m_rows;
    ChartPrintCriteria m_selected;
    QComboBox *cbox_fkon_tip = nullptr;
    QLineEdit *tdbt_krit_fkon_od = nullptr;
    QLineEdit *tdbt_krit_fkon_do = nullptr;
    QCheckBox *chkb_krit_krnns = nullptr;
    QCheckBox *chkb_krit_ink = nullptr;
};

} // namespace zorvu::ledger
