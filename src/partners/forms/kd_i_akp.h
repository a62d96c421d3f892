#pragma once

#include <partners/engine/analyticcard.h>

#include <report/forms/printwindow.h>

#include <QDate>

class QComboBox;
class QLineEdit;

namespace zorvu::common {
class DateInput;
}

namespace zorvu::partners {

// The card's code pickers: the partner pick list (adding and editing allowed) and the accounts
// kept by partner in the chart of `year`; each opens only while its input is enabled.
void pickCardPartner(QLineEdit *input);
void pickCardAccount(QLineEdit *input, const QString &year, bool addEdit);
// The chart of accounts of `year` ("FKON" and the year's suffix).
QString cardChartTable(const QString &year);

// "Analitička kartica partnera - ispis": the card of one partner for a period of one business
// year, on one account or on every account ("Sve"), in home or foreign amounts or both; shown
// in the preview, printed and saved as PDF ("IZV100361"). Esc or closing the window while the
// card is built stops it after the current line and then closes the window.
class kd_i_akp : public report::PrintWindow
{
    Q_OBJECT

public:
    // The year, partner and account from the card screen (an empty account: "1200") and the
    // period (a date not given: the business year's first or last day).
    kd_i_akp(const QString &year, const QString &partner, const QString &account, const QDate &from,
             const QDate &to, QWidget *parent = nullptr);

    // The read right and the tables (FKON, PART, FANA, FANS, FPGP of the working year and the
    // year before), then the form modally.
    static void Form_Init(const QString &year = QString(), const QString &partner = QString(),
                          const QString &account = QString(), const QDate &from = QDate(),
                          const QDate &to = QDate(), QWidget *parent = nullptr);

    // "&U redu": the checks, then the card in the preview.
    void cmdb_uredu_Click();
    // Back to the criteria ("Opcije"), the document cleared.
    void ShowCriteria();

    bool building() const { return m_building; }
    // The criteria as the controls hold them.
    PartnerCardCriteria criteria() const;

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onCancel() override;
    void onActivate() override;
    void rebuildDocument() override;

private:
    void BuildDocument();
    void setDocumentState(bool document);
    void yearChanged();
    void periodKindChanged(int index);
    void accountKindChanged();
    void fillPeriodKinds();
    int chosenYear() const;

    PartnerCardCriteria m_selected;
    bool m_building = false;
    bool m_stop = false;
    bool m_closeWhenBuilt = false;
    QComboBox *cbox_krit_god = nullptr;
    QLineEdit *tdbt_krit_par = nullptr;
    QComboBox *cbox_kon_tip = nullptr;
    QLineEdit *tdbt_krit_kon = nullptr;
    QComboBox *cbox_raz_tip = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QComboBox *cbox_krit_valuta = nullptr;
};

} // namespace zorvu::partners
