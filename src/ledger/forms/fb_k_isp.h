#pragma once

#include <common/forms/workform.h>

#include <ledger/engine/cashdeskposting.h>

class QListWidget;
class QToolBar;

namespace zorvu::ledger {

// "Knjiženje...": posts the receipts and payment slips of a cash desk and a range of days to
// the ledger, one document a day, reporting its steps in a progress list. One run per opening.
class fb_k_isp : public common::WorkForm
{
    Q_OBJECT

public:
    explicit fb_k_isp(QWidget *parent = nullptr);

    // The read right, the tables of the posting, then the dialog modally.
    static void Form_Init(QWidget *parent = nullptr);

    // The checks, the question, the selection and the posting ("&Izvedi knjiženje").
    void cmdb_krit_ok_Click();
    bool running() const { return m_running; }
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void onCancel() override;
    void onActivate() override;

private:
    void ResetCriteria();
    void pickDesk();
    void deskLeft();
    CashDeskPostingRequest criteria() const;
    void runPosting(core::SyLibClsDataBase &db, const CashDeskPostingSettings &settings,
                    const CashDeskPostingRequest &request);

    QToolBar *m_toolBar = nullptr;
    QListWidget *m_lines = nullptr;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace zorvu::ledger
