/*
 * Drives the login dialog with real key and mouse events against a real database, then goes on to
 * the opening of a company, which ends in that same login. Rows put into SUSR are read by
 * LoadLoginUsers, handed to the dialog, checked on OK, and show up afterwards in app().user and in
 * the stored password, which the tests read back. The recorded messages and app().user live
 * through a whole test, so tests clear them or plant a marker value before each attempt. The
 * opening tests also need the login steps and table links, which are set through static functions
 * and have to be put back when a test ends.
 */
#include <company/engine/userlogin.h>
#include <company/forms/companychoice.h>
#include <company/forms/sy_log.h>

#include <schema/engine/tableregistry.h>

#include <common/forms/textinput.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/companyopening.h>
#include <core/engine/passwords.h>
#include <core/engine/sy_log.h>
#include <core/engine/sylibclscompany.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/tabledef.h>
#include <core/engine/tablelinks.h>
#include <core/engine/textfiles.h>

#include <core/forms/mainzorvu.h>

#include <support/enginefixture.h>
#include <support/faultdisk.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

// Order matters for users of this fixture: addUser comes before openDialog, because the dialog is
// handed the rows as they were read at that moment. A row added or changed later is seen by the
// next openDialog, not by a dialog already open.
class LoginTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // GTEST_SKIP and a fatal assertion inside the base SetUp return from that function alone,
        // so without this check the lines below would go on to use a database that may not be
        // there.
        if (IsSkipped() || HasFatalFailure())
            return;
        zorvu::schema::TableRunSettings settings;
        // Tables are made through their registered definitions, so the tests run on the program's
        // own columns. A failed ASSERT in SetUp also keeps the test body from running.
        for (const auto &code : {u"TABLE001"_s, u"TABLE003"_s})
            ASSERT_TRUE(zorvu::schema::TableByCode(db(), code, QString(), settings));
    }

    // A user row as an older program left it: the password in clear.
    void addUser(const QString &login, const QString &password, const QString &name = QString(),
                 int type = 1, const QVariant &inactive = 0)
    {
        zorvu::test::TestUser user{login, name, type};
        // The first-login test expects SessionUserCanDelete to be 0 while two other session flags
        // are 1. Setting del to 0 is what makes a mixed-up column visible there.
        user.del = 0;
        user.print = 1;
        // Taken as a QVariant so that a caller can pass a null as well as 0 or 1. The list test
        // relies on the difference: a null flag keeps a user out of the list just as 1 does.
        user.inactive = inactive;
        user.password = password;
        // An empty string means the row went in. ASSERT leaves this helper and not the calling
        // test, so after a failure here the caller still runs on and may report further mismatches
        // that follow from the missing row.
        ASSERT_EQ(zorvu::test::insertTestUser(db(), user), QString());
    }

    // Reads the users afresh and gives them to a new dialog together with `kor`, which the
    // administrator test uses to change the password that is accepted.
    std::unique_ptr<zorvu::company::sy_log> openDialog(int kor = 0)
    {
        std::vector<LoginUserRow> users;
        // EXPECT and not ASSERT, here and below: a fatal assertion needs a function returning
        // void, and this one returns the dialog.
        EXPECT_TRUE(LoadLoginUsers(db(), &users));
        auto dialog = std::make_unique<zorvu::company::sy_log>(db(), std::move(users), kor);
        dialog->show();
        // Key and focus checks depend on an active window. Without activation and the wait,
        // setFocus would not make hasFocus() true, and the test of Enter on OK would fail for the
        // wrong reason.
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // Types through key events instead of setText, so the text passes through whatever limits the
    // inputs put on typing; the test with 25 characters needs that.
    static void type(QWidget *dialog, const QString &login, const QString &password)
    {
        auto *loginInput = dialog->findChild<TextInput *>(u"tdbt_loginname"_s);
        auto *passwordInput = dialog->findChild<TextInput *>(u"tdbt_password"_s);
        // Both inputs are emptied first because one dialog may be used for several attempts, as in
        // the refused logins, where the previous login and password would otherwise stay in front
        // of the new text.
        loginInput->clear();
        passwordInput->clear();
        loginInput->setFocus();
        QTest::keyClicks(loginInput, login);
        passwordInput->setFocus();
        QTest::keyClicks(passwordInput, password);
    }

    // The click is delivered before mouseClick returns, so callers can check the result, the
    // messages and the stored password on the next line without waiting.
    static void ok(QWidget *dialog)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    }

    QString storedPassword(const QString &login)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"SELECT SUSR_PAS FROM SUSR WHERE SUSR_LOG = ?"_s);
        q.addBindValue(login);
        // A failed query and an absent row both give "missing", which is neither a hash nor one of
        // the passwords used here. An empty stored password therefore stays distinguishable from
        // no row.
        return q.exec() && q.next() ? q.value(0).toString() : u"missing"_s;
    }

    // A reference to the recorder's own list, so clear() on it really forgets the earlier messages
    // and a later size check counts from there.
    std::vector<MessageRequest> &shown() { return services().messages().shown; }
};

