#pragma once

#include <partners/engine/openitemslist.h>

#include <report/forms/printwindow.h>

#include <QDate>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace zorvu::common {
class DateInput;
}

namespace zorvu::partners {

// "Otvorene stavke partnera - ispis": the open items of a range of partners on the accounts
// kept by partner, as of a day, with due and not-yet-due totals per account, partner and list;
// printed, saved as PDF ("IZV100364") and, with OptIspisCreateXls, copied as a workbook.
// While the list is built, Esc, "&Odustani" and the close box only ask it to stop after the
// current partner; the list totals are printed all the same.
class kd_i_osp : public report::PrintWindow
{
    Q_OBJECT

public:
    // The partner and account put into both inputs of their ranges (an empty partner: every
    // partner; an empty account: "1200"), the as-of date (empty: today), the mode (1 open,
    // 2 due items) and the item kind (1 every item, 2 invoices only).
    kd_i_osp(const QString &partner, const QString &account, const QDate &asOf, int mode, int kind,
             QWidget *parent = nullptr);

    // The read right and the tables (FKON, PART, FPGP of the working year and the year
    // before), then the form modally.
    static void Form_Init(const QString &partner = QString(), const QString &account = QString(),
                          const QDate &asOf = QDate(), int mode = 1, int kind = 1,
                          QWidget *parent = nullptr);

    // "&U redu": the checks, the selection and the list.
    void cmdb_uredu_Click();
    // Back to the criteria ("tboptions"), the document cleared.
    void ShowCriteria();
    void ExportPdf();
    // The copy of the list's workbook under a chosen name ("Izvoz(xls)").
    void SaveSpreadsheet();

    bool running() const { return m_running; }
    // The criteria as the controls hold them.
    OpenItemsListCriteria criteria() const;

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onCancel() override;
    void onActivate() override;
    void rebuildDocument() override;

private:
    bool SelectPartners();
    void BuildList();
    void setDocumentState(bool document);
    void rangeTypeChanged(QComboBox *type, QLineEdit *from, QLineEdit *to);
    void openDueChanged();
    void periodTicked();
    void kindTicked();
    void groupTicked();
    void vatTicked();

    OpenItemsListCriteria m_selected;
    OpenItemsListSelection m_selection;
    bool m_activated = false;
    bool m_running = false;
    bool m_stop = false;
    QAction *m_pdf = nullptr;
    QAction *m_xls = nullptr;
    QComboBox *cbox_par_tip = nullptr;
    QLineEdit *tdbt_krit_par_od = nullptr;
    QLineEdit *tdbt_krit_par_do = nullptr;
    QComboBox *cbox_kon_tip = nullptr;
    QLineEdit *tdbt_krit_kon_od = nullptr;
    QLineEdit *tdbt_krit_kon_do = nullptr;
    common::DateInput *tdbd_krit_dan = nullptr;
    QComboBox *cbox_krit_otvdos = nullptr;
    common::DateInput *tdbd_krit_dval = nullptr;
    QComboBox *cbox_krit_starac = nullptr;
    QComboBox *cbox_krit_valuta = nullptr;
    QCheckBox *chkb_krit_part_vrn = nullptr;
    QComboBox *cbox_krit_part_vrn = nullptr;
    QCheckBox *chkb_krit_part_gru = nullptr;
    QComboBox *cbox_krit_part_gru = nullptr;
    QCheckBox *chkb_krit_isprac = nullptr;
    QComboBox *cbox_krit_isprac = nullptr;
    QCheckBox *chkb_krit_par_ns = nullptr;
    QComboBox *cbox_krit_ispis_usmjerenje = nullptr;
    QCheckBox *chkb_krit_datrac = nullptr;
    common::DateInput *tdbd_krit_datrac_od = nullptr;
    common::DateInput *tdbd_krit_datrac_do = nullptr;
    QComboBox *cbox_sort_vsp = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *label_progressbar = nullptr;
};

} // namespace zorvu::partners
