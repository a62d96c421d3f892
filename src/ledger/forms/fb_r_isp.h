#pragma once

#include <ledger/engine/sliprenumbering.h>

#include <common/forms/workform.h>

class QListWidget;
class QToolBar;

namespace zorvu::ledger {

// "Obnavljanje...": gives one desk's receipts and payment slips from a date on new numbers in
// date order, each kind from its own start number, reporting its steps in a progress list.
class fb_r_isp : public common::WorkForm
{
    Q_OBJECT

public:
    explicit fb_r_isp(QWidget *parent = nullptr);

    // The administrator lock, the read right and the slip table, then the dialog modally.
    static void Form_Init(QWidget *parent = nullptr);

    // The checks, the question and the run ("&Izvedi obnovu").
    void cmdb_krit_ok_Click();
    bool running() const { return m_running; }

protected:
    void onCancel() override;
    void onActivate() override;

private:
    void ResetCriteria();
    RenumberCriteria shownCriteria();
    void renumberTicked(bool ticked);
    void RenumberSlips();

    QToolBar *m_toolBar = nullptr;
    QListWidget *m_lines = nullptr;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace zorvu::ledger
