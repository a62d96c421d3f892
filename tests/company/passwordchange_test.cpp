/*
 * Checks the change of a user's password twice over: first changeUserPassword called directly,
 * then the sy_cpass dialog on top of it. The fixture prepares one user, and each test compares the
 * stored text before and after and tries to log in with the old or new password. The direct tests
 * work on db(), while the dialog works on app().CompanyDatabase, so dialog tests first open a
 * second connection to the same database and close it at the end. A trigger that refuses updates
 * stands in for a database that cannot be written.
 */
#include <company/engine/passwordchange.h>
#include <company/engine/userlogin.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>

#include <support/enginefixture.h>

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

// The active user ana with the password "Stara1" and full rights.
class PasswordChangeTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from there alone, so it has to be
        // looked at before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        zorvu::schema::TableRunSettings settings;
        for (const auto &code : {u"TABLE001"_s, u"TABLE003"_s})
            ASSERT_TRUE(zorvu::schema::TableByCode(db(), code, QString(), settings));
        zorvu::test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
        // Stored as a hash from the start, so a login has no clear password to replace. Tests can
        // then log in without the row changing, even while updates are refused.
        ana.password = HashPassword(u"Stara1"_s);
        ASSERT_EQ(zorvu::test::insertTestUser(db(), ana), QString());
        // The change looks up its row by this session login. Tests that need a user without a row
        // simply put another name here.
        app().user.SessionUserLogin = u"ana"_s;
        m_errorLogPath = app().ErrorLog->LogFile();
    }

    QString m_errorLogPath;

    QString storedPassword()
    {
        QSqlQuery q(db().Connection());
        // No WHERE is needed, as SetUp leaves a single row. A failed query gives an empty string.
        return q.exec(u"SELECT SUSR_PAS FROM SUSR"_s) && q.next() ? q.value(0).toString()
                                                                  : QString();
    }

    // Makes the database refuse every change of a SUSR row, as a lock or a read-only table
    // would, with its own error text.
    void refuseUserWrites()
    {
        // PostgreSQL needs a trigger function and a trigger that calls it, while SQLite takes the
        // RAISE within the trigger itself. Both use the same error text, so the tests can look for
        // it on either engine. Reads and inserts still work, as the trigger fires on UPDATE alone.
        if (server()) {
            exec(db(), u"CREATE FUNCTION susr_refuse() RETURNS trigger LANGUAGE plpgsql AS "
                       u"$$ BEGIN RAISE EXCEPTION 'SUSR je zakljucan'; END $$"_s);
            exec(db(), u"CREATE TRIGGER susr_refuse BEFORE UPDATE ON SUSR FOR EACH ROW "
                       u"EXECUTE FUNCTION susr_refuse()"_s);
        } else {
            exec(db(), u"CREATE TRIGGER SUSR_REFUSE BEFORE UPDATE ON SUSR "
                       u"BEGIN SELECT RAISE(ABORT, 'SUSR je zakljucan'); END"_s);
        }
    }

    void allowUserWrites()
    {
        // PostgreSQL trigger names belong to their table, so the table has to be named; SQLite
        // does not take the ON part. The function stays behind on the server and does nothing
        // without its trigger.
        exec(db(),
             server() ? u"DROP TRIGGER susr_refuse ON SUSR"_s : u"DROP TRIGGER SUSR_REFUSE"_s);
    }

    QByteArray errorLog() const { return zorvu::test::readFileBytes(m_errorLogPath); }

    // Loads the users anew on each call, so it judges by what is stored now and not by the
    // password known before the change.
    LoginResult login(const QString &password)
    {
        std::vector<LoginUserRow> users;
        EXPECT_TRUE(LoadLoginUsers(db(), &users));
        return CheckLoginUser(db(), users, u"ana"_s, password, 0);
    }
};

