#pragma once

#include <common/forms/workform.h>

namespace zorvu::admin {

// "Vraćanje sigurnosne kopije (restore)": a backup put back in place of the open company's
// database; on the file engine over the company file itself, on the server engine into the
// catalog typed as the target. Administrators only.
class sy_dbret : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_dbret(QWidget *parent = nullptr);

    // Shows the dialog modally when the user is an administrator (else the rights message).
    static void Form_Init();

    void RestoreFileDatabase();
    void RestoreServerDatabase();

private:
    void chooseSource();
    void start();
    void showProgress(const QString &text);

    QString m_chosen; // the name the file dialog gave last
    bool m_waiting = false;
};

} // namespace zorvu::admin
