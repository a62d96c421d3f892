/*
 * Lets the signed-in user type a new password twice and hands both entries to changeUserPassword.
 * sy_cpass_susr opens the dialog modally, but only when the company database has rows in SUSR, and
 * installPasswordEntries registers that call by name in the entry registry. The dialog stays open
 * on a mismatch and closes on any other result.
 */
#include "sy_cpass.h"

#include "sy_admin.h"
#include "sy_cont.h"

#include <common/engine/passwordchange.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/sylibclsmsg.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

sy_cpass::sy_cpass(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"sy_cpass"_s);
    setWindowTitle(u"Promjena lozinke korisnika..."_s);
    tdbt_loginname = new QLineEdit(core::app().user.SessionUserLogin, this);
    tdbt_loginname->setObjectName(u"tdbt_loginname"_s);
    // The login is for display only; the change is made for the session's user, not for the text
    // in this field.
    tdbt_loginname->setReadOnly(true);
    tdbt_new_password = new QLineEdit(this);
    tdbt_new_password->setObjectName(u"tdbt_new_password"_s);
    tdbt_new_password->setEchoMode(QLineEdit::Password);
    tdbt_ver_password = new QLineEdit(this);
    tdbt_ver_password->setObjectName(u"tdbt_ver_password"_s);
    tdbt_ver_password->setEchoMode(QLineEdit::Password);
    auto *uredu = new QPushButton(u"&U redu"_s, this);
    uredu->setObjectName(u"cmdURedu"_s);
    auto *odustani = new QPushButton(u"&Odustani"_s, this);
    odustani->setObjectName(u"cmdOdustani"_s);
    auto *form = new QFormLayout;
    form->addRow(tdbt_loginname);
    form->addRow(tdbt_new_password);
    form->addRow(tdbt_ver_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(uredu);
    buttons->addWidget(odustani);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Styling walks the dialog's child widgets, so it has to run after all of them have been
    // created.
    sy_cont::ApplyFormStyle(this, 0);
    connect(uredu, &QPushButton::clicked, this, &sy_cpass::cmdURedu_Click);
    connect(odustani, &QPushButton::clicked, this, &QDialog::reject);
    tdbt_new_password->setFocus();
}

void sy_cpass::cmdURedu_Click()
{
    const PasswordChange result =
        changeUserPassword(*core::app().CompanyDatabase, core::app().user,
                           tdbt_new_password->text(), tdbt_ver_password->text());
    // Both entries are kept and the focus returns to the second one, so the user can retype it.
    if (result == PasswordChange::Mismatch) {
        if (tdbt_ver_password->isEnabled())
            tdbt_ver_password->setFocus();
        return;
    }
    accept();
}

bool sy_cpass::sy_cpass_susr(QWidget *parent)
{
    // True means that no dialog was shown: no database, a failed query or an empty table. False
    // means it was shown, whether confirmed or cancelled.
    if (!core::app().CompanyDatabase)
        return true;
    QSqlQuery q(core::app().CompanyDatabase->Connection());
    // A query stands before its first row after exec, so next() is needed before the count can be
    // read.
    if (!q.exec(u"SELECT COUNT(*) FROM SUSR"_s) || !q.next()) {
        core::app().MessageService->MsgBox(u"Otvaranje tabele SUSR nije uspjelo!"_s, 48,
                                           core::programTitle());
        return true;
    }
    if (q.value(0).toInt() == 0)
        return true;
    sy_cpass dialog(parent);
    dialog.exec();
    return false;
}

void installPasswordEntries(QWidget *parent)
{
    // The registered entry can outlive the widget. The guarded pointer then becomes null and the
    // dialog opens without a parent.
    QPointer<QWidget> owner(parent);
    core::EntryRegistry::instance().registerEntry(
        u"sy_cpass.sy_cpass_susr"_s,
        [owner](const QVariantList &) { sy_cpass::sy_cpass_susr(owner.data()); });
    installAdministratorLock();
}

} // namespace zorvu::common
