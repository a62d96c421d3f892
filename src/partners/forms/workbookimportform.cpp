#include "workbookimportform.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::partners {

void WorkbookImportForm::wireImportButtons()
{
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    connect(control<QPushButton>(u"cmdb_file_browse"_s), &QPushButton::clicked, this,
            &WorkbookImportForm::browse);
    connect(control<QPushButton>(u"cmdb_zatvori"_s), &QPushButton::clicked, this,
            &common::WorkForm::cancel);
}

QLineEdit *WorkbookImportForm::fileInput() const
{
    return control<QLineEdit>(u"tdbt_file"_s);
}

bool WorkbookImportForm::fileExists(const QString &missingText)
{
    if (QFile::exists(fileInput()->text()))
        return true;
    core::app().MessageService->MsgBox(missingText, 48, core::programTitle());
    if (fileInput()->isEnabled())
        focusControl(fileInput());
    return false;
}

void WorkbookImportForm::setBusy(bool busy)
{
    m_busy = busy;
    control<QPushButton>(u"cmdb_import"_s)->setEnabled(false);
    control<QPushButton>(u"cmdb_zatvori"_s)->setEnabled(!busy);
    control<QPushButton>(u"cmdb_pomoc"_s)->setEnabled(!busy);
    if (!busy) {
        fileInput()->clear();
        focusControl(fileInput());
    }
}

void WorkbookImportForm::onCancel()
{
    if (!m_busy)
        WorkForm::onCancel();
}

void WorkbookImportForm::browse()
{
    const QString file = QFileDialog::getOpenFileName(
        this, u"Otvaranje datoteke"_s, core::app().programFolder, u"Excel (*.xlsx)"_s);
    if (!file.isEmpty())
        fileInput()->setText(file);
    focusControl(fileInput());
}

} // namespace zorvu::partners
