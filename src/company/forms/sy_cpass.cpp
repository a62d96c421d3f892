/*
 * Lets the logged-in user set a new password in a modal dialog. The static entry first checks that
 * a company database is there and that it has users, and only then lets the dialog go ahead. On
 * confirmation the two typed texts go to changeUserPassword, and its outcome decides whether the
 * dialog closes or stays open. The installer registers the entry under its name and also puts the
 * administrator lock in place.
 */
#include "sy_cpass.h"

#include "sy_admin.h"

#include <company/engine/passwordchange.h>

#include <common/forms/formlayout.h>

#include <core/engine/appservices.h>
#include <core/engine/entryregistry.h>
#include <core/engine/sylibclsdatabase.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::company {

namespace {

const common::FormLayout &passwordLayout()
{
    using K = common::LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    static const common::FormLayout layout{
        4800,
        1900,
        {
            {.kind = K::TextBox, .name = u"tdbt_loginname"_s, .left = 240, .top = 120, .width = 4320, .height = 315, .readOnly = true},
            {.kind = K::TextBox, .name = u"tdbt_new_password"_s, .left = 240, .top = 540, .width = 4320, .height = 315, .listOrder = 1},
            {.kind = K::TextBox, .name = u"tdbt_ver_password"_s, .left = 240, .top = 960, .width = 4320, .height = 315, .listOrder = 2},
            {.kind = K::Button, .name = u"cmdURedu"_s, .caption = u"&U redu"_s, .left = 2160, .top = 1440, .width = 1140, .height = 360, .listOrder = 3},
            {.kind = K::Button, .name = u"cmdOdustani"_s, .caption = u"&Odustani"_s, .left = 3420, .top = 1440, .width = 1140, .height = 360},
        }};
    // clang-format on
    return layout;
}

} // namespace

sy_cpass::sy_cpass(QWidget *parent)
    : common::WorkForm({.name = u"sy_cpass"_s, .caption = u"Promjena lozinke korisnika..."_s},
                       parent)
{
    buildLayout(passwordLayout());
    auto *login = control<QLineEdit>(u"tdbt_loginname"_s);
    login->setText(core::app().user.SessionUserLogin);
    // The login is shown for information only; without a focus policy, Tab and mouse clicks pass
    // it by.
    login->setFocusPolicy(Qt::NoFocus);
    for (const QString &name : {u"tdbt_new_password"_s, u"tdbt_ver_password"_s})
        control<QLineEdit>(name)->setEchoMode(QLineEdit::Password);
    wireOkCancel(control<QPushButton>(u"cmdURedu"_s), control<QPushButton>(u"cmdOdustani"_s));
    control<QLineEdit>(u"tdbt_new_password"_s)->setFocus();
}

// Needs an open company database, as the pointer is dereferenced untested; the prepare step of the
// entry below makes sure of it. Both texts are passed on as typed and the comparison is left to
// changeUserPassword.
void sy_cpass::cmdURedu_Click()
{
    const core::Result<PasswordChange> result =
        changeUserPassword(*core::app().CompanyDatabase, core::app().user,
                           control<QLineEdit>(u"tdbt_new_password"_s)->text(),
                           control<QLineEdit>(u"tdbt_ver_password"_s)->text());
    // A refused write keeps the dialog open: the password is still the old one.
    if (!report(result.ok() ? core::Status() : core::Status(result.failure()), u"cmdURedu_Click"_s))
        return;
    // The value may be read only now that a failure has been ruled out. A mismatch is an ordinary
    // outcome, not a failure: the dialog stays open with the focus in the second input, so the
    // user can retype it.
    if (result.value() == PasswordChange::Mismatch) {
        focusControl(control<QLineEdit>(u"tdbt_ver_password"_s));
        return;
    }
    accept();
}

// QDialog's own results are 1 for accepted and 0 for rejected, so neither OK nor Cancel gives true
// here; only a negative result does. The registered entry ignores the value.
bool sy_cpass::sy_cpass_susr(QWidget *parent)
{
    const common::FormGate gate{.module = u"sy_cpass"_s,
                                .procedure = u"sy_cpass_susr"_s,
                                .checkAccess = false,
                                .prepare = []() -> core::Result<bool> {
                                    // Tested before the user count, which needs the database. The
                                    // step has three outcomes: false without a database or with 0
                                    // users, a failure when the count cannot be read, and true
                                    // from one user up.
                                    if (!core::app().CompanyDatabase)
                                        return false;
                                    const core::Result<int> users =
                                        usersForPasswordChange(*core::app().CompanyDatabase);
                                    if (!users)
                                        return users.failure();
                                    // A company without users has no password to change.
                                    return users.value() > 0;
                                }};
    return common::openModalForm<sy_cpass>(gate, parent) < 0;
}

void installPasswordEntries(QWidget *parent)
{
    // The registry may keep the entry longer than the parent lives; the dialog then gets a null
    // parent instead of a dangling one.
    QPointer<QWidget> owner(parent);
    core::EntryRegistry::instance().registerEntry(
        u"sy_cpass.sy_cpass_susr"_s,
        [owner](const QVariantList &) { sy_cpass::sy_cpass_susr(owner.data()); });
    installAdministratorLock();
}

} // namespace zorvu::company
