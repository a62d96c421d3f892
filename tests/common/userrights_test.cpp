#include <common/engine/userrights.h>

#include <schema/engine/tableregistry.h>

#include <core/engine/appinfo.h>
#include <core/engine/appservices.h>
#include <core/engine/passwords.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>

#include <QSqlQuery>

#include <functional>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace zorvu::common::sy_util;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHeading = u"KONTROLA PRAVA KORISNIKA\r\nKorisnik "_s;

// Users: ana (operator, read and write, delete, name "Ana Anić") refused module 200100;
// ivo (operator without a name, no read and no delete right); o'neil with the period right.
class UserRightsTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        zorvu::schema::TableRunSettings settings;
        for (const auto &code : {u"TABLE001"_s, u"TABLE003"_s})
            ASSERT_TRUE(zorvu::schema::TableByCode(db(), code, QString(), settings));
        addUser(u"ana"_s, u"Ana Anić"_s, 1, 1, 1, 1, 0);
        addUser(u"ivo"_s, QString(), 1, 0, 1, 0, 0);
        addUser(u"o'neil"_s, u"O'Neil"_s, 1, 1, 1, 1, 1);
        addRight(u"ana"_s, u"200100"_s, 0, 0, 0);
        addRight(u"o'neil"_s, u"200100"_s, 0, 1, 1);

        // The checks read the company database: a second connection to the same one.
        ASSERT_TRUE(openSecondConnection(*app().CompanyDatabase));
    }

    void TearDown() override
    {
        if (AppServices::exists() && app().CompanyDatabase)
            app().CompanyDatabase->Connection_Close();
        EngineTest::TearDown();
    }

    void addUser(const QString &login, const QString &name, int type, int read, int write, int del,
                 int period)
    {
        zorvu::test::TestUser user{login, name, type, read, write, del};
        user.period = period;
        user.oib = u"12345678903"_s;
        user.sbp = u"sbp "_s + login;
        ASSERT_EQ(zorvu::test::insertTestUser(db(), user), QString());
    }

    void addRight(const QString &login, const QString &module, int r, int w, int d)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO SUSRRWD (SUSRRWD_USR, SUSRRWD_MOD, SUSRRWD_R, SUSRRWD_W, "
                  u"SUSRRWD_D) VALUES (?, ?, ?, ?, ?)"_s);
        for (const QVariant &v :
             {QVariant(login), QVariant(module), QVariant(r), QVariant(w), QVariant(d)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    QStringList prompts() { return services().messages().prompts(); }
};

TEST_P(UserRightsTest, checks_of_a_user_follow_flags_modules_and_ownership)
{
    ASSERT_TRUE(LoadLoggedInUser(u"ana"_s));
    EXPECT_EQ(app().user.SessionUserName, u"Ana Anić"_s);
    EXPECT_EQ(app().user.SessionUserCanDelete, 1); // loaded from SUSR_PRD

    const QString ana = kHeading + u"ana-Ana Anić"_s;
    struct Case
    {
        const char *what;
        std::function<bool()> check;
        QString refusal; // empty: passes without a message
    };
    const Case cases[] = {
        {"access refused module", [] { return CheckAccessRight(u"200100"_s); },
         ana + u" nema pravo pristupa!"_s},
        {"access other module", [] { return CheckAccessRight(u"200103"_s); }, QString()},
        {"access no module", [] { return CheckAccessRight(QString()); }, QString()},
        {"write own record", [] { return CheckWriteRight(QString(), u"ana"_s); }, QString()},
        {"write no creator", [] { return CheckWriteRight(u"200103"_s, QString()); }, QString()},
        {"write other's record", [] { return CheckWriteRight(u"200103"_s, u"ivo"_s); },
         ana + u" nema pravo upisivanja - transakciju kreirao drugi korisnik!"_s},
        {"write refused module", [] { return CheckWriteRight(u"200100"_s, QString()); },
         ana + u" nema pravo upisivanja!"_s},
        {"delete refused module", [] { return CheckDeleteRight(u"200100"_s, u"ana"_s); },
         ana + u" nema pravo brisanja!"_s},
        {"delete other's record", [] { return CheckDeleteRight(QString(), u"ivo"_s); },
         ana + u" nema pravo brisanja - transakciju kreirao drugi korisnik!"_s},
        {"delete allowed", [] { return CheckDeleteRight(u"200103"_s, QString()); }, QString()},
        {"admin", [] { return CheckAdminRight(); }, ana + u" nema administratorska prava!"_s},
        {"unlock", [] { return CheckUnlockRight(); },
         ana + u" nema dodjeljena prava za otključavanja transakcija!"_s},
    };
    for (const auto &c : cases) {
        auto &shown = services().messages().shown;
        shown.clear();
        EXPECT_EQ(c.check(), c.refusal.isEmpty()) << c.what;
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(shown.empty()) << c.what;
        } else {
            ASSERT_EQ(shown.size(), 1u) << c.what;
            EXPECT_EQ(shown[0].prompt, c.refusal) << c.what;
            EXPECT_EQ(shown[0].buttons, 48) << c.what;
            EXPECT_EQ(shown[0].title, programTitle()) << c.what;
        }
    }
}

