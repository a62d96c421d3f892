#pragma once

#include <admin/engine/planner.h>

#include <common/forms/workform.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvu::common {
class DataGrid;
class DataGridDisplayRules;
} // namespace zorvu::common

namespace zorvu::admin {

// "Rokovnik(<table>)": one week of the planner, 24 hours by 7 days, each cell a text on its
// colour, edited in the event dialog by a double click. "<" and ">" step a week, "Ispiši"
// prints the week shown, "Postavke" opens the planner's settings and reads them again.
class sy_rokovnik : public common::WorkForm
{
    Q_OBJECT

public:
    sy_rokovnik(const PlannerSettings &settings, const QString &table, QWidget *parent = nullptr);
    ~sy_rokovnik() override;

    // The menu's entry: nothing without an open company; DOBR and the planner table of the
    // settings made sure of, then the planner modally. Any user may open it.
    static void Form_Init();

    // Shows the week of `date` (today's column and hour marked when it holds today).
    void FillWeek(const QDate &date);
    // The event dialog on the grid's current cell; the hour column opens nothing.
    void EditCell();
    void PreviousWeek();
    void NextWeek();
    void Print();
    void Postavke();

    const QString &table() const { return m_table; }
    const PlannerSettings &settings() const { return m_settings; }
    const PlannerWeek &week() const { return m_week; }
    common::DataGrid *grid() const { return m_grid; }

protected:
    void layOutFrames() override;
    void onActivate() override;

private:
    void bindGrid();
    void scrollToHour();
    // Shows a failure; false for a conflict, where the caller reads the week again.
    bool showOutcome(const core::Status &status, const QString &procedure);

    PlannerSettings m_settings;
    // The date the week was last filled for: its week line.
    QDate m_shownDate;
    QString m_table;
    PlannerWeek m_week;
    common::DataGrid *m_grid = nullptr;
    common::DataGridDisplayRules *m_rules = nullptr;
    QLabel *m_weekLine = nullptr;
    QLineEdit *m_cellText = nullptr;
    QLineEdit *m_cellColor = nullptr;
    QLineEdit *m_cellAction = nullptr;
    bool m_scrolled = false;
};

} // namespace zorvu::admin
