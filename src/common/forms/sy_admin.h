#pragma once

#include <QDialog>

class QLineEdit;

namespace zorvu::common {

// The administrator lock: protected operations go on only when it gives true. The built-in
// administrator's own session passes at once; anybody else must type the built-in
// administrator password of this installation.
class sy_admin : public QDialog
{
    Q_OBJECT

public:
    explicit sy_admin(QWidget *parent = nullptr);

    static bool sy_superadmin_login(QWidget *parent = nullptr);

    bool AdminLockResult = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdb_uredu_Click();

    QLineEdit *tdbt_superadmin;
};

// Makes the lock above the one every protected operation asks.
void installAdministratorLock();

} // namespace zorvu::common
