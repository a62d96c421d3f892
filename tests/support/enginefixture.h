#pragma once

#include <core/engine/passwords.h>
#include <core/engine/serverwait.h>
#include <core/engine/sylibclsdatabase.h>

#include <support/testsupport.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorvu::test {

enum class Engine { File, Server };

// A row of the users table SUSR as the tests need it; the password is stored as given (a
// hash by default, a clear text for rows an older program left).
struct TestUser
{
    QString login;
    QString name;
    int type = 1; // 0 administrator
    int read = 1;
    int write = 1;
    int del = 1;
    int print = 0;
    int period = 0; // SUSR_NRK: may change the posting period
    QVariant inactive = 0;
    QString password = core::HashPassword(QStringLiteral("x"));
    QString oib{};
    QString sbp{};
};

// Inserts `user` into SUSR of `db`; the error text when it failed, else empty.
inline QString insertTestUser(core::SyLibClsDataBase &db, const TestUser &user)
{
    QSqlQuery q(db.Connection());
    q.prepare(QStringLiteral(
        "INSERT INTO SUSR (SUSR_LOG, SUSR_PAS, SUSR_NAZ, SUSR_OIB, SUSR_SBP, SUSR_TYP, SUSR_PRR, "
        "SUSR_PRW, SUSR_PRD, SUSR_PRT, SUSR_NRK, SUSR_NNC, SUSR_AKT) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"));
    for (const QVariant &v :
         {QVariant(user.login), QVariant(user.password), QVariant(user.name), QVariant(user.oib),
          QVariant(user.sbp), QVariant(user.type), QVariant(user.read), QVariant(user.write),
          QVariant(user.del), QVariant(user.print), QVariant(user.period), user.inactive})
        q.addBindValue(v);
    return q.exec() ? QString() : q.lastError().text();
}

// Points `target` at the database `source` is set up for and opens it: a second connection.
inline bool openLike(core::SyLibClsDataBase &target, const core::SyLibClsDataBase &source)
{
    target.DatabaseProvider = source.DatabaseProvider;
    target.DatabaseDataSource = source.DatabaseDataSource;
    target.DatabaseInitCatalog = source.DatabaseInitCatalog;
    target.DatabasePath = source.DatabasePath;
    target.DatabaseName = source.DatabaseName;
    target.DatabaseUser = source.DatabaseUser;
    target.DatabasePass = source.DatabasePass;
    return target.Connection_Open();
}

// Ends the server session of `db` from `admin`, as an administrator or a restarted server
// would, and waits until it is gone; the error text when that failed, else empty.
inline QString endServerSession(core::SyLibClsDataBase &db, core::SyLibClsDataBase &admin)
{
    QSqlQuery own(db.Connection());
    if (!own.exec(QStringLiteral("SELECT pg_backend_pid()")) || !own.next())
        return own.lastError().text();
    const int pid = own.value(0).toInt();
    own.finish();
    QSqlQuery end(admin.Connection());
    end.prepare(QStringLiteral("SELECT pg_terminate_backend(?)"));
    end.addBindValue(pid);
    if (!end.exec())
        return end.lastError().text();
    for (int wait = 0; wait < 400; ++wait) {
        QSqlQuery alive(admin.Connection());
        alive.prepare(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"));
        alive.addBindValue(pid);
        if (!alive.exec())
            return alive.lastError().text();
        if (!alive.next())
            return QString();
        QThread::msleep(25);
    }
    return QStringLiteral("the session did not end");
}

// Every client session of the server catalog `catalog` stopped (SIGSTOP), as a server that
// hangs: each keeps its link and says nothing until it is let go (SIGCONT), which the object's
// end does whatever happened meanwhile, and a thread of its own after `longest` at the latest,
// so that a wait the program does not end itself fails the test instead of hanging it.
// `admin` (a session of another catalog) lists them.
class StoppedServerSessions
{
public:
    StoppedServerSessions(core::SyLibClsDataBase &admin, const QString &catalog,
                          std::chrono::milliseconds longest = std::chrono::seconds(30))
    {
        QSqlQuery q(admin.Connection());
        q.prepare(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = ? AND "
                                 "backend_type = 'client backend'"));
        q.addBindValue(catalog.toLower());
        if (!q.exec())
            return;
        while (q.next())
            m_pids.push_back(q.value(0).toInt());
        for (const int pid : m_pids)
            ::kill(pid, SIGSTOP);
        m_guard = std::thread([this, longest] {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_for(lock, longest, [this] { return m_ended; }))
                resumeLocked();
        });
    }
    ~StoppedServerSessions()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
            resumeLocked();
        }
        m_wake.notify_all();
        if (m_guard.joinable())
            m_guard.join();
    }
    StoppedServerSessions(const StoppedServerSessions &) = delete;
    StoppedServerSessions &operator=(const StoppedServerSessions &) = delete;

    std::size_t count() const
    {
        const std::lock_guard lock(m_mutex);
        return m_pids.size();
    }
    void resume()
    {
        const std::lock_guard lock(m_mutex);
        resumeLocked();
    }

