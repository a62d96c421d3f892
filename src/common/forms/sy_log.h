#pragma once

#include <common/engine/userlogin.h>

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common {

class TextInput;
class sy_ctrla;

// The login step of opening a company, after its settings are loaded: a company whose SUSR
// is empty (a new database) is entered as the administrator at once; otherwise the dialog
// sy_log asks for a login and password. DcfgKor chooses the built-in administrator's
// password, DcfgVer is the database's version for the version warning, which follows every
// successful login. True when a user is logged in, false when the dialog was cancelled.
bool RunLoginDialog(core::SyLibClsDataBase &db, int DcfgKor, const QString &DcfgVer);
// Installs RunLoginDialog as the settings load's login step, keeping its other hooks.
void installLoginDialog();

// "Prijava korisnika (operatera)": the login dialog over the company's active users.
class sy_log : public QDialog
{
    Q_OBJECT

public:
    sy_log(core::SyLibClsDataBase &db, std::vector<LoginUserRow> users, int DcfgKor,
           QWidget *parent = nullptr);

    // True only after a successful OK.
    bool LoginDialogResult() const { return m_result; }

protected:
    // The dialog sees the keys of its controls first (Esc, Shift+F2, Shift+F10).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void cmdURedu_Click();
    void cmdOdustani_Click();
    void cbox_loginname_Click(int index);
    void cmdb_loginname_Click();
    void cmdb_password_Click();

    core::SyLibClsDataBase &m_db;
    std::vector<LoginUserRow> m_users;
    int m_dcfgKor;
    bool m_result = false;

    QLabel *m_image;
    QLabel *m_version;
    TextInput *m_login;
    QComboBox *m_userList;
    QPushButton *m_loginKeys;
    TextInput *m_password;
    QPushButton *m_passwordKeys;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    sy_ctrla *m_controls;
};

} // namespace zorvu::common
