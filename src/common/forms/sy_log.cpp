/*
 * Runs the login step of opening a company and builds the dialog behind it. RunLoginDialog loads
 * the users, enters a company without users directly as administrator or shows the dialog modally,
 * and follows a successful login with the version check. In the dialog the login input can be
 * filled by typing, from the user list or from the on-screen keyboard, and OK hands login and
 * password to CheckLoginUser. Only an accepted pair sets m_result, which RunLoginDialog returns.
 * installLoginDialog connects all this to the core through its login hooks.
 */
#include "sy_log.h"

#include "controlprops.h"
#include "formbuilder.h"
#include "inputhelpers.h"
#include "sy_alfnumtas.h"
#include "sy_cont.h"
#include "sy_ctrla.h"
#include "textinput.h"

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companysettings.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/forms/formplacement.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace zorvu::common {

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes off one override cursor, if there is one. Qt keeps override cursors on a stack, so one
// call undoes one earlier set and no more.
void restorePointer()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

bool RunLoginDialog(core::SyLibClsDataBase &db, int DcfgKor, const QString &DcfgVer)
{
    std::vector<LoginUserRow> users;
    // A failed load must not pass for an empty company. With listed false the implicit
    // administrator is skipped and the dialog opens with whatever rows were read.
    const bool listed = LoadLoginUsers(db, &users);
    // Only a new company, with no user rows at all, is entered without the dialog; users who
    // are all inactive still leave the built-in administrator as the only way in.
    if (listed && users.empty() && UsersTableIsEmpty(db)) {
        SetImplicitAdministrator(core::app().user);
        restorePointer();
        CheckDatabaseVersion(DcfgVer);
        return true;
    }
    // The rows are moved into the dialog, so users must not be read after this line.
    sy_log dialog(db, std::move(users), DcfgKor);
    // exec() returns only when the dialog closes, so the busy pointer has to go before it.
    restorePointer();
    dialog.exec();
    if (dialog.LoginDialogResult())
        CheckDatabaseVersion(DcfgVer);
    return dialog.LoginDialogResult();
}

void installLoginDialog()
{
    // Setting empty hooks is the way to get hold of the current ones. Only login is replaced in
    // them, and the whole set is put back below. Until then no hooks are installed, so nothing
    // that needs them may run in between.
    auto hooks = core::sy_log::setLoginHooks({});
    hooks.login = [](core::SyLibClsDataBase &db, const core::CompanySettings &settings) {
        return RunLoginDialog(db, settings.DcfgKor, settings.DcfgVer);
    };
    core::sy_log::setLoginHooks(std::move(hooks));
}

// Keeps db by reference, so the database must outlive the dialog. The user rows belong to the
// dialog and serve both the drop-down list and the check on OK.
sy_log::sy_log(core::SyLibClsDataBase &db, std::vector<LoginUserRow> users, int DcfgKor,
               QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_users(std::move(users))
    , m_dcfgKor(DcfgKor)
{
    setObjectName(u"sy_log"_s);
    setWindowTitle(u"Prijava korisnika (operatera)"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QPalette background = palette();
    // The colour number has blue in its high byte: 0x00FFBFBF is blue 255, green 191 and red 191,
    // a light blue.
    background.setColor(QPalette::Window, colorFromBgr(0x00FFBFBF));
    setPalette(background);
    setAutoFillBackground(true);

    FormBuilder b(this);
    b.setSize(8910, 3375);
    // Freezes the size that setSize has just given, so it must stay after that call.
    setFixedSize(size());
    m_image = b.add<QLabel>(u"Image_login"_s, 0, 0, 2805, 3375);
    m_version = b.add<QLabel>(u"label_version"_s, 2910, 90, 4965, 225);
    m_version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small(u"Arial"_s);
    small.setPointSizeF(6.75);
    m_version->setFont(small);
    m_login = b.add<TextInput>(u"tdbt_loginname"_s, 3000, 990, 4995, 525);
    // The list box lies inside the login input; only its drop-down list is shown.
    m_userList = b.add<QComboBox>(u"cbox_loginname"_s, 4545, 1140, 3450, 375);
    QFont courier(u"Courier New"_s);
    courier.setPointSizeF(11.25);
    m_userList->setFont(courier);
    m_userList->hide();
    m_loginKeys = b.add<QPushButton>(u"cmdb_loginname"_s, 8100, 990, 720, 520);
    m_password = b.add<TextInput>(u"tdbt_password"_s, 3000, 1590, 4995, 520);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordKeys = b.add<QPushButton>(u"cmdb_password"_s, 8100, 1590, 720, 520);
    m_ok = b.add<QPushButton>(u"cmdURedu"_s, 5040, 2310, 1440, 420);
    m_cancel = b.add<QPushButton>(u"cmdOdustani"_s, 6555, 2310, 1440, 420);
    m_ok->setText(u"&U redu"_s);
    m_cancel->setText(u"&Odustani"_s);
    m_loginKeys->setText(u"..."_s);
    m_passwordKeys->setText(u"..."_s);
    // Buttons in a QDialog are auto-default, so Enter in an input would click one of them.
    // Switched off, Enter presses none of these by itself.
    for (QPushButton *button : {m_ok, m_cancel, m_loginKeys, m_passwordKeys})
        button->setAutoDefault(false);

    core::sy_util::CenterForm(this);
    sy_cont::ApplyFormStyle(this);
    m_version->setText(core::programTitle() + u" Verzija:"_s + core::versionText());

    // The items have the form "login/name". cbox_loginname_Click cuts them at the slash, so the
    // two places must change together.
    for (const auto &user : m_users)
        m_userList->addItem(user.login + u'/' + user.name);
    // A combo box selects the first item added to it when it was empty. Clearing the selection
    // keeps the list from suggesting a user nobody chose.
    m_userList->setCurrentIndex(-1);
    sy_util::StretchComboList(this, m_userList);
    QAction *dropDown = m_login->addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                           QLineEdit::TrailingPosition);
    dropDown->setObjectName(u"tdbt_loginname_dropdown"_s);
    connect(dropDown, &QAction::triggered, m_userList, &QComboBox::showPopup);

    m_controls = new sy_ctrla(this);
    m_controls->Add(m_login);
    m_controls->Add(m_password);
    m_controls->Add(m_ok);
    sy_cont::connectNavigation(m_controls);
    // Installed after the control list's own filters, so the dialog sees the keys first.
    for (QWidget *control : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_login),
                             static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_ok),
                             static_cast<QWidget *>(m_cancel), static_cast<QWidget *>(m_loginKeys),
                             static_cast<QWidget *>(m_passwordKeys)})
        control->installEventFilter(this);
    m_login->setFrame(false);
    m_password->setFrame(false);

    // activated comes only from a choice made by the user, also when the same item is chosen
    // again; setCurrentIndex in code does not send it.
    connect(m_userList, &QComboBox::activated, this, &sy_log::cbox_loginname_Click);
    connect(m_loginKeys, &QPushButton::clicked, this, &sy_log::cmdb_loginname_Click);
    connect(m_passwordKeys, &QPushButton::clicked, this, &sy_log::cmdb_password_Click);
    connect(m_ok, &QPushButton::clicked, this, &sy_log::cmdURedu_Click);
    connect(m_cancel, &QPushButton::clicked, this, &sy_log::cmdOdustani_Click);
}