private:
    void resumeLocked()
    {
        for (const int pid : m_pids)
            ::kill(pid, SIGCONT);
        m_pids.clear();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_ended = false;
    std::vector<int> m_pids;
    std::thread m_guard;
};

// The program's wait for a silent server (serverwait.h) shortened for the object's life, so
// that a test of it takes seconds.
class ShortServerWait
{
public:
    explicit ShortServerWait(std::chrono::milliseconds limit) { core::setServerAnswerLimit(limit); }
    ~ShortServerWait() { core::setServerAnswerLimit(std::chrono::milliseconds(0)); }
    ShortServerWait(const ShortServerWait &) = delete;
    ShortServerWait &operator=(const ShortServerWait &) = delete;
};

inline std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::File ? "sqlite" : "postgres";
}

// A fresh database of one engine kind for one test: a company file in a temporary program
// folder, or a new catalog on the test server made through the "postgres" catalog and
// dropped afterwards. Tests parameterised over Engine derive from it.
class EngineTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        m_services = std::make_unique<TestServices>();
        if (GetParam() == Engine::Server) {
            ZORVU_REQUIRE_PG(pg);
            m_pg = *pg;
        }
        m_db = openNew();
        ASSERT_TRUE(m_db && m_db->isOpen());
    }

    void TearDown() override
    {
        m_extra.clear();
        m_db.reset();
        if (m_admin) {
            for (const auto &catalog : std::as_const(m_catalogs)) {
                QSqlQuery q(m_admin->Connection());
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(catalog));
            }
            m_admin.reset();
        }
        m_services.reset();
    }

    core::SyLibClsDataBase &db() { return *m_db; }

    // Points `target` at the test's database and opens it: a second connection to db(),
    // as the process's company database usually is.
    bool openSecondConnection(core::SyLibClsDataBase &target) { return openLike(target, *m_db); }
    TestServices &services() { return *m_services; }
    bool server() const { return GetParam() == Engine::Server; }

    // Another new, open database of the same engine, kept for the test's life.
    core::SyLibClsDataBase &otherDatabase()
    {
        m_extra.push_back(openNew());
        return *m_extra.back();
    }

    // A database object with the test server's address and login (catalog not set).
    std::unique_ptr<core::SyLibClsDataBase> serverObject(const QString &catalog) const
    {
        auto db = std::make_unique<core::SyLibClsDataBase>();
        db->DatabaseProvider = QStringLiteral("MSSQL");
        db->DatabaseDataSource = m_pg.host + u':' + QString::number(m_pg.port);
        db->DatabaseInitCatalog = catalog;
        db->DatabaseUser = m_pg.user;
        db->DatabasePass = m_pg.password;
        return db;
    }

    core::SyLibClsDataBase &admin()
    {
        if (!m_admin) {
            m_admin = serverObject(QStringLiteral("postgres"));
            m_admin->Connection_Open();
        }
        return *m_admin;
    }

    // Runs a statement that must succeed.
    static void exec(core::SyLibClsDataBase &db, const QString &sql)
    {
        QSqlQuery q(db.Connection());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    static int count(core::SyLibClsDataBase &db, const QString &table)
    {
        QSqlQuery q(db.Connection());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
            return -1;
        return q.value(0).toInt();
    }

    // Gives another connection to the test's database the time to reach a lock this one
    // holds: until the server shows it waiting, or on SQLite half a second of its busy wait.
    void letOtherConnectionBlock()
    {
        if (GetParam() == Engine::File) {
            QThread::msleep(500);
            return;
        }
        for (int wait = 0; wait < 400; ++wait) {
            QSqlQuery q(admin().Connection());
            q.prepare(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ? AND "
                                     "wait_event_type = 'Lock'"));
            q.addBindValue(m_db->DatabaseInitCatalog.toLower());
            if (q.exec() && q.next())
                return;
            QThread::msleep(25);
        }
    }

private:
    std::unique_ptr<core::SyLibClsDataBase> openNew()
    {
        const QString name =
            QStringLiteral("zt_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        if (GetParam() == Engine::File) {
            auto db = std::make_unique<core::SyLibClsDataBase>();
            db->DatabasePath = m_services->programFolder() + QStringLiteral("/FIRMA");
            db->DatabaseName = name.toUpper() + QStringLiteral(".MDB");
            db->Connection_Open();
            return db;
        }
        QSqlQuery q(admin().Connection());
        if (!q.exec(QStringLiteral("CREATE DATABASE ") + name))
            return nullptr;
        m_catalogs << name;
        auto db = serverObject(name);
        db->Connection_Open();
        return db;
    }

    std::unique_ptr<TestServices> m_services;
    PgServer m_pg;
    std::unique_ptr<core::SyLibClsDataBase> m_admin;
    std::unique_ptr<core::SyLibClsDataBase> m_db;
    std::vector<std::unique_ptr<core::SyLibClsDataBase>> m_extra;
    QStringList m_catalogs;
};

#define ZORVU_ENGINE_TESTS(fixture)                                                                \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Engines, fixture,                                                                          \
        ::testing::Values(::zorvu::test::Engine::File, ::zorvu::test::Engine::Server),             \
        ::zorvu::test::engineName)

} // namespace zorvu::test
