/*
 * Asks for the administrator password and tells the caller whether a protected operation may go
 * on. sy_superadmin_login looks at the session first and opens the dialog only if that does not
 * settle it; the answer travels back in AdminLockResult, which the OK handler sets.
 * installAdministratorLock registers this check with sy_util as a callback.
 */
#include "sy_admin.h"

#include "sy_cont.h"

#include <common/engine/dataexport.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::common {

sy_admin::sy_admin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"sy_admin"_s);
    setWindowTitle(u"Kontrola pristupa"_s);
    tdbt_superadmin = new QLineEdit(this);
    tdbt_superadmin->setObjectName(u"tdbt_superadmin"_s);
    tdbt_superadmin->setEchoMode(QLineEdit::Password);
    auto *uredu = new QPushButton(u"&U redu"_s, this);
    uredu->setObjectName(u"cmdb_uredu"_s);
    uredu->setDefault(true);
    auto *odustani = new QPushButton(u"&Odustani"_s, this);
    odustani->setObjectName(u"cmdb_odustani"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(uredu);
    buttons->addWidget(odustani);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Administratorska lozinka:"_s, this));
    layout->addWidget(tdbt_superadmin);
    layout->addLayout(buttons);
    sy_cont::ApplyFormStyle(this, 0);
    connect(uredu, &QPushButton::clicked, this, &sy_admin::cmdb_uredu_Click);
    connect(odustani, &QPushButton::clicked, this, &QDialog::reject);
}

void sy_admin::cmdb_uredu_Click()
{
    // The base password only: the customer-profile variants do not open the lock.
    if (core::IsBuiltInAdminPassword(core::app().programFolder, tdbt_superadmin->text(), 0)) {
        // sy_superadmin_login reads this flag, not the return value of exec(), so it must be set
        // before the dialog closes.
        AdminLockResult = true;
        accept();
        return;
    }
    core::app().MessageService->MsgBox(u"Pogrešna administratorska lozinka!"_s, 48,
                                       core::programTitle());
    // The dialog stays open after a wrong password, with AdminLockResult still false.
    tdbt_superadmin->setFocus();
}

void sy_admin::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the same way as the cancel button, so the flag stays false.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool sy_admin::sy_superadmin_login(QWidget *parent)
{
    // Decided by who is logged in, never by what the user's own password happens to be.
    if (core::SessionIsBuiltInAdmin(core::app().user, core::app().programFolder))
        return true;
    sy_admin dialog(parent);
    dialog.exec();
    return dialog.AdminLockResult;
}

void installAdministratorLock()
{
    // The parent window is looked up at each request, since the active window at installation may
    // be another one or none.
    sy_util::SetAdministratorLock([] { return sy_admin::sy_superadmin_login(QApplication::activeWindow()); });
}

} // namespace zorvu::common