// The order is decided over the whole list: while the listed logins are numbers they sort by
// value, and a single login that is not a number turns the order of all of them to text.
TEST_P(LoginTest, active_users_list_in_numeric_order_unless_a_login_is_not_a_number)
{
    // Inserted as 10, 2, 1, so neither the order of insertion nor a text sort, which would give 1,
    // 10, 2, can pass for the numeric order.
    addUser(u"10"_s, u"a"_s, u"Deset"_s);
    addUser(u"2"_s, u"a"_s, u"Dva"_s);
    addUser(u"1"_s, u"a"_s, u"Jedan"_s);
    addUser(u"9"_s, u"a"_s, u"Neaktivan"_s, 1, 1);
    addUser(u"8"_s, u"a"_s, u"Bez oznake"_s, 1, QVariant()); // a null flag is not listed

    auto dialog = openDialog();
    auto *list = dialog->findChild<QComboBox *>(u"cbox_loginname"_s);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    // Each entry reads login/name. The users 9 and 8 are missing because of their inactive flags,
    // 1 and null, although their numbers would place them between 2 and 10.
    EXPECT_EQ(entries, (QStringList{u"1/Jedan"_s, u"2/Dva"_s, u"10/Deset"_s}));

    // The open dialog is not touched by this row; the list is loaded separately below to see the
    // new order.
    addUser(u"A"_s, u"a"_s);
    std::vector<LoginUserRow> users;
    ASSERT_TRUE(LoadLoginUsers(db(), &users));
    QStringList logins;
    for (const auto &u : users)
        logins << u.login;
    // Text order now: "10" comes before "2" because the first characters are compared, and "A"
    // follows the digits.
    EXPECT_EQ(logins, (QStringList{u"1"_s, u"10"_s, u"2"_s, u"A"_s}));

    // Choosing an entry puts the login alone into the input.
    Q_EMIT list->activated(2);
    // Index 2 is still 10/Deset, since the dialog keeps the list it was opened with. In the order
    // just loaded the same index would be login 2. The signal is emitted by hand because setting
    // the index from code does not emit activated.
    EXPECT_EQ(dialog->findChild<TextInput *>(u"tdbt_loginname"_s)->text(), u"10"_s);
}

// One dialog goes through all refusals in turn, which also shows that a refusal leaves it usable
// for the next attempt.
TEST_P(LoginTest, refused_logins_show_their_message_and_keep_the_dialog_open)
{
    addUser(u"ana"_s, u"tajna"_s, u"Ana Anić"_s);
    addUser(u"ivo"_s, u"ivo1"_s);
    QSqlQuery q(db().Connection());
    // Takes from ivo the read right alone, SUSRRWD_R = 0, and leaves the other two at 1. His
    // password is correct, so the refusal he gets can come from nothing but this row.
    ASSERT_TRUE(q.exec(u"INSERT INTO SUSRRWD (SUSRRWD_USR, SUSRRWD_MOD, SUSRRWD_R, SUSRRWD_W, "
                       u"SUSRRWD_D) VALUES ('ivo', '110000', 0, 1, 1)"_s));
    struct Case
    {
        QString login;
        QString password;
        QString message;
    };
    // The second case differs from the right password in letter case alone and gets the same
    // message as a wrong one. The third uses a password that does belong to another user, and is
    // still answered as an unknown login.
    const Case cases[] = {
        {u"ana"_s, u"kriva"_s, u"Lozinka ne postoji ili nije točno upisana!"_s},
        {u"ana"_s, u"TAJNA"_s, u"Lozinka ne postoji ili nije točno upisana!"_s},
        {u"nitko"_s, u"tajna"_s, u"Korisničko ime ne postoji u bazi podataka!"_s},
        {u"ivo"_s, u"ivo1"_s,
         u"KONTROLA PRAVA KORISNIKA\r\nKorisnik nema pravo pristupa modulu 110000!"_s},
    };
    auto dialog = openDialog();
    for (const auto &c : cases) {
        // "prije" is a marker no login here would write. If it survives, the session was left
        // alone; if it is empty, the login was cleared on purpose.
        app().user.SessionUserLogin = u"prije"_s;
        shown().clear();
        type(dialog.get(), c.login, c.password);
        ok(dialog.get());
        // Fatal, because shown()[0] is read next and would be out of range on an empty list. The
        // texts actually held by the inputs are printed, to tell a typing problem from a wrong
        // answer.
        ASSERT_EQ(shown().size(), 1u)
            << c.login.toStdString() << " typed "
            << dialog->findChild<TextInput *>(u"tdbt_loginname"_s)->text().toStdString() << "/"
            << dialog->findChild<TextInput *>(u"tdbt_password"_s)->text().toStdString();
        EXPECT_EQ(shown()[0].prompt, c.message);
        EXPECT_EQ(shown()[0].buttons, 64);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->LoginDialogResult());
        // Only the module refusal empties the login.
        EXPECT_EQ(app().user.SessionUserLogin, c.login == u"ivo"_s ? QString() : u"prije"_s);
    }
    // ivo passed the password check and failed on the module right, so this also fixes the order:
    // the clear password may be replaced by a hash after the rights check, not before it.
    EXPECT_EQ(storedPassword(u"ivo"_s), u"ivo1"_s); // nothing stored without a login

    // An empty login is a case of its own: OK does nothing at all, with neither a message nor a
    // closed dialog, even though a password is typed.
    shown().clear();
    type(dialog.get(), QString(), u"tajna"_s);
    ok(dialog.get());
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Follows one row from clear text to hash and on to a second login, so both ways of comparing a
// password are used: against the old clear value and against the stored hash.
TEST_P(LoginTest, plain_password_is_stored_hashed_at_the_first_login)
{
    addUser(u"ana"_s, u"tajna"_s, u"Ana Anić"_s, 2);
    auto dialog = openDialog();
    // Spaces around both texts are dropped: "  ana " finds the row ana, and " tajna  " matches the
    // stored tajna.
    type(dialog.get(), u"  ana "_s, u" tajna  "_s);
    ok(dialog.get());
    // The remaining checks read the session and the row that a successful login fills, so the test
    // stops here if it was refused.
    ASSERT_TRUE(dialog->LoginDialogResult());
    EXPECT_FALSE(dialog->isVisible());

    const QString stored = storedPassword(u"ana"_s);
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    const SessionUser &user = app().user;
    EXPECT_EQ(user.SessionUserLogin, u"ana"_s);
    EXPECT_EQ(user.SessionUserPassword, stored); // never the password itself
    EXPECT_EQ(user.SessionUserName, u"Ana Anić"_s);
    EXPECT_EQ(user.SessionUserType, 2);
    EXPECT_EQ(user.SessionUserCanDelete, 0); // from SUSR_PRD
    EXPECT_EQ(user.SessionUserCanEditOthers, 1);
    EXPECT_EQ(user.SessionUserHidesPurchasePrice, 1);

    // A new dialog is needed to load the row again. The first one was given the user while the
    // password was still in clear.
    auto again = openDialog();
    type(again.get(), u"ana"_s, u"tajna"_s);
    ok(again.get());
    EXPECT_TRUE(again->LoginDialogResult());
    // The second login leaves the stored text exactly as it was. A value that is already a hash
    // must not be hashed again, or the password would stop matching.
    EXPECT_EQ(storedPassword(u"ana"_s), stored);
    auto wrong = openDialog();
    // Differs from the password in the case of the last letter, so the comparison against a hash
    // is as strict as the one against clear text.
    type(wrong.get(), u"ana"_s, u"tajnA"_s);
    ok(wrong.get());
    EXPECT_FALSE(wrong->LoginDialogResult());
}

