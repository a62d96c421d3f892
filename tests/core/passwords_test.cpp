/*
 * Checks how passwords are hashed, verified and kept for the built-in administrator. The first
 * tests work on strings alone: a salted hash, then a stored value that is no hash. The later ones
 * use a temporary folder, where the administrator's hash lives in a file that the password checks,
 * the setter and the session test all depend on. A session counts as the built-in administrator's
 * by login and stored hash together.
 */
#include <core/engine/appservices.h>
#include <core/engine/passwords.h>

#include <support/testsupport.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Passwords, hash_is_salted_and_verifies_only_its_own_password)
{
    const QString first = HashPassword(u"tajna"_s);
    // The same password hashed again must differ, which shows that each of the two calls used its
    // own salt.
    const QString second = HashPassword(u"tajna"_s);
    EXPECT_NE(first, second);
    EXPECT_TRUE(IsPasswordHash(first));
    EXPECT_LE(first.size(), 100); // the width of SUSR_PAS
    EXPECT_FALSE(first.contains(u"tajna"_s));
    EXPECT_TRUE(VerifyPassword(u"tajna"_s, first));
    EXPECT_TRUE(VerifyPassword(u"tajna"_s, second));
    for (const auto &wrong : {u"Tajna"_s, u"tajna "_s, u"tajn"_s, QString()})
        EXPECT_FALSE(VerifyPassword(wrong, first)) << wrong.toStdString();

    QString tampered = first;
    // An A becomes B and any other character becomes A, so the hash is sure to change while its
    // length stays the same.
    tampered[tampered.size() - 10] = tampered.at(tampered.size() - 10) == u'A' ? u'B' : u'A';
    EXPECT_FALSE(VerifyPassword(u"tajna"_s, tampered));
    QStringList parts = first.split(u'$');
    parts[1] = u"999999999"_s; // a forged work factor is refused, not computed
    EXPECT_FALSE(VerifyPassword(u"tajna"_s, parts.join(u'$')));
}

TEST(Passwords, plain_values_of_old_rows_compare_exactly)
{
    struct Case
    {
        QString typed;
        QString stored;
        bool match;
    };
    // A stored value that is no hash is compared as it stands, including case; an empty entry
    // matches an empty stored value, but "x" does not.
    const Case cases[] = {
        {u"abc"_s, u"abc"_s, true},   {u"abc"_s, u"abd"_s, false},  {u"abc"_s, u"ABC"_s, false},
        {u"abc"_s, u"abcd"_s, false}, {QString(), QString(), true}, {u"x"_s, QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VerifyPassword(c.typed, c.stored), c.match)
            << c.typed.toStdString() << " / " << c.stored.toStdString();
}

TEST(Passwords, built_in_administrator_password_is_a_hashed_owner_only_setting)
{
    zorvu::test::TempHome home;
    const QString folder = home.path();
    struct Case
    {
        QString typed;
        int kor;
        bool opens;
    };
    // Profiles 0 and 7 take the password alone, while 12 and 51 need their own number after a
    // slash: the ending /12 opens 12 but neither 0 nor 51.
    const Case defaults[] = {
        {u"vel481576"_s, 0, true},     {u"vel481576"_s, 7, true},      {u"vel481576 "_s, 0, false},
        {u"vel481576/12"_s, 0, false}, {u"vel481576/12"_s, 12, true},  {u"vel481576"_s, 12, false},
        {u"vel481576/51"_s, 51, true}, {u"vel481576/12"_s, 51, false},
    };
    for (const auto &c : defaults)
        EXPECT_EQ(IsBuiltInAdminPassword(folder, c.typed, c.kor), c.opens)
            << c.typed.toStdString() << " profile " << c.kor;

    QFile file(adminPasswordFile(folder));
    ASSERT_TRUE(file.exists());
    // The mask keeps just the group and other bits, so the owner's own permissions don't affect
    // the result.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                    QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("vel481576"));
    EXPECT_TRUE(IsPasswordHash(QString::fromLatin1(content).trimmed()));
    file.close();

    // The new password replaces the default at once, and the profile ending applies to it too.
    ASSERT_TRUE(SetBuiltInAdminPassword(folder, u"Nova-1"_s));
    EXPECT_FALSE(IsBuiltInAdminPassword(folder, u"vel481576"_s, 0));
    EXPECT_TRUE(IsBuiltInAdminPassword(folder, u"Nova-1"_s, 0));
    EXPECT_TRUE(IsBuiltInAdminPassword(folder, u"Nova-1/12"_s, 12));
}

TEST(Passwords, only_the_built_in_administrators_session_carries_the_setting)
{
    zorvu::test::TempHome home;
    const QString folder = home.path();
    SessionUser builtIn;
    builtIn.SessionUserLogin = u"admin"_s;
    builtIn.SessionUserPassword = BuiltInAdminPasswordHash(folder);
    EXPECT_TRUE(SessionIsBuiltInAdmin(builtIn, folder));

    // A user whose own password equals the built-in one holds his own salted hash.
    SessionUser ana = builtIn;
    ana.SessionUserLogin = u"ana"_s;
    EXPECT_FALSE(SessionIsBuiltInAdmin(ana, folder));
    // Login and password are right here, but a fresh hash has another salt, so its text differs
    // from the stored one.
    SessionUser rowAdmin = builtIn;
    rowAdmin.SessionUserPassword = HashPassword(builtInAdminPasswordDefault());
    EXPECT_FALSE(SessionIsBuiltInAdmin(rowAdmin, folder));
    SessionUser plain = builtIn;
    plain.SessionUserPassword = builtInAdminPasswordDefault();
    EXPECT_FALSE(SessionIsBuiltInAdmin(plain, folder));
}

} // namespace
