#pragma once

#include <common/forms/workform.h>

namespace zorvu::admin {

// "Kreiranje sigurnosne kopije (backup)": the last backup recorded for the open company, the
// target of the new one (named when the dialog opens, by the backup clock) and whether it is
// packed into a ZIP archive; "&Start" makes the backup and records it.
class sy_dbbck : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_dbbck(QWidget *parent = nullptr);

    // Shows the dialog modally over the main window.
    static void Form_Init();

    // The ZIP rule on the target input.
    void ApplyZipExtension();
    void BackupFileDatabase();
    void BackupServerDatabase();

private:
    void chooseFolder();
    void start();
    void finish(const core::Status &made, const QString &target, const QString &procedure);

    QString m_fileName;
};

} // namespace zorvu::admin
