#pragma once

#include "wizardpage.h"
#include "workform.h"

#include <common/engine/dataexport.h>

#include <map>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {

// "Export (izvoz) podataka": a two-page wizard that writes a list's rows to an XML rowset,
// a workbook, tab-separated text or JSON. The recordset is the caller's; the export leaves it
// at its end.
class sy_dbexport : public WorkForm
{
    Q_OBJECT

public:
    sy_dbexport(const QString &p_filename, core::Recordset *recordset,
                const QStringList &allowedSecrets = {}, QWidget *parent = nullptr);

    // Shows the wizard modally over the main window once the recordset is found open; a
    // failure is logged and shown. `allowedSecrets` names the secret columns this export
    // alone may offer and write (a file whose receiver needs them); every other secret
    // column stays out.
    static void Form_Init(const QString &p_filename, core::Recordset *recordset,
                          const QStringList &allowedSecrets = {});

    void cmdb_next_Click();
    void cmdb_export_filename_Click();
    void cmdb_send_lb1lb2_Click();
    void cmdb_send_lb2lb1_Click();

protected:
    // The wizard has no OK for Shift+F2 to stand for.
    void onOk() override {}

private:
    void chooseFormat(sy_util::ExportFormat format);
    void moveTicked(QListWidget *from, QListWidget *to, QCheckBox *fromBox);
    QStringList chosenFields() const;
    void CreateExportFile();
    sy_util::ExportFormat format() const;

    QString m_name;
    core::Recordset *m_recordset;
    QStringList m_allowedSecrets;
    WizardPage m_page;
    QListWidget *m_list1;
    QListWidget *m_list2;
    QCheckBox *m_check1;
    QCheckBox *m_check2;
    std::map<sy_util::ExportFormat, QRadioButton *> m_options;
    QLineEdit *m_fileName;
    QString m_dialogTitle;
    QString m_dialogFilter;
};

} // namespace zorvu::common
