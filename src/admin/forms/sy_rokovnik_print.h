#pragma once

#include <admin/engine/plannerprint.h>

#include <report/forms/printwindow.h>

#include <array>
#include <vector>

class QCheckBox;
class QRadioButton;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::admin {

// "Rokovnik - ispis": the week the planner shows as it stood when the window opened, the whole
// week on one table or the chosen days a page each, saved as "IZV200164".
class sy_rokovnik_print : public report::PrintWindow
{
    Q_OBJECT

public:
    sy_rokovnik_print(const QDate &date, const core::Recordset &week, QWidget *parent = nullptr);

    // The user's general read right, then the window modally over `parent`.
    static void Form_Init(const QDate &date, const core::Recordset &week, QWidget *parent);

    // The preview of the chosen print ("&U redu").
    void cmdb_uredu_Click();
    void BuildDocument();

    QRadioButton *wholeWeekOption() const { return m_wholeWeek; }
    QRadioButton *byDaysOption() const { return m_byDays; }
    QCheckBox *dayBox(int day) const { return m_days[size_t(day - 1)]; }

protected:
    void onOk() override { cmdb_uredu_Click(); }
    void onActivate() override;
    void rebuildDocument() override { BuildDocument(); }

private:
    QDate m_monday;
    std::vector<PlannerPrintRow> m_rows;
    QRadioButton *m_wholeWeek = nullptr;
    QRadioButton *m_byDays = nullptr;
    std::array<QCheckBox *, 7> m_days{};
};

} // namespace zorvu::admin
