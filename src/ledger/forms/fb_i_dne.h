#pragma once

#include "cashdeskprintwindow.h"

#include <ledger/engine/cashdeskprints.h>

class QComboBox;
class QLineEdit;

namespace zorvu::common {
class DateInput;
}

namespace zorvu::ledger {

// "Blagajnički dnevnik": one desk's slips of a period with month headings and totals when
// the period spans months, and the closing block of balances; exported as "IZV100662", and
// with OptIspisCreateXls its workbook copy "BlagajnickiDnevnik".
class fb_i_dne : public CashDeskPrintWindow
{
    Q_OBJECT

public:
    explicit fb_i_dne(QWidget *parent = nullptr);

    // The read right and the tables (DFBL, PFBL<yyyy>), then the window modally.
    static void Form_Init(QWidget *parent = nullptr);

    // "&U redu": the checks, then the document.
    void cmdb_uredu_Click();
    void RunPrint();

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    // Back from another window of the program: the criteria again.
    void onReturn() override { onActivate(); }
    void rebuildDocument() override { RunPrint(); }
    void copyWorkbook() override;

private:
    void setReady(bool ready);
    void periodChanged(int index);
    int year() const;

    JournalCriteria m_selected;
    QLineEdit *tdbt_krit_fbl = nullptr;
    QComboBox *cbox_tip_raz = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
};

} // namespace zorvu::ledger
