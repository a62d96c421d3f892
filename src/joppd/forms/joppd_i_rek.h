#pragma once

#include <joppd/engine/summaryprint.h>

#include <report/forms/printwindow.h>

class QComboBox;
class QLineEdit;
class QProgressBar;

namespace zorvu::common {
class DateInput;
class NumberInput;
} // namespace zorvu::common

namespace zorvu::joppd {

// "Rekapitulacija JOPPD obrazaca - ispis": the page B rows of the business year's forms of a
// period, filtered by work unit, person, kind and four codes, grouped by recipient with
// subtotals and a grand total, in the preview (landscape).
class joppd_i_rek : public report::PrintWindow
{
    Q_OBJECT

public:
    explicit joppd_i_rek(QWidget *parent = nullptr);
    ~joppd_i_rek() override;

    // The entry: the read right, the ten tables, then the form modally.
    static void Form_Init(QWidget *parent = nullptr);

    // The OK of the criteria: the checks, the collection, the build.
    void cmdb_uredu_Click();
    // The criteria as the panel holds them.
    SummaryCriteria criteria() const;
    const std::vector<SummaryRow> &rows() const { return m_rows; }

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    // The page set-up changes the paper and the printer only; nothing is built again.
    void rebuildDocument() override {}

private:
    bool Rekap_Load();
    void Ispis_Build();
    void wireCriteria();

    int m_year = 0;
    std::vector<SummaryRow> m_rows;
    bool m_headersPainted = false;

    QComboBox *cbox_jed_tip = nullptr;
    QLineEdit *tdbt_krit_jed = nullptr;
    QComboBox *cbox_dje_tip = nullptr;
    common::NumberInput *tdbn_krit_dje = nullptr;
    QComboBox *cbox_raz_tip = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    QComboBox *cbox_vrsizv_tip = nullptr;
    QComboBox *cbox_krit_vrsizv = nullptr;
    struct CodeFilter
    {
        QComboBox *type = nullptr;
        QLineEdit *input = nullptr;
    };
    CodeFilter m_codes[4];
    QProgressBar *ProgressBar1 = nullptr;
};

// Registers "joppd_i_rek.Form_Init".
void installSummaryPrintEntries();

} // namespace zorvu::joppd