// The prefix o'neil- has 7 characters and a to m adds 13, which makes the 20 of the stored login.
// The typed NOPQR brings it to 25 and has to be dropped for the row to be found. The apostrophe
// would break a statement that pasted the login in between quotes, both when reading and when
// storing the hash.
TEST_P(LoginTest, login_of_25_characters_is_cut_to_20_and_apostrophes_work)
{
    addUser(u"o'neil-abcdefghijklm"_s, u"x"_s);
    auto dialog = openDialog();
    type(dialog.get(), u"o'neil-abcdefghijklmNOPQR"_s, u"x"_s);
    ok(dialog.get());
    ASSERT_TRUE(dialog->LoginDialogResult()) << shown().size();
    EXPECT_EQ(app().user.SessionUserLogin, u"o'neil-abcdefghijklm"_s);
    // Shows that the write found the row too, not just the check of the login.
    EXPECT_TRUE(IsPasswordHash(storedPassword(u"o'neil-abcdefghijklm"_s)));
}

// The name admin can mean two accounts. The built-in password is tried first and gives type 0 with
// no name; if it does not match, the row admin of the table is checked like any other user.
TEST_P(LoginTest, built_in_administrator_comes_before_the_users_of_the_table)
{
    addUser(u"admin"_s, u"svoja"_s, u"Admin iz tablice"_s, 1);
    struct Case
    {
        int kor;
        QString password;
        bool builtIn; // else the row "admin" or a refusal
        bool loggedIn;
    };
    // With kor 0 the base password stands alone; with another kor it needs a slash and that
    // number, as for 12 and 51. The base password alone under kor 12 is refused, since it matches
    // neither the built-in form nor the row. The last case falls through to the row.
    const Case cases[] = {
        {0, u"vel481576"_s, true, true},    {12, u"vel481576/12"_s, true, true},
        {12, u"vel481576"_s, false, false}, {51, u"vel481576/51"_s, true, true},
        {0, u"svoja"_s, false, true},
    };
    for (const auto &c : cases) {
        app().user = SessionUser{};
        // Type 5 is a value no case expects. The later 0 or 1 must therefore have been written by
        // the login and cannot be left over from the previous round.
        app().user.SessionUserType = 5;
        auto dialog = openDialog(c.kor);
        type(dialog.get(), u"admin"_s, c.password);
        ok(dialog.get());
        EXPECT_EQ(dialog->LoginDialogResult(), c.loggedIn) << c.password.toStdString();
        // A refused case has no session to look at; the checks below hold for a login that went
        // through.
        if (!c.loggedIn)
            continue;
        EXPECT_EQ(app().user.SessionUserLogin, u"admin"_s);
        EXPECT_EQ(app().user.SessionUserType, c.builtIn ? 0 : 1) << c.password.toStdString();
        EXPECT_EQ(app().user.SessionUserName, c.builtIn ? QString() : u"Admin iz tablice"_s);
        // Holds for the built-in account and for the row alike: the session must not carry the
        // administrator password in readable form.
        EXPECT_FALSE(app().user.SessionUserPassword.contains(u"vel481576"_s));
        // Only the base password marks the session for the administrator lock.
        EXPECT_EQ(SessionIsBuiltInAdmin(app().user, app().programFolder), c.builtIn && c.kor == 0);
    }
}