// The pairs differ in letter case, in one trailing space and in an empty repeat. The space counts:
// new passwords are compared exactly as typed.
TEST_P(PasswordChangeTest, inputs_that_differ_in_any_way_store_nothing)
{
    const QString before = storedPassword();
    for (const auto &[typed, repeated] :
         {std::pair{u"Nova1"_s, u"nova1"_s}, std::pair{u"Nova1"_s, u"Nova1 "_s},
          std::pair{u"Nova1"_s, QString()}}) {
        const auto result = changeUserPassword(db(), app().user, typed, repeated);
        // A mismatch is a normal outcome with a value. ok() turns false for a database failure, as
        // the refused write shows.
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), PasswordChange::Mismatch);
    }
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(login(u"Stara1"_s), LoginResult::LoggedIn);
}

TEST_P(PasswordChangeTest, equal_inputs_store_a_hash_and_only_the_new_password_logs_in)
{
    const auto result = changeUserPassword(db(), app().user, u"Nova1"_s, u"Nova1"_s);
    ASSERT_TRUE(result.ok()) << result.failure().detail.toStdString();
    EXPECT_EQ(result.value(), PasswordChange::Stored);
    const QString stored = storedPassword();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(u"Nova1"_s));
    EXPECT_EQ(app().user.SessionUserPassword, stored); // the session keeps no clear text
    // Both logins are needed: the first shows that the old password is gone, the second that the
    // stored hash belongs to the new one.
    EXPECT_EQ(login(u"Stara1"_s), LoginResult::WrongPassword);
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);
}

// The user admin can be logged in without having a row in SUSR. Equal inputs then find nothing to
// update, which is reported as NoRow, and the marker "x" in the session must stay.
TEST_P(PasswordChangeTest, a_login_without_a_row_stores_nothing)
{
    app().user.SessionUserLogin = u"admin"_s;
    app().user.SessionUserPassword = u"x"_s;
    const QString before = storedPassword();
    const auto result = changeUserPassword(db(), app().user, u"Nova1"_s, u"Nova1"_s);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), PasswordChange::NoRow);
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(app().user.SessionUserPassword, u"x"_s);
}

TEST_P(PasswordChangeTest, a_refused_write_is_a_failure_and_the_session_keeps_its_password)
{
    // A marker to see that the session is changed after a successful write and not before it;
    // otherwise session and database would disagree after a refusal.
    app().user.SessionUserPassword = u"stara"_s;
    const QString before = storedPassword();
    refuseUserWrites();
    const auto result = changeUserPassword(db(), app().user, u"Nova1"_s, u"Nova1"_s);
    ASSERT_FALSE(result.ok());
    // The failure has two texts: a fixed one meant for the user, and the database's own words in
    // `detail`, which the dialog test finds in the error log.
    EXPECT_EQ(result.failure().userText, u"Promjena lozinke nije uspjela!"_s);
    EXPECT_TRUE(result.failure().detail.contains(u"SUSR je zakljucan"_s))
        << result.failure().detail.toStdString();
    EXPECT_EQ(app().user.SessionUserPassword, u"stara"_s);
    EXPECT_EQ(storedPassword(), before);
}

// Covers the dialog tests further down as well, because GoogleTest combines tests and parameters
// when it starts, not at this line.
INSTANTIATE_TEST_SUITE_P(Engines, PasswordChangeTest,
                         ::testing::Values(zorvu::test::Engine::File, zorvu::test::Engine::Server),
                         zorvu::test::engineName);

} // namespace

#include <company/forms/sy_cpass.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Adds to what the inputs already hold, so it is meant for a freshly opened dialog with both of
// them empty.
void typeTwiceAndConfirm(sy_cpass &dialog, const QString &password)
{
    for (const QString &name : {u"tdbt_new_password"_s, u"tdbt_ver_password"_s}) {
        auto *input = dialog.findChild<QLineEdit *>(name);
        input->setFocus();
        QTest::keyClicks(input, password);
    }
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
}

