#pragma once

#include <partners/engine/analyticcard.h>

#include <common/forms/workform.h>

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
}

namespace zorvu::partners {

// "Analitička kartica partnera - pregled": the criteria (year, partner, account, period), then
// every ledger line of the partner on the account in the grid with the debit and credit totals
// and their balance in the footers; "&Novi upit" goes back to the criteria. Prints the card
// (`kd_i_akp`) and exports its lines ("KARTICAPARTNERA").
class kd_p_akp : public common::WorkForm
{
    Q_OBJECT

public:
    kd_p_akp(int mode, const QString &partner, const QString &account, QWidget *parent = nullptr);
    ~kd_p_akp() override;

    // The read right and the tables (FKON, PART, FPGP of the working year), then the form
    // modally; with `mode` 1 the card is shown as soon as the form first shows.
    static void Form_Init(int mode, const QString &partner, const QString &account,
                          QWidget *parent = nullptr);

    // "&Prikaži": the checks, then the lines, the footers and the card state.
    void ShowCard();
    // "&Novi upit": the criteria open again, the footers emptied.
    void NewQuery();
    // Shift+F5, "Ispis": the print with the criteria as they stand.
    void PrintCard();
    void ExportCard();

    // A column's footer, its lines joined by line breaks.
    QString footerText(const QString &field) const;
    core::Recordset &workSet() const { return *m_work; }

protected:
    void onOk() override {}
    void onActivate() override;
    void layOutFrames() override;

private:
    void toolbarClicked(const QString &key);
    void yearChanged();
    void partnerChanged();
    void accountChanged();
    void setCriteriaEnabled(bool enabled);
    int chosenYear() const;
    PartnerCardQuery query() const;

    int m_mode = 0;
    bool m_activated = false;
    core::Recordset *m_work = nullptr;
    ledger::MinusInRed *m_cells = nullptr;
    QToolBar *m_toolBar = nullptr;
    QWidget *frame_krit = nullptr;
    QComboBox *cbox_krit_god = nullptr;
    QLineEdit *tdbt_krit_par = nullptr;
    QLineEdit *tdbt_krit_npar = nullptr;
    QLineEdit *tdbt_krit_kon = nullptr;
    QLineEdit *tdbt_krit_nkon = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QPushButton *cmdb_uredu = nullptr;
    common::DataGrid *TDBGrid1 = nullptr;
    QList<QLabel *> m_footers;
};

} // namespace zorvu::partners
