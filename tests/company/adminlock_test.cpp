/*
 * Drives the administrator password dialog as a user would, with keys and clicks, and checks when
 * sy_superadmin_login() gives true. The dialog is modal, so the login call does not return until
 * it closes: each test first arms a driver through onLock(), then makes the call, and the driver's
 * step runs on the dialog in between. What the step saw is carried out in local flags captured by
 * reference and checked after the call. The fixture signs in an ordinary user, and two tests
 * change the password folder or that session before the call.
 */
#include <company/forms/sy_admin.h>

#include <common/engine/dataexport.h>

#include <core/engine/appservices.h>
#include <core/engine/passwords.h>

#include <support/faultdisk.h>
#include <support/testsupport.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <source_location>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common;
using namespace zorvu::company;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs `step` on the lock dialog once it shows.
zorvu::test::ModalDriver onLock(zorvu::test::ModalDriver::Action step,
                                std::source_location where = std::source_location::current())
{
    return zorvu::test::ModalDriver(u"sy_admin"_s, std::move(step),
                                    zorvu::test::ModalDriver::defaultDeadline, where);
}

// Clears the input first, since after a refusal it may still hold the last text, and new keys
// would be added to it.
void typeAndConfirm(QWidget *lock, const QString &text)
{
    auto *input = lock->findChild<QLineEdit *>(u"tdbt_superadmin"_s);
    input->clear();
    QTest::keyClicks(input, text);
    QTest::mouseClick(lock->findChild<QPushButton *>(u"cmdb_uredu"_s), Qt::LeftButton);
}

class AdminLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Type 1 with an empty password is a session that must be asked; the last test turns it
        // into the administrator's by setting all three fields.
        app().user.SessionUserLogin = u"ana"_s;
        app().user.SessionUserType = 1;
        app().user.SessionUserPassword = QString();
        installAdministratorLock();
    }
    // Built before SetUp() runs, so the services are there when it writes to app().
    zorvu::test::TestServices m_services;
};

TEST_F(AdminLockTest, wrong_password_is_refused_and_the_dialog_stays_until_the_right_one)
{
    bool stayed = false;
    const auto answers = onLock([&stayed](QWidget *lock) {
        typeAndConfirm(lock, u"vel481576 "_s); // a trailing blank counts
        stayed = lock->isVisible();
        typeAndConfirm(lock, u"vel481576/12"_s); // a customer-profile variant does not open it
        stayed = stayed && lock->isVisible();
        typeAndConfirm(lock, builtInAdminPasswordDefault());
    });
    EXPECT_TRUE(zorvu::common::sy_util::sy_superadmin_login());
    EXPECT_TRUE(stayed);
    // One message for each refused try: the two wrong texts give two, the right one adds none.
    EXPECT_EQ(m_services.messages().prompts(),
              (QStringList{u"Pogrešna administratorska lozinka!"_s,
                           u"Pogrešna administratorska lozinka!"_s}));
}

// The password file cannot be read: the lock says so, naming the file, and never takes the
// right password for a wrong one; once the file reads again, the password opens the lock.
TEST_F(AdminLockTest, a_password_file_that_cannot_be_read_is_said_so)
{
    zorvu::test::FaultDisk disk(m_services.programFolder() + u"/ispod"_s,
                                m_services.programFolder() + u"/program"_s);
    if (!disk.unavailable().isEmpty())
        GTEST_SKIP() << disk.unavailable().toStdString();
    // The program folder moves to the mounted disk, and the password is written there before the
    // fault is set, so that the file exists and only its reading fails.
    app().programFolder = disk.folder();
    ASSERT_TRUE(SetBuiltInAdminPassword(disk.folder(), builtInAdminPasswordDefault()));
    bool stayed = false;
    const auto answers = onLock([&](QWidget *lock) {
        // With -1 the fault stays until clear(); the same dialog then takes the same password.
        disk.fail(zorvu::test::FaultDisk::Op::Read, u"AdminPassword.dat"_s, -1, EIO);
        typeAndConfirm(lock, builtInAdminPasswordDefault());
        stayed = lock->isVisible();
        disk.clear();
        typeAndConfirm(lock, builtInAdminPasswordDefault());
    });
    EXPECT_TRUE(zorvu::common::sy_util::sy_superadmin_login());
    EXPECT_TRUE(stayed);
    EXPECT_EQ(m_services.messages().prompts(),
              QStringList{u"Datoteku "_s + adminPasswordFile(disk.folder()) +
                          u" nije moguće pročitati."_s});
}

TEST_F(AdminLockTest, enter_in_the_password_input_confirms)
{
    const auto answers = onLock([](QWidget *lock) {
        auto *input = lock->findChild<QLineEdit *>(u"tdbt_superadmin"_s);
        QTest::keyClicks(input, builtInAdminPasswordDefault());
        QTest::keyClick(input, Qt::Key_Return);
        lock->close(); // an Enter that did nothing must not leave the test waiting
    });
    EXPECT_TRUE(zorvu::common::sy_util::sy_superadmin_login());
    EXPECT_TRUE(m_services.messages().prompts().isEmpty());
}

TEST_F(AdminLockTest, cancel_and_escape_give_false)
{
    const auto cancel = onLock([](QWidget *lock) {
        QTest::mouseClick(lock->findChild<QPushButton *>(u"cmdb_odustani"_s), Qt::LeftButton);
    });
    EXPECT_FALSE(zorvu::common::sy_util::sy_superadmin_login());
    const auto escape = onLock([](QWidget *lock) { QTest::keyClick(lock, Qt::Key_Escape); });
    EXPECT_FALSE(zorvu::common::sy_util::sy_superadmin_login());
}

TEST_F(AdminLockTest, only_the_built_in_administrator_session_passes_without_a_prompt)
{
    bool prompted = false;
    auto closeIt = [&prompted](QWidget *lock) {
        prompted = true;
        lock->close();
    };
    // A user whose own password equals the built-in one is still asked.
    app().user.SessionUserPassword = builtInAdminPasswordDefault();
    const auto asked = onLock(closeIt);
    EXPECT_FALSE(zorvu::common::sy_util::sy_superadmin_login());
    EXPECT_TRUE(prompted);

    prompted = false;
    app().user.SessionUserLogin = u"admin"_s;
    app().user.SessionUserType = 0;
    app().user.SessionUserPassword = BuiltInAdminPasswordHash(app().programFolder);
    // Not const, because stop() is called below: no dialog comes up to end this driver, and its
    // false says that the step did not run.
    auto notAsked = onLock(closeIt);
    EXPECT_TRUE(zorvu::common::sy_util::sy_superadmin_login());
    EXPECT_FALSE(notAsked.stop());
    EXPECT_FALSE(prompted);
}

} // namespace
