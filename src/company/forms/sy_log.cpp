/*
 * Handles the login step while a company is being opened. installLoginSteps hands the core's load
 * its hooks, and the login hook calls RunLoginDialog. That either enters an empty company as the
 * implicit administrator or opens the dialog with the users it has loaded; OK leaves the judgement
 * to CheckLoginUser and accepts the dialog only when a login succeeded. Either way in is followed
 * by the database version check, a cancel is not.
 */
#include "sy_log.h"

#include <schema/engine/logintables.h>

#include <common/forms/controlprops.h>
#include <common/forms/formbuilder.h>
#include <common/forms/formlayout.h>
#include <common/forms/inputhelpers.h>
#include <common/forms/sy_alfnumtas.h>
#include <common/forms/textinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclsdatabase.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zorvu::company {

using namespace Qt::Literals::StringLiterals;

namespace {

// The combo box ends where the login input ends: 4545 + 3450 and 3000 + 4995 both give 7995, and
// 1140 + 375 and 990 + 525 both give 1515. Its list therefore drops from the input's lower edge;
// moving one row means moving the other.
const common::FormLayout &loginLayout()
{
    using K = common::LayoutKind;
    // One control a line, as the layout table reads best.
    // clang-format off
    static const common::FormLayout layout{
        8910,
        3375,
        {
            {.kind = K::Label, .name = u"Image_login"_s, .left = 0, .top = 0, .width = 2805, .height = 3375},
            {.kind = K::Label, .name = u"label_version"_s, .left = 2910, .top = 90, .width = 4965, .height = 225},
            {.kind = K::TextInput, .name = u"tdbt_loginname"_s, .left = 3000, .top = 990, .width = 4995, .height = 525, .listOrder = 1},
            {.kind = K::ComboBox, .name = u"cbox_loginname"_s, .left = 4545, .top = 1140, .width = 3450, .height = 375},
            {.kind = K::Button, .name = u"cmdb_loginname"_s, .caption = u"..."_s, .left = 8100, .top = 990, .width = 720, .height = 520},
            {.kind = K::TextInput, .name = u"tdbt_password"_s, .left = 3000, .top = 1590, .width = 4995, .height = 520, .listOrder = 2},
            {.kind = K::Button, .name = u"cmdb_password"_s, .caption = u"..."_s, .left = 8100, .top = 1590, .width = 720, .height = 520},
            {.kind = K::Button, .name = u"cmdURedu"_s, .caption = u"&U redu"_s, .left = 5040, .top = 2310, .width = 1440, .height = 420, .listOrder = 3},
            {.kind = K::Button, .name = u"cmdOdustani"_s, .caption = u"&Odustani"_s, .left = 6555, .top = 2310, .width = 1440, .height = 420},
        }};
    // clang-format on
    return layout;
}

// Takes one cursor off Qt's stack, if there is one, so it may be called without a preceding busy
// call.
void restorePointer()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

bool RunLoginDialog(core::SyLibClsDataBase &db, int DcfgKor, const QString &DcfgVer)
{
    std::vector<LoginUserRow> users;
    // A failed read is kept apart from an empty list. It must not pass for a new company, which is
    // entered as administrator with no password; the dialog opens instead.
    const bool listed = LoadLoginUsers(db, &users);
    // Only a new company, with no user rows at all, is entered without the dialog; users who
    // are all inactive still leave the built-in administrator as the only way in.
    if (listed && users.empty() && UsersTableIsEmpty(db)) {
        SetImplicitAdministrator(core::app().user);
        // The wait cursor goes before the version check, whose warning would otherwise appear
        // under it.
        restorePointer();
        CheckDatabaseVersion(DcfgVer);
        return true;
    }
    restorePointer();
    const common::FormGate gate{
        .module = u"sy_log"_s, .procedure = u"sy_login_susr"_s, .checkAccess = false};
    // The dialog is accepted only after a successful login.
    const bool loggedIn =
        common::openModalForm<sy_log>(gate, db, std::move(users), DcfgKor) == QDialog::Accepted;
    if (loggedIn)
        CheckDatabaseVersion(DcfgVer);
    return loggedIn;
}

void installLoginSteps()
{
    schema::installTableLinks();
    core::sy_log::setLoginHooks({
        .ensureBaseTables = schema::ensureLoginTables,
        .ensureWorkTables = schema::ensureWorkTables,
        .login =
            [](core::SyLibClsDataBase &db, const core::CompanySettings &settings) {
                return RunLoginDialog(db, settings.DcfgKor, settings.DcfgVer);
            },
        .busyPointer =
            [](bool busy) {
                // Each busy call pushes one cursor and each idle call pops one. RunLoginDialog may
                // have popped it already; Qt ignores a pop from an empty stack.
                if (busy)
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                else
                    QApplication::restoreOverrideCursor();
            },
    });
}

// db is held by reference and must outlive the dialog; RunLoginDialog keeps to this by running it
// modally. The users are moved in and serve both the list and the check on OK.
sy_log::sy_log(core::SyLibClsDataBase &db, std::vector<LoginUserRow> users, int DcfgKor,
               QWidget *parent)
    : common::WorkForm({.name = u"sy_log"_s, .caption = u"Prijava korisnika (operatera)"_s}, parent)
    , m_db(db)
    , m_users(std::move(users))
    , m_dcfgKor(DcfgKor)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QPalette background = palette();
    background.setColor(QPalette::Window, common::colorFromBgr(0x00FFBFBF));
    setPalette(background);
    setAutoFillBackground(true);

