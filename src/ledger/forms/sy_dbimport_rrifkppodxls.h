#pragma once

#include <common/forms/workform.h>

class QTreeWidget;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class WorkbookRead;
}

namespace zorvu::ledger {

// "Uvoz RRIF-ovog kontnog plana za poduzetnike iz EXCEL datoteke ()": previews the accounts of
// a published workbook's first sheet and replaces the whole chart by them in one
// transaction. The workbook is read off the user-interface thread with its progress and
// "&Prekid" (Esc); a stopped read leaves the window and the chart as they were. The import
// needs the write and delete rights; while it runs the window does not close.
class sy_dbimport_rrifkppodxls : public common::WorkForm
{
    Q_OBJECT

public:
    sy_dbimport_rrifkppodxls(core::Recordset &list, QWidget *parent = nullptr);

    static int Form_Init(core::Recordset &list, QWidget *parent = nullptr);

    void preview();
    void import();
    void browse();
    void openLink();
    bool busy() const { return m_busy; }
    // Whether the workbook is being read.
    bool reading() const;

protected:
    void onOk() override {}
    void onCancel() override;

private:
    core::Recordset &m_list;
    QTreeWidget *m_rows = nullptr;
    common::WorkbookRead *m_read = nullptr;
    bool m_busy = false;
};

} // namespace zorvu::ledger
