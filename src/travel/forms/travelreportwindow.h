#pragma once

#include <travel/engine/travelreports.h>

#include <report/forms/printwindow.h>

#include <common/forms/formlayout.h>

#include <core/engine/result.h>

#include <functional>

class QComboBox;
class QLineEdit;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {
class DateInput;
class NumberInput;
} // namespace zorvu::common

namespace zorvu::travel {

// The window the three travel-order reports share: the criteria panel ("Filter", "Tip",
// "Od", "Do") with "&U redu" and "&Odustani", the period row with its month entries, the
// checks, and the preview in landscape with the list header and footer of the report code.
// A report adds its rows, its selection, its page block and its body.
class TravelReportWindow : public report::PrintWindow
{
    Q_OBJECT

public:
    ~TravelReportWindow() override;

    int year() const { return m_year; }
    // OK: the checks in their order (the first failure is shown and its input focused), then
    // the preview, the selection and the document.
    void cmdb_uredu_Click();
    // Builds the document from the data already selected; nothing before the first run.
    void PrintReport();
    // The status text while the document is built.
    static QString generatingText();

protected:
    TravelReportWindow(const QString &name, const QString &caption, const QString &reportCode,
                       QWidget *parent);

    // The panel of `rows` (made by the row helpers below, tops from 825 twips on) with the
    // period's defaults.
    void buildCriteria(const std::vector<common::LayoutControl> &rows, int panelHeight);
    // Gives a code input its drop-down button and picker keys; `open` runs while it is enabled.
    void attachPicker(QLineEdit *input, std::function<void()> open);
    // The person range of the per-person reports: its check, its picker, its defaults.
    void setUpPersonRange();
    // The sort choice with the company's default person order.
    void setUpSortChoice();

    ReportCriteriaInput criteriaInput(bool personRange) const;
    std::optional<qint64> wholeNumber(const common::NumberInput *input) const;
    // The open company's database, or "Otvaranje baze podataka nije uspjelo!".
    core::Result<core::SyLibClsDataBase *> database() const;

    virtual bool personRange() const { return false; }
    [[nodiscard]] virtual core::Status LoadData() = 0;
    virtual bool dataSelected() const = 0;
    virtual void PrintPageBlock() = 0;
    [[nodiscard]] virtual core::Status PrintBody() = 0;

    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { PrintReport(); }

    QComboBox *cbox_raz_tip = nullptr;
    common::DateInput *tdbd_krit_raz_od = nullptr;
    common::DateInput *tdbd_krit_raz_do = nullptr;
    common::NumberInput *tdbn_krit_zap_od = nullptr;
    common::NumberInput *tdbn_krit_zap_do = nullptr;
    QComboBox *cbox_krit_sort = nullptr;

private:
    void paintColumnHeaders();
    void onDocumentState(int state);

    QString m_reportCode;
    int m_year = 0;
    bool m_headersPainted = false;
    bool m_building = false;
};

// The rows of a criteria panel (twips, inside the frame `tabone_frame0`).
namespace criteriarows {
// label_raz "Za razdoblje:", cbox_raz_tip, tdbd_krit_raz_od, tdbd_krit_raz_do.
std::vector<common::LayoutControl> period(int top, int listOrder);
// label_zap "Za osobe:", cbox_zap_tip "Od/Do", tdbn_krit_zap_od, tdbn_krit_zap_do.
std::vector<common::LayoutControl> personRange(int top, int listOrder);
// A label and a combo across the "Tip", "Od" and "Do" columns.
std::vector<common::LayoutControl> choice(int top, const QString &label, const QString &caption,
                                          const QString &combo, const QString &items,
                                          int listOrder);
// A label and a type combo "=|Sve" with one input across "Od" and "Do".
std::vector<common::LayoutControl> filter(int top, const QString &label, const QString &caption,
                                          const QString &combo, common::LayoutKind inputKind,
                                          const QString &input);
} // namespace criteriarows

// Registers "pn_i_pnk.Form_Init", "pn_i_pno.Form_Init" (argument: the period kind) and
// "pn_i_dneoso.Form_Init".
void installTravelReportEntries();

} // namespace zorvu::travel