// The built-in administrator's password file cannot be read: the login says so, naming the
// file, never that there is no user "admin"; once the file reads again, the password opens.
TEST_P(LoginTest, a_password_file_that_cannot_be_read_is_said_at_the_login)
{
    if (server())
        GTEST_SKIP() << "the program folder's file, the same on both engines";
    zorvu::test::FaultDisk disk(services().programFolder() + u"/ispod"_s,
                                services().programFolder() + u"/program"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    // The program folder is moved onto the fault disk, so that the password file is read through
    // it and its reads can be made to fail.
    app().programFolder = disk.folder();
    // Written while the disk still works; the file has to exist for the later failure to be one of
    // reading and not of absence.
    ASSERT_TRUE(SetBuiltInAdminPassword(disk.folder(), builtInAdminPasswordDefault()));
    addUser(u"ana"_s, u"tajna"_s);
    auto dialog = openDialog();
    // Set after the dialog is open, so the failure that follows shows the file being read when OK
    // is pressed.
    disk.fail(zorvu::test::FaultDisk::Op::Read, u"AdminPassword.dat"_s, -1, EIO);
    type(dialog.get(), u"admin"_s, builtInAdminPasswordDefault());
    ok(dialog.get());
    EXPECT_FALSE(dialog->LoginDialogResult());
    // Cleared before the checks, so nothing below depends on a disk that still fails. The messages
    // were recorded earlier and are not affected.
    disk.clear();
    // Comparing the whole list rules out a second message, such as the one for an unknown login.
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Datoteku "_s + adminPasswordFile(disk.folder()) +
                          u" nije moguće pročitati."_s});
    // Nothing is typed again: the failed attempt left both inputs filled, and the same OK now
    // succeeds.
    ok(dialog.get());
    EXPECT_TRUE(dialog->LoginDialogResult());
    EXPECT_EQ(app().user.SessionUserLogin, u"admin"_s);
}

// What counts is whether the users table has rows, not whether somebody could log in. With no rows
// the administrator enters directly; with one inactive user the dialog is shown, even though its
// list has nobody to offer.
TEST_P(LoginTest, empty_users_table_enters_as_administrator_but_inactive_users_ask)
{
    bool dialogShown = false;
    auto cancelDialog = [&dialogShown](QWidget *w) {
        dialogShown = true;
        QTest::mouseClick(w->findChild<QPushButton *>(u"cmdOdustani"_s), Qt::LeftButton);
    };
    // Type 3 is a marker: the direct entry must turn it into 0, and the cancelled dialog further
    // down must leave it.
    app().user.SessionUserType = 3;
    // Closes a dialog shown by mistake, so the test fails instead of waiting.
    zorvu::test::ModalDriver unexpected([&dialogShown](QWidget *modal) {
        dialogShown = true;
        modal->close();
    });
    EXPECT_TRUE(RunLoginDialog(db(), 0, u"0.0.0"_s));
    // Stopped before the second half, which brings its own driver. Otherwise this one could close
    // the dialog that is expected there.
    unexpected.stop();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(app().user.SessionUserLogin, u"admin"_s);
    EXPECT_EQ(app().user.SessionUserType, 0);
    // The version warning follows the login.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(shown()[0].prompt.startsWith(u"Napomena!\r\n"_s));
    EXPECT_EQ(shown()[0].buttons, 48);

    // The row is inactive, so it cannot be listed, but the table is no longer empty.
    addUser(u"ana"_s, u"tajna"_s, QString(), 1, 1);
    shown().clear();
    app().user.SessionUserType = 3;
    // Has to be in place before RunLoginDialog, which does not return while its modal dialog is
    // open.
    const zorvu::test::ModalDriver cancel(cancelDialog);
    EXPECT_FALSE(RunLoginDialog(db(), 0, u"0.0.0"_s));
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(app().user.SessionUserType, 3);
    // The database version is as old as in the first half, yet no warning comes, because the
    // warning belongs to a completed login.
    EXPECT_TRUE(shown().empty());
}

// The keys are sent to the inputs, where the focus normally is, so the dialog has to catch them
// from its children. Each key ends its dialog, hence three of them.
TEST_P(LoginTest, keys_confirm_and_cancel_the_dialog)
{
    addUser(u"ana"_s, u"tajna"_s);
    auto dialog = openDialog();
    type(dialog.get(), u"ana"_s, u"tajna"_s);
    auto *password = dialog->findChild<TextInput *>(u"tdbt_password"_s);
    QTest::keyClick(password, Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(dialog->LoginDialogResult());

    auto second = openDialog();
    QTest::keyClick(second->findChild<TextInput *>(u"tdbt_loginname"_s), Qt::Key_F10,
                    Qt::ShiftModifier);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->LoginDialogResult());
    auto third = openDialog();
    QTest::keyClick(third->findChild<TextInput *>(u"tdbt_loginname"_s), Qt::Key_Escape);
    EXPECT_FALSE(third->isVisible());
}