// Copies the chosen login into the input and moves on to the password. The text is cut at the
// first slash, so "op1/Operater" gives "op1" and a slash inside the name does no harm.
void sy_log::cbox_loginname_Click(int index)
{
    if (index < 0)
        return;
    const QString entry = m_userList->itemText(index);
    m_login->setText(entry.left(entry.indexOf(u'/')));
    focusIfEnabled(m_password);
}

// The on-screen keyboard starts from the text already in the input, and what it returns replaces
// the whole text. The focus then goes back to the input so that typing can continue.
void sy_log::cmdb_loginname_Click()
{
    m_login->setText(sy_alfnumtas::Run(u"Korisničko ime:"_s, m_login->text(), QString(), this));
    focusIfEnabled(m_login);
}

void sy_log::cmdb_password_Click()
{
    m_password->setText(sy_alfnumtas::Run(u"Lozinka:"_s, m_password->text(), u"*"_s, this));
    focusIfEnabled(m_password);
}

// The check's answer decides between closing and where the focus goes: a wrong password leads back
// to the password, the other refusals to the login. A refused attempt leaves the dialog open with
// both texts kept. The switch has no default, so the compiler can warn when a new LoginResult
// value is not handled.
void sy_log::cmdURedu_Click()
{
    switch (CheckLoginUser(m_db, m_users, m_login->text(), m_password->text(), m_dcfgKor)) {
    case LoginResult::BuiltInAdmin:
    case LoginResult::LoggedIn:
        m_result = true;
        accept();
        return;
    case LoginResult::WrongPassword:
        focusIfEnabled(m_password);
        return;
    case LoginResult::EmptyLogin:
    case LoginResult::UnknownLogin:
    case LoginResult::Inactive:
    case LoginResult::ModuleRefused:
        focusIfEnabled(m_login);
        return;
    }
}

void sy_log::cmdOdustani_Click()
{
    m_result = false;
    // The base class must be named here: the dialog's own reject() calls this method, and an
    // unqualified call would recurse without end.
    QDialog::reject();
}

// QDialog also comes here when the window is closed by its title bar button, so that way out
// clears the result just as the cancel button does.
void sy_log::reject()
{
    cmdOdustani_Click();
}

// Esc acts on the key press and the OK and cancel keys on the release. Returning true ends the
// event here, so the control that had the focus does not see it. Esc with a modifier is not taken.
bool sy_log::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            cmdOdustani_Click();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        if (sy_cont::handleOkCancelKeys(static_cast<QKeyEvent *>(event), [this] { cmdURedu_Click(); },
                                        [this] { cmdOdustani_Click(); }))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zorvu::common
