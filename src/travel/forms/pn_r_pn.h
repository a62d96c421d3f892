#pragma once

#include <common/forms/workform.h>

class QListWidget;
class QToolBar;

namespace zorvu::travel {

// "Obnavljanje putnih naloga": renumbers the year's orders from a date in date order and
// chains every vehicle's odometer from a date, reporting its steps in a progress list.
class pn_r_pn : public common::WorkForm
{
    Q_OBJECT

public:
    explicit pn_r_pn(QWidget *parent = nullptr);

    // The read right and the order table, then the dialog modally.
    static void Form_Init(QWidget *parent = nullptr);

    // The checks, the question and the rebuild ("&Izvedi obnovu").
    void cmdb_krit_ok_Click();
    bool running() const { return m_running; }
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void onCancel() override;
    void onActivate() override;

private:
    void renumberTicked(bool ticked);
    void odometerTicked(bool ticked);
    void runRebuild();

    QToolBar *m_toolBar = nullptr;
    QListWidget *m_lines = nullptr;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace zorvu::travel
