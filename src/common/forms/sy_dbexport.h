#pragma once

#include <common/engine/dataexport.h>

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zorvu::core {
class Recordset;
}

namespace zorvu::common {

// "Export (izvoz) podataka": a two-page wizard that writes a list's rows to an XML rowset,
// a workbook, tab-separated text or JSON. The recordset is the caller's; the export leaves it
// at its end.
class sy_dbexport : public QDialog
{
    Q_OBJECT

public:
    sy_dbexport(const QString &p_filename, core::Recordset *recordset, QWidget *parent = nullptr);

    // Shows the wizard modally over the main window; a failure is logged and shown.
    static void Form_Init(const QString &p_filename, core::Recordset *recordset);

    void cmdb_next_Click();
    void cmdb_export_filename_Click();
    void cmdb_send_lb1lb2_Click();
    void cmdb_send_lb2lb1_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseFormat(sy_util::ExportFormat format);
    void showResultPage(bool shown);
    void moveTicked(QListWidget *from, QListWidget *to, QCheckBox *fromBox);
    void CreateExportFile();
    sy_util::ExportFormat format() const;

    QString m_name;
    core::Recordset *m_recordset;
    QLabel *m_title2;
    QListWidget *m_list1;
    QListWidget *m_list2;
    QCheckBox *m_check1;
    QCheckBox *m_check2;
    QRadioButton *m_xml;
    QRadioButton *m_xls;
    QRadioButton *m_txt;
    QRadioButton *m_json;
    QLineEdit *m_fileName;
    QFrame *m_resultPanel;
    QProgressBar *m_progress;
    QLabel *m_resultLabel;
    QPushButton *m_next;
    QPushButton *m_cancel;
    QString m_dialogTitle;
    QString m_dialogFilter;
};

} // namespace zorvu::common