TEST_P(PasswordChangeTest, dialog_keeps_a_mismatch_open_and_stores_equal_inputs)
{
    // The dialog takes no database as an argument and uses the application's, so that one must be
    // connected to the test database too.
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));

    const QString before = storedPassword();
    sy_cpass dialog;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    auto *typed = dialog.findChild<QLineEdit *>(u"tdbt_new_password"_s);
    auto *repeated = dialog.findChild<QLineEdit *>(u"tdbt_ver_password"_s);
    EXPECT_EQ(dialog.findChild<QLineEdit *>(u"tdbt_loginname"_s)->text(), u"ana"_s);
    QTest::keyClicks(typed, u"Nova1"_s);
    QTest::keyClicks(repeated, u"NOVA1"_s);
    // The focus is moved away from the repeat input on purpose. Finding it there after OK then
    // shows that the dialog set it, and not that typing left it there.
    typed->setFocus();
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), repeated);
    EXPECT_EQ(storedPassword(), before);

    // The first input is not typed again, so the success below also shows that the mismatch left
    // its text in place.
    repeated->clear();
    QTest::keyClicks(repeated, u"Nova1"_s);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);
    app().CompanyDatabase->Connection_Close();
}

TEST_P(PasswordChangeTest, dialog_stays_open_with_a_message_when_the_password_is_not_stored)
{
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    // Set up over db(), but it is part of the database and so stops the dialog's connection as
    // well.
    refuseUserWrites();
    const QString before = storedPassword();
    sy_cpass dialog;
    dialog.show();
    typeTwiceAndConfirm(dialog, u"Nova1"_s);

    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(services().messages().prompts(), QStringList{u"Promjena lozinke nije uspjela!"_s});
    EXPECT_EQ(services().messages().shown.front().buttons, 48);
    const QByteArray log = errorLog();
    // The user sees the short text alone; the log must hold the database's reason and the place it
    // came from, which the next check looks for.
    EXPECT_TRUE(log.contains("SUSR je zakljucan")) << log.toStdString();
    EXPECT_TRUE(log.contains("cmdURedu_Click in sy_cpass")) << log.toStdString();
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(login(u"Stara1"_s), LoginResult::LoggedIn);

    // Once the row may be written again, the same OK stores the password and closes.
    allowUserWrites();
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);
    // Still the one message from the refused attempt: a successful change closes the dialog
    // without saying anything.
    EXPECT_EQ(services().messages().prompts().size(), 1);
    app().CompanyDatabase->Connection_Close();
}

TEST_P(PasswordChangeTest, dialog_keys_walk_the_list_confirm_and_cancel)
{
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    const QString before = storedPassword();
    // Asked anew at each check, as the focus changes with each key.
    const auto focused = [] { return QApplication::focusWidget(); };
    {
        sy_cpass dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto *typed = dialog.findChild<QLineEdit *>(u"tdbt_new_password"_s);
        auto *repeated = dialog.findChild<QLineEdit *>(u"tdbt_ver_password"_s);
        auto *ok = dialog.findChild<QPushButton *>(u"cmdURedu"_s);
        // The window system may give the focus a little after show(), so the test waits for it;
        // keys sent earlier would make the following focus checks unreliable.
        ASSERT_TRUE(zorvu::test::waitUntil([&] { return focused() == typed; }));
        QTest::keyClicks(typed, u"Nova1"_s);
        QTest::keyClick(typed, Qt::Key_Return);
        EXPECT_EQ(focused(), repeated);
        QTest::keyClicks(repeated, u"Nova1"_s);
        // Enter in the repeat input only moves to OK: nothing is stored yet.
        QTest::keyClick(repeated, Qt::Key_Return);
        EXPECT_EQ(focused(), ok);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(storedPassword(), before);
        // From here the arrows walk the list new password, repeat, OK: up from OK to the repeat,
        // down to OK again, then down once more to the first input. The login name is passed over
        // because it takes no focus.
        QTest::keyClick(ok, Qt::Key_Up);
        EXPECT_EQ(focused(), repeated);
        QTest::keyClick(repeated, Qt::Key_Down);
        QTest::keyClick(ok, Qt::Key_Down); // wraps round to the first input
        EXPECT_EQ(focused(), typed);
        EXPECT_EQ(dialog.findChild<QLineEdit *>(u"tdbt_loginname"_s)->focusPolicy(), Qt::NoFocus);
        // Shift+F2 confirms from an input, without the focus having to be on OK.
        QTest::keyClick(typed, Qt::Key_F2, Qt::ShiftModifier);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);

    // Both cancelling keys are tried with two equal inputs, which OK would have stored. The login
    // with Nova1 after the loop shows that Treca3 was not.
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(key);
        sy_cpass dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto *repeated = dialog.findChild<QLineEdit *>(u"tdbt_ver_password"_s);
        for (const QString &name : {u"tdbt_new_password"_s, u"tdbt_ver_password"_s})
            QTest::keyClicks(dialog.findChild<QLineEdit *>(name), u"Treca3"_s);
        repeated->setFocus();
        QTest::keyClick(repeated, key, modifiers);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);
    app().CompanyDatabase->Connection_Close();
}