// Enter takes two steps: in the password it moves the focus to OK, and on OK it logs in. The check
// between the two makes sure that the first Enter did not already confirm.
TEST_P(LoginTest, enter_on_the_focused_ok_logs_in)
{
    addUser(u"ana"_s, u"tajna"_s);
    auto dialog = openDialog();
    type(dialog.get(), u"ana"_s, u"tajna"_s);
    auto *password = dialog->findChild<TextInput *>(u"tdbt_password"_s);
    QTest::keyClick(password, Qt::Key_Return);
    auto *ok = dialog->findChild<QPushButton *>(u"cmdURedu"_s);
    ASSERT_TRUE(ok->hasFocus()) << "Enter in the password moves to OK";
    EXPECT_FALSE(dialog->LoginDialogResult());
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_TRUE(dialog->LoginDialogResult());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(app().user.SessionUserLogin, u"ana"_s);
    EXPECT_TRUE(shown().empty());
}

// The same keypad serves both inputs; its title, masking and returned text are what differ. One
// round confirms and one cancels, to see the text taken over and then left alone.
TEST_P(LoginTest, keypad_buttons_edit_login_and_password)
{
    addUser(u"ana"_s, u"tajna"_s);
    auto dialog = openDialog();
    auto *login = dialog->findChild<TextInput *>(u"tdbt_loginname"_s);
    auto *password = dialog->findChild<TextInput *>(u"tdbt_password"_s);
    login->setText(u"an"_s);
    // Starts as the opposite of what is expected, so the later EXPECT_FALSE also proves that the
    // driver ran. The second round works the same way in reverse, starting from the false left
    // here.
    bool masked = true;
    const zorvu::test::ModalDriver typeLogin([&masked](QWidget *keypad) {
        EXPECT_EQ(keypad->windowTitle(), u"Korisničko ime:"_s);
        auto *input = keypad->findChild<TextInput *>(u"tdbt_alfnum"_s);
        masked = input->echoMode() == QLineEdit::Password;
        // Places the cursor behind "an" and drops any selection, so the clicked key gives "ana"
        // wherever the keypad puts its cursor on opening.
        input->setCursorPosition(2);
        for (auto *key : keypad->findChildren<QPushButton *>())
            if (key->text() == u"a"_s)
                QTest::mouseClick(key, Qt::LeftButton);
        QTest::mouseClick(keypad->findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    });
    // This click returns after the keypad has closed, so the driver that works the keypad has to
    // be created first.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdb_loginname"_s), Qt::LeftButton);
    EXPECT_EQ(login->text(), u"ana"_s);
    EXPECT_FALSE(masked);

    password->setText(u"staro"_s);
    const zorvu::test::ModalDriver cancelPassword([&masked](QWidget *keypad) {
        masked =
            keypad->findChild<TextInput *>(u"tdbt_alfnum"_s)->echoMode() == QLineEdit::Password;
        QTest::mouseClick(keypad->findChild<QPushButton *>(u"cmdOdustani"_s), Qt::LeftButton);
    });
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdb_password"_s), Qt::LeftButton);
    // The password had been replaced by "staro" just before; a cancelled keypad must not write
    // back an empty or changed text.
    EXPECT_EQ(password->text(), u"staro"_s);
    EXPECT_TRUE(masked);
}

TEST(DatabaseVersion, warning_only_when_the_program_is_newer)
{
    struct Case
    {
        QString database;
        bool warns;
    };
    // Parts are compared as numbers from the left and the first difference decides. So 6.x.1 is
    // newer by its first part and the x does not matter, while in 5.x.1 the x is reached and
    // counts as lower than 26. A version without three parts, or an empty one, counts as older.
    const Case cases[] = {
        {u"5.26.220"_s, false}, {u"5.26.219"_s, true}, {u"0.0.0"_s, true}, {u"5.26"_s, true},
        {u"5.27.0"_s, false},   {u"6.x.1"_s, false},   {u"5.x.1"_s, true}, {QString(), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!databaseVersionWarning(u"5.26.220"_s, c.database).isEmpty(), c.warns)
            << c.database.toStdString();
    // The text shows how an incomplete version is treated: 5.26 is reported as 0.0.0, not
    // completed to 5.26.0.
    EXPECT_EQ(databaseVersionWarning(u"5.26.220"_s, u"5.26"_s),
              u"Napomena!\r\nVerzija programa: 5.26.220\r\nVerzija baze podataka: 0.0.0\r\n"
              u"Verzija programa je veća od verzije baze podataka.\r\n"
              u"Za ažuriranje i usklađivanje verzije baze podataka sa verzijom programa potrebno "
              u"je napraviti slijedeće:\r\n"
              u"Meni->Firma->Baza podataka->Struktura baze podataka->Provjera tabela.\r\n"_s);
}

// TEST_P bodies are patterns that run once their suite is instantiated; a suite without such a
// line would check nothing.
ZORVU_ENGINE_TESTS(LoginTest);

// The settings load's steps as the program installs them, for one test; the steps installed
// before come back afterwards.
class InstalledLoginSteps
{
public:
    // Setting empty hooks and links hands back the ones in force, which are kept for the
    // destructor. This has to happen before installLoginSteps, or the steps just installed would
    // be saved as the previous ones.
    InstalledLoginSteps()
        : m_previous(zorvu::core::sy_log::setLoginHooks({}))
        , m_previousLinks(zorvu::core::setTableLinks({}))
    {
        installLoginSteps();
    }
    // Both are put back even when an assertion leaves the test early, because the destructor still
    // runs. Later tests in the same process would otherwise open companies with these steps.
    ~InstalledLoginSteps()
    {
        zorvu::core::sy_log::setLoginHooks(m_previous);
        zorvu::core::setTableLinks(m_previousLinks);
    }

private:
    zorvu::core::sy_log::LoginHooks m_previous;
    zorvu::core::TableLinks m_previousLinks;
};

// The company list entry of a test database, as the company choice hands it over; a server
// company keeps its header file in `folder`.
CompanyEntry entryOf(const SyLibClsDataBase &db, const QString &folder)
{
    // The provider name picks the engine. The name MSSQL stands for the server engine here, whose
    // connection uses Qt's PostgreSQL driver, as the company switch test checks.
    if (db.DatabaseProvider == u"MSSQL"_s)
        return {u"Acme"_s,
                folder,
                db.DatabaseProvider,
                db.DatabaseDataSource,
                db.DatabaseInitCatalog,
                db.DatabaseUser,
                db.DatabasePass,
                u"0"_s,
                QString()};
    // The file engine's company is its file's folder.
    return {u"Acme"_s, db.DatabasePath, u"ACCESS"_s, db.DatabasePath + u'/' + db.DatabaseName,
            QString(), QString(),       QString(),   u"0"_s,
            QString()};
}

// Adds no tables of its own, unlike LoginTest: the system tables found after an opening must have
// been made by the opening.
class OpeningSteps : public zorvu::test::EngineTest
{
};

TEST_P(OpeningSteps, an_opened_company_gets_its_system_tables_and_the_saved_layouts_table)
{
    // Needed before openEntry, which refuses to open a company when a step is missing. The last
    // test of the file shows that refusal.
    const InstalledLoginSteps steps;
    // The program as built has every step and every table link: its start-up check passes.
    EXPECT_EQ(zorvu::core::sy_log::missingLoginStep(true), QString());
    EXPECT_EQ(zorvu::core::missingTableLink(), QString());
    CompanyOpening opening;
    ASSERT_TRUE(opening.openEntry(entryOf(db(), services().programFolder() + u"/acme"_s)));
    // The entry describes the same database that db() is connected to, so tables made by the
    // opening are visible through this connection.
    for (const QString &table : {u"SUSR"_s, u"SCFG"_s, u"DCFG"_s, u"SFRM"_s})
        EXPECT_TRUE(db().DatabaseTable_Exist2(db().Connection(), table)) << table.toStdString();
    // Made by its definition: the position is a single, not the integer a hand-made table had.
    TableStruct columns;
    ASSERT_TRUE(db().DatabaseTable_Columns(u"SFRM"_s, &columns));
    // Fatal, because the columns are indexed next and a shorter list would be read out of range.
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns[1].name.toUpper(), u"SFRM_POZ"_s);
    EXPECT_EQ(columns[1].type, TypeCode::Single);
    // A new company has no users: it is entered as the administrator.
    EXPECT_EQ(services().services().user.SessionUserLogin, u"admin"_s);
    EXPECT_EQ(services().services().user.SessionUserType, 0);
    // Its tables are this program's own: the database carries the program's version, so
    // neither this first login nor a later one warns of an older database.
    QSqlQuery version(db().Connection());
    ASSERT_TRUE(version.exec(u"SELECT DCFG_VER FROM DCFG"_s) && version.next());
    EXPECT_EQ(version.value(0).toString(), versionText());
    EXPECT_EQ(services().services().settings.DcfgVer, versionText());
    // Ends the read before the company is opened again. In SQLite an unfinished SELECT keeps a
    // read lock, which can get in the way of writes from another connection.
    version.finish();
    CompanyOpening again;
    ASSERT_TRUE(again.openEntry(entryOf(db(), services().programFolder() + u"/acme"_s)));
    // The list is not cleared between the two openings, so this covers both of them.
    EXPECT_TRUE(services().messages().shown.empty())
        << services().messages().prompts().join(u'|').toStdString();
}

TEST_P(OpeningSteps, the_window_shows_the_administrator_who_entered_a_new_company)
{
    const InstalledLoginSteps steps;
    mainzorvu window;
    // Taken before the opening; if the panel already read admin, the check at the end would prove
    // nothing.
    EXPECT_NE(window.statusPanelText(u"us"_s), u"admin"_s);
    // The opening has to be the one tied to this window. A CompanyOpening made on its own, as in
    // the other tests, has no window to pass the user on to.
    CompanyOpening &opening = installCompanyOpening(window);
    ASSERT_TRUE(opening.openEntry(entryOf(db(), services().programFolder() + u"/acme"_s)))
        << services().messages().prompts().join(u'|').toStdString();
    EXPECT_EQ(window.statusPanelText(u"us"_s), u"admin"_s);
}

// The first opening writes the program's version into DCFG without a message. Setting it back to
// 5.26.1 makes the second opening find an older database, so exactly one message must have come in
// all.
TEST_P(OpeningSteps, an_older_database_still_gets_the_version_warning)
{
    const InstalledLoginSteps steps;
    CompanyOpening opening;
    const CompanyEntry entry = entryOf(db(), services().programFolder() + u"/acme"_s);
    ASSERT_TRUE(opening.openEntry(entry));
    exec(db(), u"UPDATE DCFG SET DCFG_VER = '5.26.1'"_s);
    ASSERT_TRUE(opening.openEntry(entry));
    ASSERT_EQ(services().messages().shown.size(), 1u);
    EXPECT_TRUE(
        services().messages().shown[0].prompt.contains(u"Verzija baze podataka: 5.26.1\r\n"_s));
}

ZORVU_ENGINE_TESTS(OpeningSteps);

// The files under `folder` that are SQLite databases, by their first bytes.
QStringList sqliteFilesUnder(const QString &folder)
{
    // Files are recognised by content because the company files are SQLite databases named .MDB,
    // so the extension says nothing. A file that cannot be opened is left out.
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.read(16).startsWith("SQLite format 3"))
            found << QDir(folder).relativeFilePath(path);
    }
    // QDirIterator promises no order; sorting lets callers compare the result with a fixed list.
    found.sort();
    return found;
}

