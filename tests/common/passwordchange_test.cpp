/*
 * Checks that a password change stores something only when both inputs are exactly equal and the
 * session's login has a row. SetUp builds a database with one user and puts her login in the
 * session. The tests then change the password and judge the result by the stored column and by a
 * login that reads the user rows again. The last test does the same through the dialog, which
 * first needs the process's company database open on the same data.
 */
#include <common/engine/passwordchange.h>
#include <common/engine/userlogin.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>

#include <core/enginefixture.h>

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace Qt::Literals::StringLiterals;

namespace {

// The active user ana with the password "Stara1" and full rights.
class PasswordChangeTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure or skip in the base SetUp ends only that function, so it has to be asked
        // for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        zorvu::schema::TableRunSettings settings;
        for (const auto &code : {u"TABLE001"_s, u"TABLE003"_s})
            ASSERT_TRUE(zorvu::schema::TableByCode(db(), code, QString(), settings));
        zorvu::test::TestUser ana{u"ana"_s, u"Ana Anić"_s};
        // The row holds a hash, so the clear text "Stara1" can only get in by way of
        // CheckLoginUser.
        ana.password = HashPassword(u"Stara1"_s);
        ASSERT_EQ(zorvu::test::insertTestUser(db(), ana), QString());
        app().user.SessionUserLogin = u"ana"_s;
    }

    QString storedPassword()
    {
        QSqlQuery q(db().Connection());
        // No WHERE is needed, since SetUp inserts a single user. A failed query or an empty table
        // gives a null string.
        return q.exec(u"SELECT SUSR_PAS FROM SUSR"_s) && q.next() ? q.value(0).toString() : QString();
    }

    LoginResult login(const QString &password)
    {
        // The rows are read again on each call, so a login sees a password stored just before it.
        std::vector<LoginUserRow> users;
        EXPECT_TRUE(LoadLoginUsers(db(), &users));
        return CheckLoginUser(db(), users, u"ana"_s, password, 0);
    }
};

TEST_P(PasswordChangeTest, inputs_that_differ_in_any_way_store_nothing)
{
    const QString before = storedPassword();
    // The pairs differ by letter case, by a trailing blank and by a missing repetition.
    for (const auto &[typed, repeated] :
         {std::pair{u"Nova1"_s, u"nova1"_s}, std::pair{u"Nova1"_s, u"Nova1 "_s},
          std::pair{u"Nova1"_s, QString()}}) {
        EXPECT_EQ(changeUserPassword(db(), app().user, typed, repeated), PasswordChange::Mismatch);
    }
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(login(u"Stara1"_s), LoginResult::LoggedIn);
}

TEST_P(PasswordChangeTest, equal_inputs_store_a_hash_and_only_the_new_password_logs_in)
{
    EXPECT_EQ(changeUserPassword(db(), app().user, u"Nova1"_s, u"Nova1"_s), PasswordChange::Stored);
    const QString stored = storedPassword();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_FALSE(stored.contains(u"Nova1"_s));
    EXPECT_EQ(app().user.SessionUserPassword, stored); // the session keeps no clear text
    EXPECT_EQ(login(u"Stara1"_s), LoginResult::WrongPassword);
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);
}

TEST_P(PasswordChangeTest, a_login_without_a_row_stores_nothing)
{
    app().user.SessionUserLogin = u"admin"_s;
    // A recognisable old value shows that the session's password is left alone too when no row is
    // found.
    app().user.SessionUserPassword = u"x"_s;
    const QString before = storedPassword();
    EXPECT_EQ(changeUserPassword(db(), app().user, u"Nova1"_s, u"Nova1"_s), PasswordChange::NoRow);
    EXPECT_EQ(storedPassword(), before);
    EXPECT_EQ(app().user.SessionUserPassword, u"x"_s);
}

// The dialog test below belongs to this suite as well: the instances are made when the test
// program starts, not at this point.
INSTANTIATE_TEST_SUITE_P(Engines, PasswordChangeTest,
                         ::testing::Values(zorvu::test::Engine::File, zorvu::test::Engine::Server),
                         zorvu::test::engineName);

} // namespace

#include <common/forms/sy_cpass.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

TEST_P(PasswordChangeTest, dialog_keeps_a_mismatch_open_and_stores_equal_inputs)
{
    // The dialog is given no database, so the company database must be open before it is built.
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
    // The focus is put on the first input so that finding it on the second proves the dialog moved
    // it.
    typed->setFocus();
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), repeated);
    EXPECT_EQ(storedPassword(), before);

    // Only the repetition is typed again. The save works because the first input still holds
    // "Nova1".
    repeated->clear();
    QTest::keyClicks(repeated, u"Nova1"_s);
    QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdURedu"_s), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(login(u"Nova1"_s), LoginResult::LoggedIn);
    app().CompanyDatabase->Connection_Close();
}

} // namespace
