#pragma once

#include <company/engine/userlogin.h>

#include <common/forms/workform.h>

#include <vector>

class QComboBox;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {
class TextInput;
}

namespace zorvu::company {

// The login step of opening a company, after its settings are loaded: a company whose SUSR
// is empty (a new database) is entered as the administrator at once; otherwise the dialog
// sy_log asks for a login and password. DcfgKor chooses the built-in administrator's
// password, DcfgVer is the database's version for the version warning, which follows every
// successful login. True when a user is logged in, false when the dialog was cancelled.
bool RunLoginDialog(core::SyLibClsDataBase &db, int DcfgKor, const QString &DcfgVer);
// Installs every step of the settings load at once: the base tables and the work tables
// (their definitions run by TableByCode), RunLoginDialog as the login and the busy pointer;
// with them the table links the lists run before they touch a work table (the saved grid
// layouts). The load opens no company, and the start-up runs no program, while one is missing.
void installLoginSteps();

// "Prijava korisnika (operatera)": the login dialog over the company's active users.
class sy_log : public common::WorkForm
{
    Q_OBJECT

public:
    sy_log(core::SyLibClsDataBase &db, std::vector<LoginUserRow> users, int DcfgKor,
           QWidget *parent = nullptr);

    // True only after a successful OK.
    bool LoginDialogResult() const { return m_result; }

protected:
    void onOk() override { cmdURedu_Click(); }
    void onActivate() override;

private:
    void cmdURedu_Click();
    void cbox_loginname_Click(int index);
    void cmdb_loginname_Click();
    void cmdb_password_Click();

    core::SyLibClsDataBase &m_db;
    std::vector<LoginUserRow> m_users;
    int m_dcfgKor;
    bool m_result = false;

    common::TextInput *m_login;
    QComboBox *m_userList;
    common::TextInput *m_password;
};

} // namespace zorvu::company
