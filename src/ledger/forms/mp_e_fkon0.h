#pragma once

#include <masterdata/forms/registerlist.h>

class QProgressBar;

namespace zorvu::ledger {

// The chart of accounts: the register frame over FKON and its suffix, with the balances of
// the working year ("Stanje"), the delete guard of accounts with turnover, the account card,
// the print, the published-chart import, the account-number change and the refill from the
// init file. Synthetic accounts are drawn bold and larger; the grid's caption counts the rows.
class mp_e_fkon0 : public masterdata::RegisterList
{
    Q_OBJECT

public:
    mp_e_fkon0(core::Recordset &list, const masterdata::ListMember &member,
               QWidget *parent = nullptr);
    ~mp_e_fkon0() override;

    // The read right, the tables, the list, the form modally.
    static int Form_Init();
    // The list's member row: columns, toolbar, pop-up and tables of the open company.
    static masterdata::ListMember member();

    // "Stanje": the turnover and balances of the working year, after the question.
    void computeBalances();
    void showAccountCard();
    void importPublishedChart();
    void addCopy();

protected:
    bool deleteRefused() override;
    void changeCode() override;
    void print() override;
    void copyRecord() override;
    void popupItem(const QString &key) override;
    void toolbarItem(const QString &key) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateCount();
    // Shows the analytics kinds by their names in the "Analitika" column.
    void showAnalyticsKinds();

    QProgressBar *m_progress = nullptr;
    std::unique_ptr<common::DataGridDisplayRules> m_rules;
};

} // namespace zorvu::ledger
