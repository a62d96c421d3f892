#pragma once

#include <partners/engine/partnerlistprint.h>

#include <report/forms/printwindow.h>

#include <core/engine/recordset.h>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zorvu::partners {

// "Partneri - ispis": the criteria of the partner list (codes, group, kind, VAT status, three
// switches, sort and layout), then the list in the preview ("IZV100163"); with the workbook
// option every printed partner is also a row of the work file that "Izvoz(xls)" copies.
class mp_i_par : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit mp_i_par(QWidget *parent = nullptr);

    // The read right and PART, then the form modally.
    static int Form_Init(QWidget *parent = nullptr);

    // The checks, the selection and the document ("&U redu").
    void cmdb_uredu_Click();
    void PrintList();
    // The PDF by the workstation's route; the workbook copy under a chosen name.
    void ExportPdf();
    void SaveListAsExcel();
    // Criteria mode: the panel, the preview cleared and hidden, the output buttons disabled.
    void ShowCriteria();
    PartnerListCriteria criteria() const;

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void onReturn() override;
    void rebuildDocument() override { PrintList(); }

private:
    void setListState(bool finished);

    core::Recordset m_rows;
    PartnerListCriteria m_selected;
    QAction *tbxls = nullptr;
    QComboBox *cbox_par_tip = nullptr;
    QLineEdit *tdbt_krit_par_od = nullptr;
    QLineEdit *tdbt_krit_par_do = nullptr;
    QComboBox *cbox_gru_tip = nullptr;
    QComboBox *cbox_krit_gru = nullptr;
    QComboBox *cbox_vrs_tip = nullptr;
    QComboBox *cbox_krit_vrs = nullptr;
    QComboBox *cbox_vrn_tip = nullptr;
    QComboBox *cbox_krit_vrn = nullptr;
    QCheckBox *chkb_krit_akt = nullptr;
    QCheckBox *chkb_krit_web = nullptr;
    QCheckBox *chkb_krit_eracun = nullptr;
    QComboBox *cbox_krit_sort = nullptr;
    QComboBox *cbox_krit_ispis = nullptr;
};

} // namespace zorvu::partners
