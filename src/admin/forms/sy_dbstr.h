#pragma once

#include <common/forms/workform.h>

#include <memory>

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {
class DataGrid;
}

namespace zorvu::admin {

// "Baza podataka": every table the schema knows with its state in the open company's
// database; marks, row counts, export and import of one table, the list's print, and the
// structure run that brings the marked tables to their definitions and stamps the database
// with the program's version.
class sy_dbstr : public common::WorkForm
{
    Q_OBJECT

public:
    // `callMode` 1 builds the catalogue; 2 and 3 take `catalogue` (3 runs at once, without
    // the question, and closes when done).
    sy_dbstr(int callMode, std::unique_ptr<core::Recordset> catalogue, QWidget *parent = nullptr);
    ~sy_dbstr() override;

    // The entry: the administrator's right first, then the window modally.
    static void Form_Init(int callMode, core::Recordset *catalogue = nullptr);

    core::Recordset *catalogue() const { return m_catalogue.get(); }
    bool running() const { return m_running; }

    void RunStructureCheck();
    void CountRows();
    void SelectAll(bool marked);
    void ExportTable();
    void ImportTable();
    void ToggleFilter();
    void PrintList();

protected:
    void onCancel() override;
    void onActivate() override;
    void layOutFrames() override;

private:
    void setCommandsEnabled(bool enabled);
    void sortByColumn(int column);
    void layOut();
    void showVersions();

    int m_callMode = 1;
    std::unique_ptr<core::Recordset> m_catalogue;
    common::DataGrid *m_grid = nullptr;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_activated = false;
    bool m_versionAllowed = true;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

} // namespace zorvu::admin
