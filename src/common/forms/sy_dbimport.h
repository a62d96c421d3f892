#pragma once

#include "wizardpage.h"
#include "workform.h"

class QCheckBox;
class QLineEdit;

namespace zorvu::core {
class Recordset;
class SyLibClsDataBase;
} // namespace zorvu::core

namespace zorvu::common {

class DataGrid;

// "Import (uvoz) podataka": puts the rows of an XML rowset file into a table of the open
// company (optionally emptied first, with a duplicate check on the key fields), then
// re-reads the caller's recordset and grid. Shown only after the administrator lock.
class sy_dbimport : public WorkForm
{
    Q_OBJECT

public:
    sy_dbimport(const QString &p_tablename, core::Recordset *recordset, const QString &p_key,
                DataGrid *p_tdbgrid, bool p_uniquekey, QWidget *parent = nullptr);

    // Runs the administrator lock and, when it is passed and the company database is open,
    // shows the wizard modally.
    static void Form_Init(const QString &p_tablename, core::Recordset *recordset,
                          const QString &p_key, DataGrid *p_tdbgrid, bool p_uniquekey);

    // The database the import writes to; the company database unless set.
    void setDatabase(core::SyLibClsDataBase *db) { m_db = db; }
    // The file the next import reads (what the open dialog last returned).
    void setChosenFile(const QString &file);

    void cmdb_import_filename_Click();
    void cmdb_next_Click();

protected:
    // The wizard has no OK for Shift+F2 to stand for.
    void onOk() override {}

private:
    void ImportRecords();

    QString m_table;
    core::Recordset *m_recordset;
    QString m_key;
    DataGrid *m_grid;
    bool m_unique;
    core::SyLibClsDataBase *m_db = nullptr;
    QString m_chosenFile;
    WizardPage m_page;
    QLineEdit *m_fileName;
    QCheckBox *m_deleteFirst;
};

namespace sy_util {
// Appends the rows of an XML rowset file, chosen in an open-file dialog, to the caller's
// updatable recordset after the administrator lock and a question; nothing happens when the
// dialog returns the proposed name or nothing, a file that is no rowset is said to be
// unreadable. Rows that fail are skipped.
void ImportXmlRecords(const QString &proposedFile, core::Recordset &recordset);
} // namespace sy_util

} // namespace zorvu::common
