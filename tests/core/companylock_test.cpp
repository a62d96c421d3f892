/*
 * Checks who may hold a company's database file at the same moment. An open SyLibClsDataBase keeps
 * a shared hold, while a step that needs the company for itself takes an exclusive CompanyLock, so
 * the tests open and close one side and ask for the other. Holder and asker live in the same
 * process, so two holds of one process have to conflict as well. The last tests cover the server
 * side, where no lock file is involved: splitting a data source into host and port, and counting
 * the sessions on a catalog.
 */
#include <core/engine/companylock.h>
#include <core/engine/companyopening.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/enginefixture.h>
#include <support/testsupport.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

class CompanyLockTest : public ::testing::Test
{
protected:
    // Sets the names alone. Neither the folder nor the file is made here and nothing is opened, so
    // each test decides when the first hold begins.
    void SetUp() override
    {
        m_db.DatabasePath = m_services.programFolder() + u"/Abc"_s;
        m_db.DatabaseName = u"VORAK.MDB"_s;
    }

    // A probe: the lock it gets is a local that ends on return, so a successful call leaves no
    // hold behind to disturb the next check.
    bool takes(CompanyLock::Mode mode)
    {
        Result<CompanyLock> lock = CompanyLock::take(file(), mode);
        return lock.ok();
    }
    QString file() const { return m_db.databaseFilePath(); }

    test::TestServices m_services;
    SyLibClsDataBase m_db;
};

TEST_F(CompanyLockTest, shared_holds_exclude_an_exclusive_one_and_the_reverse)
{
    ASSERT_TRUE(m_db.Connection_Open());
    const QFileInfo lockFile(CompanyLock::lockFilePath(file()));
    EXPECT_EQ(lockFile.fileName(), u"VORAK.MDB.lock"_s);
    EXPECT_EQ(lockFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_TRUE(takes(CompanyLock::Mode::Shared)) << "a second reader of the company";
    // The probe above has already let go, so the hold that refuses this one is the shared one of
    // m_db's open connection.
    Result<CompanyLock> refused = CompanyLock::take(file(), CompanyLock::Mode::Exclusive);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().number, CompanyLock::BusyNumber);

    m_db.Connection_Close();
    Result<CompanyLock> alone = CompanyLock::take(file(), CompanyLock::Mode::Exclusive);
    ASSERT_TRUE(alone);
    EXPECT_FALSE(takes(CompanyLock::Mode::Shared));
    // Nobody opens the company while a step holds it alone, and is told why.
    QString error;
    EXPECT_FALSE(openDatabase(m_db, &error));
    EXPECT_EQ(error, CompanyLock::busyText());
    EXPECT_EQ(databaseFailureCause(m_db, error), CompanyLock::busyText());
    // The lock object is still in scope, so without this release the opening below would be
    // refused by the test's own hold.
    alone.value().release();
    EXPECT_TRUE(m_db.Connection_Open());
}

TEST_F(CompanyLockTest, a_handed_over_lock_keeps_others_out_until_the_database_is_open_again)
{
    ASSERT_TRUE(m_db.Connection_Open());
    m_db.Connection_Close();
    Result<CompanyLock> alone = CompanyLock::take(file(), CompanyLock::Mode::Exclusive);
    ASSERT_TRUE(alone);
    // The lock passed in is exclusive, yet the next Connection_Open on m_db must succeed: it has
    // to take over this hold and turn it into a shared one, not be refused by it.
    handOverCompanyLock(m_db, std::move(alone.value()));
    EXPECT_FALSE(takes(CompanyLock::Mode::Shared)) << "the hand-over keeps the hold";
    ASSERT_TRUE(m_db.Connection_Open());
    EXPECT_TRUE(takes(CompanyLock::Mode::Shared)) << "open again: shared with the others";
    EXPECT_FALSE(takes(CompanyLock::Mode::Exclusive));
    m_db.Connection_Close();
    EXPECT_TRUE(takes(CompanyLock::Mode::Exclusive)) << "closing lets the hold go";
}

