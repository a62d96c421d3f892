#pragma once

#include <common/forms/workform.h>

class QToolBar;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
class DataGridDisplayRules;
} // namespace zorvu::common

namespace zorvu::admin {

// "Log...": the entries of one module in the user-action log of the working year, by user and
// date text, with the filter row, sorting by a heading, moves and the export.
class sy_syslog : public common::WorkForm
{
    Q_OBJECT

public:
    sy_syslog(const QString &module, core::Recordset &list, QWidget *parent = nullptr);
    ~sy_syslog() override;

    // The entry: the administrator's right (the log holds every user's actions), then the log
    // of `module` read; a log that cannot be read is logged and shown, and nothing opens.
    static void Form_Init(const QString &module);

    common::DataGrid *grid() const { return m_grid; }
    QToolBar *toolBar() const { return m_toolBar; }
    const QString &module() const { return m_module; }

protected:
    void layOutFrames() override;
    void onActivate() override;

private:
    void toolbarClicked(const QString &key);
    void toggleFilterRow();
    void sortByColumn(int column);

    QString m_module;
    core::Recordset &m_list;
    QToolBar *m_toolBar = nullptr;
    common::DataGrid *m_grid = nullptr;
    common::DataGridDisplayRules *m_tips = nullptr;
    bool m_placed = false;
};

} // namespace zorvu::admin
