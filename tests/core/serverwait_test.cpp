#include <core/engine/recordset.h>
#include <core/engine/result.h>
#include <core/engine/serverwait.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <support/enginefixture.h>

#include <QElapsedTimer>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

struct pg_result;
extern "C" {
pg_result *PQexec(pg_conn *conn, const char *query);
pg_result *PQgetResult(pg_conn *conn);
int PQsocket(const pg_conn *conn);
}

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString LinkBroken =
    u"Veza s bazom podataka je prekinuta. Promjena nije spremljena; pokušajte ponovo."_s;

// The server ends a statement after its own limit and answers with its error; the program
// waits a while longer for that answer, and never more than a minute. The waits are the
// driver's too: the program's PQexec and PQgetResult are the ones a library loaded later finds.
TEST(ServerWait, outlasts_the_servers_own_limit_within_a_minute_for_every_caller)
{
    EXPECT_GE(DefaultServerAnswerLimit, ServerStatementLimit + std::chrono::seconds(10));
    EXPECT_LE(DefaultServerAnswerLimit, std::chrono::seconds(60));
    EXPECT_EQ(serverAnswerLimit(), std::chrono::milliseconds(DefaultServerAnswerLimit));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "PQexec"), reinterpret_cast<void *>(&PQexec));
    EXPECT_EQ(::dlsym(RTLD_DEFAULT, "PQgetResult"), reinterpret_cast<void *>(&PQgetResult));
}

int socketOption(int socket, int level, int name)
{
    int value = -1;
    socklen_t size = sizeof value;
    return ::getsockopt(socket, level, name, &value, &size) == 0 ? value : -1;
}

class ServerLink : public test::EngineTest
{
};

