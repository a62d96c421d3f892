#pragma once

#include <common/forms/workform.h>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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
}

namespace zorvu::partners {

// "Otvorene stavke partnera": the open items of one partner on one account as of a day, open or
// due, every item or invoices only, with the totals and the balance in the footers; "&Novi
// upit" goes back to the criteria. Prints through the open-items print (`kd_i_osp`) and exports
// the items ("OTVORENESTAVKEPARTNERA").
class kd_p_osp : public common::WorkForm
{
    Q_OBJECT

public:
    kd_p_osp(int mode, const QString &partner, const QString &account, QWidget *parent = nullptr);
    ~kd_p_osp() override;

    // The read right and the tables (FKON, PART, FPGP of the working year and the year before),
    // then the form modally; with `mode` 1 the items show at the first activation.
    static void Form_Init(int mode, const QString &partner, const QString &account,
                          QWidget *parent = nullptr);

    // "&Prikaži": the checks, then the items, the footers and the result state.
    void ShowItems();
    // "&Novi upit": the criteria open again, the footers emptied.
    void NewQuery();
    void PrintItems();

    QString footerText(const QString &field) const;
    core::Recordset *items() const { return m_items.get(); }

protected:
    void onOk() override {}
    void onActivate() override;
    void layOutFrames() override;

private:
    void toolbarClicked(const QString &key);
    void partnerChanged();
    void accountChanged();
    void setCriteriaEnabled(bool enabled);

    int m_mode = 0;
    bool m_activated = false;
    std::unique_ptr<core::Recordset> m_items;
    ledger::MinusInRed *m_cells = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *Frame_Krit = nullptr;
    QLineEdit *tdbt_krit_par = nullptr;
    QLineEdit *tdbt_krit_npar = nullptr;
    QLineEdit *tdbt_krit_kon = nullptr;
    QLineEdit *tdbt_krit_nkon = nullptr;
    common::DateInput *tdbd_krit_dan = nullptr;
    QRadioButton *optb_krit_otv = nullptr;
    QRadioButton *optb_krit_dos = nullptr;
    QRadioButton *optb_krit_sta = nullptr;
    QRadioButton *optb_krit_rac = nullptr;
    QPushButton *cmdb_uredu = nullptr;
    common::DataGrid *TDBGrid1 = nullptr;
    QList<QLabel *> m_footers;
};

} // namespace zorvu::partners
