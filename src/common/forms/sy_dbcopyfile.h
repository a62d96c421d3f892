#pragma once

#include "workform.h"

namespace zorvu::common {

// Copies one file to a folder the user chooses, and remembers that folder for this
// workstation on request. It knows nothing of what it copies and reports the outcome itself.
class sy_dbcopyfile : public WorkForm
{
    Q_OBJECT

public:
    sy_dbcopyfile(const QString &oldPath, const QString &oldFileName, const QString &newPath,
                  const QString &newFileName, QWidget *parent = nullptr);

    // Shows the dialog modally: source folder and name, default target folder and name (a
    // remembered folder that still exists replaces the default folder).
    static void Form_Init(const QString &pvar_old_path, const QString &pvar_old_filename,
                          const QString &pvar_new_path, const QString &pvar_new_filename,
                          QWidget *parent = nullptr);

private:
    void chooseFolder();
    void rememberFolder();
    void start();
    void showTarget();

    QString m_newPath;
    QString m_newFileName;
};

} // namespace zorvu::common