TEST_P(UserRightsTest, user_without_name_or_flags_is_refused_by_login_alone)
{
    ASSERT_TRUE(LoadLoggedInUser(u"ivo"_s));
    EXPECT_EQ(app().user.SessionUserCanDelete, 0);
    EXPECT_FALSE(CheckAccessRight(u"200103"_s));
    EXPECT_FALSE(CheckDeleteRight(QString(), QString()));
    EXPECT_EQ(prompts(), (QStringList{kHeading + u"ivo nema pravo pristupa!"_s,
                                      kHeading + u"ivo nema pravo brisanja!"_s}));
}

TEST_P(UserRightsTest, administrator_passes_every_check_without_a_message)
{
    ASSERT_TRUE(LoadLoggedInUser(u"ana"_s));
    app().user.SessionUserType = 0;
    app().user.SessionUserCanRead = 0;
    app().user.SessionUserCanWrite = 0;
    app().user.SessionUserCanDelete = 0;
    app().user.SessionUserCanEditOthers = 0;
    EXPECT_TRUE(CheckAccessRight(u"200100"_s));
    EXPECT_TRUE(CheckWriteRight(u"200100"_s, u"ivo"_s));
    EXPECT_TRUE(CheckDeleteRight(u"200100"_s, u"ivo"_s));
    EXPECT_TRUE(CheckAdminRight());
    EXPECT_TRUE(CheckUnlockRight());
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_P(UserRightsTest, unknown_login_or_unreadable_rights_table_refuses)
{
    EXPECT_FALSE(LoadLoggedInUser(u"nitko"_s));
    EXPECT_EQ(app().user.SessionUserLogin, u"nitko"_s);
    EXPECT_NE(app().user.SessionUserType, 0);
    EXPECT_FALSE(CheckAccessRight(QString()));
    EXPECT_FALSE(CheckAdminRight());
    EXPECT_EQ(prompts().size(), 2);

    ASSERT_TRUE(LoadLoggedInUser(u"ana"_s));
    exec(db(), u"DROP TABLE SUSRRWD"_s);
    EXPECT_FALSE(HasModuleAccess(u"200103"_s));
    EXPECT_FALSE(CheckAccessRight(u"200103"_s));
    EXPECT_TRUE(CheckAccessRight(QString()));
}

TEST_P(UserRightsTest, look_ups_bind_logins_with_apostrophes_and_cut_them_to_20)
{
    EXPECT_EQ(GetUserDisplayName(u"o'neil"_s), u"O'Neil"_s);
    EXPECT_EQ(GetUserOib(u"o'neil"_s), u"12345678903"_s);
    EXPECT_EQ(GetUserSbp(u"o'neil"_s), u"sbp o'neil"_s);
    EXPECT_TRUE(HasPeriodChangeRight(u"o'neil"_s));
    EXPECT_FALSE(HasPeriodChangeRight(u"ana"_s));
    EXPECT_FALSE(HasPeriodChangeRight(u"nitko"_s));
    EXPECT_EQ(GetUserDisplayName(u"nitko"_s), u"Korisnik"_s);
    EXPECT_EQ(GetUserDisplayName(u"ivo"_s), u"Korisnik"_s);
    EXPECT_EQ(GetUserOib(u"nitko"_s), QString());
    EXPECT_EQ(GetUserDisplayName(u"o'neil"_s + QString(20, u'x')), u"Korisnik"_s);
    EXPECT_EQ(GetUserDisplayName(u"o'neil"_s + QString(14, u' ') + u"xyz"_s), u"O'Neil"_s);

    ASSERT_TRUE(LoadLoggedInUser(u"o'neil"_s));
    EXPECT_FALSE(HasModuleAccess(u"200100"_s));
    EXPECT_TRUE(HasModuleWriteRight(u"200100"_s));
    EXPECT_TRUE(HasModuleAccess(u"200103"_s));
    EXPECT_FALSE(CheckAccessRight(u"200100"_s));
    EXPECT_EQ(prompts(), QStringList{kHeading + u"o'neil-O'Neil nema pravo pristupa!"_s});
}

ZORVU_ENGINE_TESTS(UserRightsTest);

} // namespace
