#pragma once

#include <common/forms/workform.h>

class QListWidget;

namespace zorvu::travel {

// "Provjera podataka": fills in the stored employee names and group totals of the year's
// orders and, when asked, the JOPPD codes of per-diem blocks that have a country but no codes.
class pn_u_chk : public common::WorkForm
{
    Q_OBJECT

public:
    explicit pn_u_chk(QWidget *parent = nullptr);

    // The menu's entry: the read right, the employee and order tables, then the dialog.
    static void Form_Init(QWidget *parent = nullptr);

    // "&Start": the write right, then the check.
    void cmdb_krit_uredu_Click();
    bool running() const { return m_running; }

protected:
    void onCancel() override;

private:
    void runCheck();

    QListWidget *m_lines = nullptr;
    bool m_running = false;
    bool m_finished = false;
};

} // namespace zorvu::travel
