#pragma once

#include <ledger/engine/accountcard.h>

#include <report/forms/printwindow.h>

class QAction;
class QComboBox;
class QLineEdit;

namespace zorvu::common {
class DateInput;
}

namespace zorvu::ledger {

// "Analitička kartica konta - ispis": the card's criteria (year, account, one code or "Sve",
// period with the month entries, home or foreign amounts), then the printed card in the
// preview, exported as "IZV100262", and with OptIspisCreateXls its workbook copy.
class gk_i_akk : public report::PrintWindow
{
    Q_OBJECT

public:
    gk_i_akk(const QString &year, const QString &account, const QString &code, const QDate &from,
             const QDate &to, QWidget *parent = nullptr);

    // The read right and the tables (FKON, PART, FANS, FPGP), then the form modally; a
    // missing year is the working year, missing dates the business year's.
    static void Form_Init(const QString &year = QString(), const QString &account = QString(),
                          const QString &code = QString(), const QDate &from = QDate(),
                          const QDate &to = QDate(), QWidget *parent = nullptr);

    // The checks, then the document ("&U redu").
    void cmdb_uredu_Click();
    void RunPrint();
    // The PDF by OptIspisExportPdf, and the workbook copy ("Izvoz(xls)").
    void exportPdf();
    void copyWorkbook();

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { RunPrint(); }

private:
    void setReady(bool ready);
    void yearChanged();
    void periodKindChanged(int index);
    void accountChanged();
    void analyticChanged();
    void analyticKindChanged();
    void fillPeriodKinds();
    int chosenYear() const;
    AccountCardCriteria criteria() const;

    int m_analyticsKind = 0;
    QString m_accountName;
    CardAnalytic m_analytic;
    AccountCardCriteria m_selected;
    QAction *m_pdf = nullptr;
    QAction *m_xls = nullptr;
    QComboBox *cbox_krit_god = nullptr;
    QLineEdit *tdbt_krit_kon = nullptr;
    QComboBox *cbox_ans_tip = nullptr;
    QLineEdit *tdbt_krit_ans = nullptr;
    QComboBox *cbox_raz_tip = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QComboBox *cbox_krit_valuta = nullptr;
};

} // namespace zorvu::ledger
