#pragma once

#include "cashdeskprintwindow.h"

#include <ledger/engine/cashdeskprints.h>

class QComboBox;
class QLineEdit;

namespace zorvu::common {
class NumberInput;
}

namespace zorvu::ledger {

// "Uplatnice/Isplatnice - ispis": the slips of one kind and desk in a number range, each a
// signed paper with the amount in figures and words, two to an A4 page or one, as the desk's
// slip format says. With options -1 the criteria come first and the slips go to the preview;
// any other options value prints them at once, without preview, on the first activation only.
class fb_i_isp : public CashDeskPrintWindow
{
    Q_OBJECT

public:
    fb_i_isp(int options, int kind, const QString &desk, int first, int last,
             QWidget *parent = nullptr);

    // The read right and the tables (DFBL, PFBL<yyyy>), then the window modally.
    static void Form_Init(int options, int kind, const QString &desk, int first, int last,
                          QWidget *parent = nullptr);

    // "&U redu": the preview, then the slips and the document.
    void cmdb_uredu_Click();
    void RunPrint();
    const SlipDesk &desk() const { return m_desk; }
    // How many documents were sent straight to the printer.
    int directPrints() const { return m_directPrints; }

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    // Back from another window of the program: the criteria again with options -1; a slip
    // printed straight away is not printed again.
    void onReturn() override { onActivate(); }
    void rebuildDocument() override { RunPrint(); }

private:
    void deskChanged();
    std::vector<CashSlip> openSlips();

    int m_options = -1;
    bool m_printedDirect = false;
    int m_directPrints = 0;
    SlipDesk m_desk;
    QComboBox *cbox_krit_ui = nullptr;
    QLineEdit *tdbt_krit_fbl = nullptr;
    common::NumberInput *tdbn_krit_rbr_od = nullptr;
    common::NumberInput *tdbn_krit_rbr_do = nullptr;
};

} // namespace zorvu::ledger
