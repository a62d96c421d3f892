#pragma once

#include <travel/engine/loccostatement.h>

#include <report/forms/printwindow.h>

class QComboBox;
class QLineEdit;

namespace zorvu::common {
class DateInput;
class NumberInput;
} // namespace zorvu::common

namespace zorvu::travel {

// "Locco vožnja - ispis obračuna locco vožnje po osobama": the criteria (person, vehicle,
// period with the month entries, analytic or synthetic form), then the statement in the
// preview, saved as "IZV100063".
class locc_i_olv : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit locc_i_olv(QWidget *parent = nullptr);

    // The read right and the tables (DZAP, DVPS, LOCC of the working year), then the form
    // modally.
    static void Form_Init(QWidget *parent = nullptr);

    // The date checks, the selection and the document ("&U redu").
    void cmdb_uredu_Click();
    // Page set-up, the body of the chosen form; false when the body failed (reported).
    bool BuildDocument();

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { BuildDocument(); }

private:
    LoccoStatementCriteria criteria() const;

    int m_year = 0;
    std::vector<LoccoStatementLine> m_lines;
    LoccoStatementCriteria m_selected;
    QComboBox *cbox_zap_tip = nullptr;
    common::NumberInput *tdbn_krit_zap = nullptr;
    QComboBox *cbox_vps_tip = nullptr;
    QLineEdit *tdbt_krit_vps = nullptr;
    QComboBox *cbox_raz_tip = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QComboBox *cbox_krit_ispis = nullptr;
};

} // namespace zorvu::travel
