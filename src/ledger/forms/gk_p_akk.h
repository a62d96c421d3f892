#pragma once

#include <ledger/engine/accountcard.h>

#include <common/forms/workform.h>

#include <QDate>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
class DateInput;
} // namespace zorvu::common

namespace zorvu::ledger {

class MinusInRed;

// "Analitička kartica konta": the criteria (year, account, analytic code, period), then the
// card in the grid with its running balance and the footers; "&Novi upit" goes back.
class gk_p_akk : public common::WorkForm
{
    Q_OBJECT

public:
    gk_p_akk(int buildAtOnce, const QString &account, const QString &code,
             QWidget *parent = nullptr);
    ~gk_p_akk() override;

    // The read right and the tables (FKON, PART, FANS, FPGP), then the form modally; with
    // `buildAtOnce` 1 the card is built when the form first shows.
    static void Form_Init(int buildAtOnce, const QString &account, const QString &code,
                          QWidget *parent = nullptr);

    void BuildCard();
    void NewQuery();
    // The column footers, lines joined by line breaks; empty before a build.
    QString footerText(const QString &field) const;
    core::Recordset &workSet() const { return *m_work; }

protected:
    void onOk() override {}
    void onActivate() override;
    void layOutFrames() override;

private:
    void toolbarClicked(const QString &key);
    void sortByColumn(int column);
    void yearChanged();
    void accountChanged();
    void analyticChanged();
    void analyticLeft();
    void pickAccount();
    void pickAnalytic();
    void openPrint();
    void setCriteriaEnabled(bool enabled);
    int chosenYear() const;
    QString chartTable() const;
    AccountCardCriteria criteria() const;

    int m_buildAtOnce = 0;
    bool m_activated = false;
    int m_analyticsKind = 0;
    core::Recordset *m_work = nullptr;
    MinusInRed *m_cells = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *m_band = nullptr;
    QComboBox *cbox_krit_god = nullptr;
    QLineEdit *tdbt_krit_kon = nullptr;
    QLineEdit *tdbt_krit_nkon = nullptr;
    QLineEdit *tdbt_krit_ans = nullptr;
    QLineEdit *tdbt_krit_nans = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QPushButton *cmdb_uredu = nullptr;
    common::DataGrid *TDBGrid1 = nullptr;
    QList<QLabel *> m_footers;
};

} // namespace zorvu::ledger
