#pragma once

#include <common/forms/workform.h>

class QCalendarWidget;
class QLabel;
class QToolBar;

namespace zorvu::admin {

// "Kalendar": one year with the Croatian public holidays in red, their names as tips (both
// names where two fall on one day); "<" and ">" step a year.
class sy_kalendar : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_kalendar(int placement, QWidget *parent = nullptr);

    // The menu's entry: placement 1 top left, 2 top right, anything else centred at the top.
    // Any user may open it.
    static void Form_Init(int placement);

    // Shows `year`: its holidays, its range, and today's day and month in it selected (29
    // February of a year without one gives 1 March).
    void FillYear(int year);
    int year() const { return m_year; }
    QCalendarWidget *calendar() const { return m_calendar; }

protected:
    void onActivate() override;
    void layOutFrames() override;

private:
    int m_placement = 0;
    int m_year = 0;
    bool m_placed = false;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_yearLabel = nullptr;
    QToolBar *m_toolBar = nullptr;
};

} // namespace zorvu::admin
