#pragma once

#include <common/forms/workform.h>

namespace zorvu::company {

// The administrator lock: protected operations go on only when it gives true. The built-in
// administrator's own session passes at once; anybody else must type the built-in
// administrator password of this installation.
class sy_admin : public common::WorkForm
{
    Q_OBJECT

public:
    explicit sy_admin(QWidget *parent = nullptr);

    static bool sy_superadmin_login(QWidget *parent = nullptr);

    bool AdminLockResult = false;

protected:
    void onOk() override { cmdb_uredu_Click(); }

private:
    void cmdb_uredu_Click();
};

// Makes the lock above the one every protected operation asks.
void installAdministratorLock();

} // namespace zorvu::company