// A company reached through a link to its file meets the lock of the real file, made with the
// file's own rights (whatever the umask) so that every user who may open the company may lock
// it; a lock file an earlier version made owner-only gets them from its owner.
TEST_F(CompanyLockTest, the_lock_follows_the_real_file_and_takes_its_rights)
{
    // The file is made by hand, before any opening, so that its mode can be set before the first
    // lock file appears.
    ASSERT_TRUE(QDir().mkpath(m_db.DatabasePath));
    {
        QFile made(file());
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    // A failed stat gives 0, which cannot equal the expected 0660, so a missing lock file fails
    // the check.
    const auto modeOf = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    };
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0660), 0);
    const QString linked = m_services.programFolder() + u"/Veza/VORAK.MDB"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(linked).path()));
    ASSERT_TRUE(QFile::link(file(), linked));
    // With this umask a file created as 0660 comes out as 0600, so the 0660 expected below shows
    // that the rights are set apart from creation. The umask belongs to the whole process.
    const mode_t umaskBefore = ::umask(077);
    SyLibClsDataBase throughLink;
    throughLink.DatabasePath = QFileInfo(linked).path();
    throughLink.DatabaseName = u"VORAK.MDB"_s;
    // Kept in a variable because an ASSERT here could leave the test before the old umask is put
    // back.
    const bool opened = throughLink.Connection_Open();
    ::umask(umaskBefore);
    ASSERT_TRUE(opened);
    EXPECT_EQ(CompanyLock::lockFilePath(linked), CompanyLock::lockFilePath(file()));
    EXPECT_FALSE(QFileInfo::exists(linked + u".lock"_s));
    EXPECT_EQ(modeOf(CompanyLock::lockFilePath(file())), 0660u);
    EXPECT_FALSE(takes(CompanyLock::Mode::Exclusive)) << "the real file's lock is held";
    throughLink.Connection_Close();

    ASSERT_EQ(::chmod(QFile::encodeName(CompanyLock::lockFilePath(file())).constData(), 0600), 0);
    ASSERT_TRUE(m_db.Connection_Open());
    EXPECT_EQ(modeOf(CompanyLock::lockFilePath(file())), 0660u);
    m_db.Connection_Close();

    // So does one of another group: the group that may open the file may lock it.
    const auto groupOf = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
    };
    const QByteArray lock = QFile::encodeName(CompanyLock::lockFilePath(file()));
    const gid_t own = groupOf(file());
    gid_t other = own;
    // The owner argument of -1 leaves the owner as it is. The first group the system accepts ends
    // the search; if none is accepted, other stays equal to own and the rest is skipped.
    for (const gid_t candidate : {gid_t(65534), gid_t(0)})
        if (candidate != own && ::chown(lock.constData(), uid_t(-1), candidate) == 0) {
            other = candidate;
            break;
        }
    if (other == own)
        GTEST_SKIP() << "this user can give the lock file no other group";
    ASSERT_TRUE(m_db.Connection_Open());
    EXPECT_EQ(groupOf(CompanyLock::lockFilePath(file())), own);
    EXPECT_EQ(modeOf(CompanyLock::lockFilePath(file())), 0660u);
}

TEST(ServerAddress, host_and_port_of_a_data_source)
{
    // A port of -1 means that none was given. Colon and comma both separate, but in "server:abc"
    // the tail is no number, so the whole text stays the host.
    const struct
    {
        const char16_t *source, *host;
        int port;
    } cases[] = {
        {u"db.firma.hr", u"db.firma.hr", -1},
        {u"127.0.0.1:5433", u"127.0.0.1", 5433},
        {u"server,1433", u"server", 1433},
        {u"server:abc", u"server:abc", -1},
    };
    for (const auto &c : cases) {
        const ServerAddress address = serverAddress(QString::fromUtf16(c.source));
        EXPECT_EQ(address.host, QString::fromUtf16(c.host));
        EXPECT_EQ(address.port, c.port);
    }
}

class OtherSessionsTest : public test::EngineTest
{
};

TEST_P(OtherSessionsTest, counts_the_other_sessions_of_a_catalog_but_not_its_own)
{
    if (!server())
        GTEST_SKIP() << "a server catalog only";
    const QString catalog = db().DatabaseInitCatalog;
    Result<int> alone = otherSessionsOnCatalog(db(), catalog);
    ASSERT_TRUE(alone) << alone.failure().detail.toStdString();
    // The asking connection is itself a session on the catalog, so 0 shows that it leaves itself
    // out; the second connection then raises the count to 1.
    EXPECT_EQ(alone.value(), 0);
    SyLibClsDataBase second;
    ASSERT_TRUE(openSecondConnection(second));
    Result<int> shared = otherSessionsOnCatalog(db(), catalog);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared.value(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, OtherSessionsTest, ::testing::Values(test::Engine::Server),
                         test::engineName);

} // namespace