TEST_P(PasswordChangeTest, entry_makes_sure_of_the_users_table_and_opens_only_with_users)
{
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    exec(db(), u"DROP TABLE SUSR"_s);
    const auto entryShowsDialog = [] {
        bool shown = false;
        zorvu::test::ModalDriver closer([&shown](QWidget *modal) {
            // Checks the object name, so another modal window, such as a message, does not count
            // as the password dialog, but it is closed all the same and cannot block the test.
            shown = modal->objectName() == u"sy_cpass"_s;
            modal->close();
        });
        // The return value is true when the entry finished without showing the dialog, the
        // opposite of `shown`; the comparison below holds the two together.
        const bool withoutDialog = sy_cpass::sy_cpass_susr();
        // When no dialog came up the driver is still waiting, and `shown`, which it refers to, is
        // about to go out of scope.
        closer.stop();
        EXPECT_EQ(withoutDialog, !shown);
        return shown;
    };
    // A company whose users table is gone gets it back, empty: nobody to change.
    EXPECT_FALSE(entryShowsDialog());
    EXPECT_TRUE(db().DatabaseTable_Exist(u"SUSR"_s));
    EXPECT_EQ(count(db(), u"SUSR"_s), 0);
    EXPECT_TRUE(services().messages().prompts().isEmpty());

    ASSERT_EQ(zorvu::test::insertTestUser(db(), zorvu::test::TestUser{u"ana"_s, u"Ana"_s}),
              QString());
    // The same entry with one row in the table; the number of users is the sole difference from
    // the call above.
    EXPECT_TRUE(entryShowsDialog());
    EXPECT_TRUE(services().messages().prompts().isEmpty());
    app().CompanyDatabase->Connection_Close();
}

TEST_P(PasswordChangeTest, entry_says_once_when_the_users_table_cannot_be_made_and_goes_on)
{
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    // A view in the table's place: the table can neither be read as one nor be made.
    exec(db(), u"DROP TABLE SUSR"_s);
    exec(db(), u"CREATE VIEW SUSR AS SELECT 1 AS SUSR_KOR"_s);
    bool shown = false;
    zorvu::test::ModalDriver closer([&shown](QWidget *modal) {
        shown = true;
        modal->close();
    });
    // The failed table is not passed on as an error: the entry reports it in one message and
    // returns true, as it does when there are no users.
    EXPECT_TRUE(sy_cpass::sy_cpass_susr());
    closer.stop();
    EXPECT_FALSE(shown);
    EXPECT_EQ(services().messages().prompts(),
              QStringList{u"Otvaranje tabele SUSR nije uspjelo!"_s});
    ASSERT_FALSE(services().messages().shown.empty());
    EXPECT_EQ(services().messages().shown.front().buttons, 48);
    app().CompanyDatabase->Connection_Close();
}

// The third outcome of OK in the dialog: a mismatch or a failed write keeps it open, while a
// missing row closes it without a message, since typing again could not help.
TEST_P(PasswordChangeTest, dialog_closes_without_storing_for_a_login_without_a_row)
{
    ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    app().user.SessionUserLogin = u"admin"_s;
    app().user.SessionUserPassword = u"x"_s;
    const QString before = storedPassword();
    sy_cpass dialog;
    dialog.show();
    typeTwiceAndConfirm(dialog, u"Nova1"_s);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(app().user.SessionUserPassword, u"x"_s);
    EXPECT_TRUE(services().messages().prompts().isEmpty());
    app().CompanyDatabase->Connection_Close();
}

} // namespace