    buildLayout(loginLayout());
    setFixedSize(size());
    m_login = control<common::TextInput>(u"tdbt_loginname"_s);
    m_password = control<common::TextInput>(u"tdbt_password"_s);
    m_password->setEchoMode(QLineEdit::Password);
    auto *version = control<QLabel>(u"label_version"_s);
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small(u"Arial"_s);
    small.setPointSizeF(6.75);
    version->setFont(small);
    version->setText(core::programTitle() + u" Verzija:"_s + core::versionText());
    // The list box lies inside the login input; only its drop-down list is shown.
    m_userList = control<QComboBox>(u"cbox_loginname"_s);
    QFont courier(u"Courier New"_s);
    courier.setPointSizeF(11.25);
    m_userList->setFont(courier);
    m_userList->hide();
    wireOkCancel(control<QPushButton>(u"cmdURedu"_s), control<QPushButton>(u"cmdOdustani"_s));

    for (const auto &user : m_users)
        m_userList->addItem(user.login + u'/' + user.name);
    // Adding the first entry to an empty combo box selects it; -1 takes that back so that no user
    // is preset.
    m_userList->setCurrentIndex(-1);
    common::sy_util::StretchComboList(this, m_userList);
    QAction *dropDown = m_login->addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                           QLineEdit::TrailingPosition);
    dropDown->setObjectName(u"tdbt_loginname_dropdown"_s);
    // The combo box itself is hidden, so this arrow inside the login input is what opens its list.
    connect(dropDown, &QAction::triggered, m_userList, &QComboBox::showPopup);

    connect(m_userList, &QComboBox::activated, this, &sy_log::cbox_loginname_Click);
    connect(control<QPushButton>(u"cmdb_loginname"_s), &QPushButton::clicked, this,
            &sy_log::cmdb_loginname_Click);
    connect(control<QPushButton>(u"cmdb_password"_s), &QPushButton::clicked, this,
            &sy_log::cmdb_password_Click);
}

void sy_log::onActivate()
{
    // Both inputs show flat whatever frame the form style gave them.
    m_login->setFrame(false);
    m_password->setFrame(false);
}

// Takes the text before the first slash: "op1/Operator" gives "op1". The password gets the focus
// next, since the list supplies only the login.
void sy_log::cbox_loginname_Click(int index)
{
    if (index < 0)
        return;
    const QString entry = m_userList->itemText(index);
    m_login->setText(entry.left(entry.indexOf(u'/')));
    focusControl(m_password);
}

void sy_log::cmdb_loginname_Click()
{
    m_login->setText(
        common::sy_alfnumtas::Run(u"Korisničko ime:"_s, m_login->text(), QString(), this));
    focusControl(m_login);
}

void sy_log::cmdb_password_Click()
{
    m_password->setText(common::sy_alfnumtas::Run(u"Lozinka:"_s, m_password->text(), u"*"_s, this));
    focusControl(m_password);
}

// Success sets m_result before accept ends the dialog. Any other outcome keeps it open with both
// texts untouched. The switch has no default, so a compiler can point out a LoginResult added
// later.
void sy_log::cmdURedu_Click()
{
    switch (CheckLoginUser(m_db, m_users, m_login->text(), m_password->text(), m_dcfgKor)) {
    case LoginResult::BuiltInAdmin:
    case LoginResult::LoggedIn:
        m_result = true;
        accept();
        return;
    case LoginResult::WrongPassword:
        focusControl(m_password);
        return;
    // These four concern the login name or its user rather than the password, so the name is what
    // to change.
    case LoginResult::EmptyLogin:
    case LoginResult::UnknownLogin:
    case LoginResult::Inactive:
    case LoginResult::ModuleRefused:
        focusControl(m_login);
        return;
    }
}

} // namespace zorvu::company
