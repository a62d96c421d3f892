#include "sy_admin.h"

#include <common/engine/dataexport.h>
#include <common/forms/formlayout.h>
#include <common/forms/reportfailure.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsmsg.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

const common::FormLayout &lockLayout()
{
    using K = common::LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    static const common::FormLayout layout{
        0,
        0,
        {
            {.kind = K::Label, .name = u"lbl_superadmin"_s, .caption = u"Administratorska lozinka:"_s, .left = 278, .top = 270, .width = 5415, .height = 225},
            {.kind = K::TextBox, .name = u"tdbt_superadmin"_s, .left = 278, .top = 510, .width = 5415, .height = 315},
            {.kind = K::Button, .name = u"cmdb_uredu"_s, .caption = u"&U redu"_s, .left = 3390, .top = 1020, .width = 1100, .height = 350},
            {.kind = K::Button, .name = u"cmdb_odustani"_s, .caption = u"&Odustani"_s, .left = 4590, .top = 1020, .width = 1100, .height = 350},
        }};
    // clang-format on
    return layout;
}

} // namespace

sy_admin::sy_admin(QWidget *parent)
    : common::WorkForm({.name = u"sy_admin"_s,
                        .caption = u"Kontrola pristupa"_s,
                        .widthTwips = 5970,
                        .heightTwips = 1905},
                       parent)
{
    buildLayout(lockLayout());
    control<QLineEdit>(u"tdbt_superadmin"_s)->setEchoMode(QLineEdit::Password);
    wireOkCancel(control<QPushButton>(u"cmdb_uredu"_s), control<QPushButton>(u"cmdb_odustani"_s));
    QFont font(u"Tahoma"_s);
    font.setPointSizeF(8.25);
    for (QPushButton *button : {okButton(), cancelButton()})
        button->setFont(font);
    // Enter in the password input confirms.
    okButton()->setDefault(true);
}

void sy_admin::cmdb_uredu_Click()
{
    auto *password = control<QLineEdit>(u"tdbt_superadmin"_s);
    // The base password only: the customer-profile variants do not open the lock.
    if (core::IsBuiltInAdminPassword(core::app().programFolder, password->text(), 0)) {
        AdminLockResult = true;
        accept();
        return;
    }
    // A password file that cannot be read is said so, not taken for a wrong password.
    if (const core::Result<QString> stored =
            core::readBuiltInAdminPasswordHash(core::app().programFolder);
        !stored) {
        common::reportFailure(stored.failure(), u"cmdb_uredu_Click"_s, objectName());
        focusControl(password);
        return;
    }
    core::app().MessageService->MsgBox(u"Pogrešna administratorska lozinka!"_s, 48,
                                       core::programTitle());
    focusControl(password);
}

bool sy_admin::sy_superadmin_login(QWidget *parent)
{
    // Decided by who is logged in, never by what the user's own password happens to be.
    if (core::SessionIsBuiltInAdmin(core::app().user, core::app().programFolder))
        return true;
    const common::FormGate gate{
        .module = u"sy_admin"_s, .procedure = u"sy_superadmin_login"_s, .checkAccess = false};
    // Accepted only when the typed password opened the lock.
    return common::openModalForm<sy_admin>(gate, parent) == QDialog::Accepted;
}

void installAdministratorLock()
{
    common::sy_util::SetAdministratorLock(
        [] { return sy_admin::sy_superadmin_login(QApplication::activeWindow()); });
}

} // namespace zorvu::company