// One CompanyDatabase object is switched between the two engines and back. What has to hold is
// that no provider, path or login of the previous company stays behind in it.
TEST(CompanySwitch, file_and_server_companies_open_in_turn_each_in_its_own_database)
{
    ZORVU_REQUIRE_PG(pg);
    zorvu::test::TestServices t;
    const InstalledLoginSteps steps;
    // A company opened on the wrong engine shows as a stray SQLite file in the working folder.
    QTemporaryDir work;
    // Declared after `work`, so it is destroyed first: the process leaves the temporary folder
    // before that folder is deleted, which some systems refuse for a current directory.
    struct WorkingFolder
    {
        QString previous = QDir::currentPath();
        ~WorkingFolder() { QDir::setCurrent(previous); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(work.path()));

    const QString source = pg->host + u':' + QString::number(pg->port);
    // A fresh name for each run, so runs side by side do not meet. The 12 characters are
    // lower-case hexadecimal digits, so the name needs no quotes in CREATE DATABASE and comes back
    // unchanged from current_database().
    const QString catalog = u"zv_switch_"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Connects to the postgres database because PostgreSQL does not let a session drop the
    // database it is connected to. The caller opens the connection.
    const auto maintenance = [&] {
        auto admin = std::make_unique<SyLibClsDataBase>();
        admin->DatabaseProvider = u"MSSQL"_s;
        admin->DatabaseDataSource = source;
        admin->DatabaseInitCatalog = u"postgres"_s;
        admin->DatabaseUser = pg->user;
        admin->DatabasePass = pg->password;
        return admin;
    };
    {
        auto admin = maintenance();
        ASSERT_TRUE(admin->Connection_Open());
        QSqlQuery create(admin->Connection());
        ASSERT_TRUE(create.exec(u"CREATE DATABASE "_s + catalog));
    }
    const QString fileFolder = t.programFolder() + u"/datoteka"_s;
    const CompanyEntry file{u"Datoteka"_s, fileFolder, u"ACCESS"_s, fileFolder + u"/VORAK.MDB"_s,
                            QString(),     QString(),  QString(),   u"0"_s,
                            QString()};
    const CompanyEntry server{u"Server"_s,  t.programFolder() + u"/server"_s,
                              u"MSSQL"_s,   source,
                              catalog,      pg->user,
                              pg->password, u"0"_s,
                              QString()};
    const QStringList systemTables = {u"SUSR"_s, u"SCFG"_s, u"DCFG"_s, u"CERT"_s, u"SFRM"_s};

    CompanyOpening opening;
    // A reference to the shared object and not a copy, so the checks in the loop see the
    // connection that the opening has just made.
    SyLibClsDataBase &company = *t.services().CompanyDatabase;
    int closes = 0;
    // Two rounds of file and server cover both directions of the switch and also the return to a
    // company that already has its tables.
    for (const CompanyEntry &entry : {file, server, file, server}) {
        SCOPED_TRACE(entry.naz.toStdString());
        // False in the first round, when nothing is open yet. The loop therefore closes three
        // times, and the close after it makes four.
        if (!t.services().CurrentCompany->CompanyNaz.isEmpty()) {
            // The answer is queued first, because closeOpenCompany asks for confirmation before it
            // goes on.
            t.answer({ResultOk});
            ASSERT_TRUE(opening.closeOpenCompany());
            ++closes;
        }
        ASSERT_TRUE(opening.openEntry(entry)) << t.messages().prompts().join(u'|').toStdString();
        EXPECT_EQ(t.services().CurrentCompany->CompanyNaz, entry.naz);
        if (entry.provider == u"MSSQL"_s) {
            EXPECT_EQ(company.Connection().driverName(), u"QPSQL"_s);
            QSqlQuery q(company.Connection());
            ASSERT_TRUE(q.exec(u"SELECT current_database()"_s) && q.next());
            EXPECT_EQ(q.value(0).toString(), catalog);
        } else {
            EXPECT_EQ(company.Connection().driverName(), u"QSQLITE"_s);
            // Canonical paths are compared since the temporary folder may be reached through a
            // link, which would make equal files look different.
            EXPECT_EQ(QFileInfo(company.Connection().databaseName()).canonicalFilePath(),
                      QFileInfo(fileFolder + u"/VORAK.MDB"_s).canonicalFilePath());
        }
        for (const QString &table : systemTables)
            EXPECT_TRUE(company.DatabaseTable_Exist2(company.Connection(), table))
                << table.toStdString();
    }
    t.answer({ResultOk});
    ASSERT_TRUE(opening.closeOpenCompany());
    ++closes;

    // Each company's tables are in its own database, read through connections of their own.
    SyLibClsDataBase fileCheck, serverCheck;
    // Separate objects set up from the entries alone, so a table found here is really in that
    // database and not just visible through the shared connection.
    configureCompanyDatabase(fileCheck, file, t.programFolder());
    configureCompanyDatabase(serverCheck, server, t.programFolder());
    ASSERT_TRUE(fileCheck.Connection_Open());
    ASSERT_TRUE(serverCheck.Connection_Open());
    for (const QString &table : systemTables) {
        EXPECT_TRUE(fileCheck.DatabaseTable_Exist2(fileCheck.Connection(), table));
        EXPECT_TRUE(serverCheck.DatabaseTable_Exist2(serverCheck.Connection(), table));
    }
    fileCheck.Connection_Close();
    serverCheck.Connection_Close();

    // No SQLite file anywhere else, no error logged, nothing shown but the confirmations.
    EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(work.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
    // PELSI.MDB lies directly in the program folder and is expected beside the file company. The
    // server company's folder must not contain an SQLite file.
    EXPECT_EQ(sqliteFilesUnder(t.programFolder()),
              (QStringList{u"PELSI.MDB"_s, u"datoteka/VORAK.MDB"_s}));
    EXPECT_EQ(zorvu::test::readFileBytes(QDir(t.programFolder()).filePath(u"ERRORLOG.TXT"_s)),
              QByteArray());
    // With four closes the list is this confirmation four times over. A warning or an error
    // message from one of the openings would make it differ.
    EXPECT_EQ(t.messages().prompts(),
              QStringList(closes, u"Ova operacija će zatvoriti trenutno otvorenu firmu!"_s));

    auto admin = maintenance();
    if (admin->Connection_Open()) {
        QSqlQuery drop(admin->Connection());
        // PostgreSQL refuses to drop a database that still has sessions; FORCE ends them first.
        drop.exec(u"DROP DATABASE IF EXISTS "_s + catalog + u" WITH (FORCE)"_s);
    }
}

// Runs through the three steps an opening needs and takes out one at a time. The refusal has to
// come before the company database is touched, so a program built without a step leaves no
// half-made company behind.
TEST(OpeningSteps, a_step_missing_from_the_program_stops_the_opening_with_its_message)
{
    struct Case
    {
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*remove)(zorvu::core::sy_log::LoginHooks &);
        QString text;
    };
    const Case cases[] = {
        {[](zorvu::core::sy_log::LoginHooks &h) { h.ensureBaseTables = {}; },
         u"Izrada osnovnih tabela nije ugrađena u program. Firma se ne može otvoriti."_s},
        {[](zorvu::core::sy_log::LoginHooks &h) { h.ensureWorkTables = {}; },
         u"Izrada radnih tabela nije ugrađena u program. Firma se ne može otvoriti."_s},
        {[](zorvu::core::sy_log::LoginHooks &h) { h.login = {}; },
         u"Prijava korisnika nije ugrađena u program. Firma se ne može otvoriti."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        zorvu::test::TestServices t;
        const InstalledLoginSteps steps;
        // Setting empty hooks is the way to get the installed ones back as a value. One step is
        // emptied in that copy and the rest is installed again; `steps` restores the earlier state
        // at the end of the round.
        zorvu::core::sy_log::LoginHooks hooks = zorvu::core::sy_log::setLoginHooks({});
        c.remove(hooks);
        zorvu::core::sy_log::setLoginHooks(hooks);
        // The start-up check names the same step.
        EXPECT_TRUE(c.text.startsWith(zorvu::core::sy_log::missingLoginStep(true) + u' '));

        const QString folder = t.programFolder() + u"/acme"_s;
        ASSERT_TRUE(QDir().mkpath(folder));
        const CompanyEntry entry{u"Acme"_s, folder,    u"ACCESS"_s, folder + u"/VORAK.MDB"_s,
                                 QString(), QString(), QString(),   u"0"_s,
                                 QString()};
        CompanyOpening opening;
        EXPECT_FALSE(opening.openEntry(entry));

        ASSERT_EQ(t.messages().shown.size(), 1u);
        EXPECT_EQ(t.messages().shown[0].prompt, c.text);
        EXPECT_EQ(t.messages().shown[0].buttons, 16);
        // The log is written in Windows-1250, so it is decoded before the search; the expected
        // texts contain letters such as đ, whose bytes differ from UTF-8.
        const QString log = fromWindows1250(
            zorvu::test::readFileBytes(QDir(t.programFolder()).filePath(u"ERRORLOG.TXT"_s)));
        EXPECT_TRUE(log.contains(c.text)) << log.toStdString();
        EXPECT_FALSE(t.services().CompanyDatabase->isOpen());
        // An empty company name is how the program tells that nothing is open, the same test the
        // switch loop uses before closing.
        EXPECT_TRUE(t.services().CurrentCompany->CompanyNaz.isEmpty());

        // Nothing was made before the opening stopped.
        SyLibClsDataBase check;
        configureCompanyDatabase(check, entry, t.programFolder());
        ASSERT_TRUE(check.Connection_Open());
        // Looked up over a connection of its own, since the program's is closed. SUSR is the table
        // to look for, as a complete opening makes it.
        EXPECT_FALSE(check.DatabaseTable_Exist2(check.Connection(), u"SUSR"_s));
    }
}

} // namespace
