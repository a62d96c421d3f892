#pragma once

#include <common/forms/workform.h>

class QListWidget;
class QToolBar;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::travel {

// "Kreiranje putnih naloga": one travel order per trip the trip list shows, reported line by
// line; a failure undoes every order and note of the run. After a run only "&Kraj" is left.
class pn_e_ppd9 : public common::WorkForm
{
    Q_OBJECT

public:
    pn_e_ppd9(core::Recordset &prsPNEP, QWidget *parent = nullptr);

    // The read right and the order table, then the dialog modally over the trip list.
    static void Form_Init(core::Recordset &prsPNEP, QWidget *parent = nullptr);

    // The write right, the question and the creation ("&Kreiranje naloga").
    void cmdb_krit_ok_Click();
    bool running() const { return m_running; }
    QToolBar *toolBar() const { return m_toolBar; }

protected:
    void onCancel() override;
    void onActivate() override;

private:
    void runCreation();

    core::Recordset &m_trips;
    QToolBar *m_toolBar = nullptr;
    QListWidget *m_lines = nullptr;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace zorvu::travel