// A company's link carries the server's statement limit the wait outlasts, and TCP keep-alive
// with a limit on unacknowledged data, which find a link whose other end has gone.
TEST_P(ServerLink, carries_the_statement_limit_and_finds_a_dead_peer)
{
    SqlStatement limit(db());
    ASSERT_TRUE(limit.exec(u"SHOW statement_timeout"_s) && limit.next())
        << limit.errorText().toStdString();
    EXPECT_EQ(limit.value(0).toString(), u"30s"_s);
    const int socket = PQsocket(serverConnection(db().Connection()));
    ASSERT_GE(socket, 0);
    EXPECT_EQ(socketOption(socket, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(socketOption(socket, IPPROTO_TCP, TCP_KEEPIDLE), 15);
    EXPECT_EQ(socketOption(socket, IPPROTO_TCP, TCP_KEEPINTVL), 5);
    EXPECT_EQ(socketOption(socket, IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(socketOption(socket, IPPROTO_TCP, TCP_USER_TIMEOUT), 30000);
}

INSTANTIATE_TEST_SUITE_P(Server, ServerLink, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

// A company on a server of the test's own, whose processes the test stops: the shared test
// server and the tests beside it never notice.
class SilentServerLink : public test::EngineTest
{
protected:
    static constexpr std::chrono::milliseconds Wait{1200};

    void SetUp() override
    {
        ZORVU_REQUIRE_OWN_PG();
        m_server = std::make_unique<test::OwnPgServer>();
        ASSERT_EQ(m_server->start(), QString());
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(db(), u"CREATE TABLE TWAIT (AUTOID serial, N integer)"_s);
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        m_server.reset();
    }

    QStringList stored()
    {
        QStringList values;
        SqlStatement q(db());
        EXPECT_TRUE(q.exec(u"SELECT N FROM TWAIT ORDER BY N"_s)) << q.errorText().toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    std::unique_ptr<test::OwnPgServer> m_server;
    test::ShortServerWait m_shorter{Wait};
};

// Each way a statement reaches the server, stopped as a hung server is: the wait ends within
// the limit as a lost link, saying the server did not answer; a read is not run again on a new
// link (which this server would answer at once); the next statement after restores the link.
TEST_P(SilentServerLink, every_wait_for_a_silent_server_ends_within_the_limit_as_a_lost_link)
{
    exec(db(), u"INSERT INTO TWAIT (N) VALUES (1)"_s);
    Recordset list;
    ASSERT_TRUE(list.open(db(), u"SELECT * FROM TWAIT"_s, {}, LockType::Optimistic))
        << list.lastError().description.toStdString();
    struct Way
    {
        const char *name;
        std::function<Failure(SyLibClsDataBase &)> run;
    };
    const Way ways[] = {
        {"a read through the gate",
         [](SyLibClsDataBase &db) {
             SqlStatement q(db);
             EXPECT_FALSE(q.exec(u"SELECT COUNT(*) FROM TWAIT"_s));
             return q.failure(u"Čitanje nije uspjelo."_s);
         }},
        {"a prepared write through the gate",
         [](SyLibClsDataBase &db) {
             SqlStatement q(db);
             if (q.prepare(u"INSERT INTO TWAIT (N) VALUES (?)"_s)) {
                 q.addBindValue(1);
                 EXPECT_FALSE(q.exec());
             }
             return q.failure(u"Spremanje nije uspjelo."_s);
         }},
        {"a transaction's begin",
         [](SyLibClsDataBase &db) {
             TransactionGuard guard(db.Connection());
             EXPECT_FALSE(guard.isActive());
             return transactionStepFailure(db.Connection(), u"Spremanje nije uspjelo."_s);
         }},
        {"a list's write",
         [&list](SyLibClsDataBase &) {
             EXPECT_TRUE(list.setValue(u"N"_s, 5));
             EXPECT_FALSE(list.update());
             const Failure failure = recordsetFailure(list.lastError(), u"Nije spremljeno."_s);
             list.cancelUpdate();
             return failure;
         }},
        {"the driver's own statement",
         [](SyLibClsDataBase &db) {
             // Read as it is after the statement: Connection() would restore the link first.
             const QSqlDatabase link = db.Connection();
             QSqlQuery q(link);
             EXPECT_FALSE(q.exec(u"SELECT 1"_s));
             Failure failure = connectionFailure(link, u"Naredba nije izvršena."_s);
             failure.detail = statementErrorText(link, q.lastError());
             return failure;
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        QElapsedTimer waited;
        Failure failure;
        {
            const test::StoppedServerSessions stopped(admin(), db().DatabaseInitCatalog);
            ASSERT_GE(stopped.count(), 1u);
            waited.start();
            failure = way.run(db());
        }
        EXPECT_GE(waited.elapsed(), Wait.count() - 50) << "failed before the wait ended";
        EXPECT_LT(waited.elapsed(), Wait.count() + 3000);
        EXPECT_TRUE(failure.linkLost);
        EXPECT_TRUE(failure.detail.contains(u"Poslužitelj nije odgovorio"_s))
            << failure.detail.toStdString();
        EXPECT_EQ(asSaveFailure(failure).userText, LinkBroken);
        EXPECT_EQ(stored(), QStringList{u"1"_s});
        EXPECT_FALSE(linkGivenUp(db().Connection())) << "the link stands again";
    }
}

// The server stops answering inside a transaction that has written already: the rest of it
// fails as a lost link, and when the server runs again its session finds the link gone and
// rolls back: no row of the transaction is stored. The next transaction stores whole.
TEST_P(SilentServerLink, a_transaction_the_server_stops_answering_in_stores_nothing)
{
    SqlStatement own(db());
    ASSERT_TRUE(own.exec(u"SELECT pg_backend_pid()"_s) && own.next());
    const int session = own.value(0).toInt();
    {
        TransactionGuard guard(db().Connection());
        ASSERT_TRUE(guard.isActive());
        SqlStatement first(db());
        ASSERT_TRUE(first.exec(u"INSERT INTO TWAIT (N) VALUES (1)"_s))
            << first.errorText().toStdString();
        test::StoppedServerSessions stopped(admin(), db().DatabaseInitCatalog);
        SqlStatement second(db());
        EXPECT_FALSE(second.exec(u"INSERT INTO TWAIT (N) VALUES (2)"_s));
        EXPECT_EQ(asSaveFailure(second.failure(u"Spremanje nije uspjelo."_s)).userText, LinkBroken);
        EXPECT_FALSE(guard.commit());
        stopped.resume();
    }
    ASSERT_TRUE(test::waitUntil(
        [&] {
            QSqlQuery left(admin().Connection());
            left.prepare(u"SELECT 1 FROM pg_stat_activity WHERE pid = ?"_s);
            left.addBindValue(session);
            return left.exec() && !left.next();
        },
        std::chrono::seconds(20)))
        << "the session whose link was given up ends once it runs again";
    EXPECT_EQ(stored(), QStringList());

    TransactionGuard guard(db().Connection());
    SqlStatement rows(db());
    ASSERT_TRUE(rows.exec(u"INSERT INTO TWAIT (N) VALUES (1), (2)"_s))
        << rows.errorText().toStdString();
    ASSERT_TRUE(guard.commit());
    EXPECT_EQ(stored(), (QStringList{u"1"_s, u"2"_s}));
}

INSTANTIATE_TEST_SUITE_P(Server, SilentServerLink, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

} // namespace
