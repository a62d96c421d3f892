#include <core/engine/preparedqueries.h>
#include <core/engine/result.h>
#include <core/engine/sqlstatement.h>
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <support/enginefixture.h>

#include <gtest/gtest.h>

using namespace zorvu;
using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

class StatementGate : public test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(db(), u"CREATE TABLE TGATE (N integer, NAZ varchar(20))"_s);
    }

    QStringList names()
    {
        QStringList out;
        SqlStatement q(db());
        EXPECT_TRUE(q.exec(u"SELECT NAZ FROM TGATE ORDER BY N"_s)) << q.errorText().toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    void dropSession() { ASSERT_EQ(test::endServerSession(db(), admin()), QString()); }
};

// One prepared statement runs row after row: each row's values start again at the first
// placeholder. A refused statement gives the provider's text and is no lost link.
TEST_P(StatementGate, rows_reuse_one_statement_and_a_refusal_keeps_the_providers_text)
{
    SqlStatement insert(db());
    ASSERT_TRUE(insert.prepare(u"INSERT INTO TGATE (N, NAZ) VALUES (?, ?)"_s));
    for (int n = 1; n <= 3; ++n) {
        insert.addBindValue(n);
        insert.addBindValue(u"red %1"_s.arg(n));
        ASSERT_TRUE(insert.exec()) << insert.errorText().toStdString();
        EXPECT_EQ(insert.numRowsAffected(), 1);
    }
    EXPECT_EQ(names(), (QStringList{u"red 1"_s, u"red 2"_s, u"red 3"_s}));

    SqlStatement wrong(db());
    EXPECT_FALSE(wrong.exec(u"SELECT NEMA FROM TGATE"_s));
    EXPECT_FALSE(wrong.linkLost());
    const Failure failure = wrong.failure(u"Čitanje nije uspjelo."_s);
    EXPECT_EQ(failure.userText, u"Čitanje nije uspjelo."_s);
    EXPECT_TRUE(failure.detail.contains(u"NEMA"_s, Qt::CaseInsensitive))
        << failure.detail.toStdString();
    EXPECT_FALSE(failure.linkLost);
    EXPECT_EQ(asSaveFailure(failure).userText, failure.userText);
}

// A look-up repeated row after row, each time on a statement object of its own as per-row code
// makes it, is prepared once on the connection: the server holds one prepared statement for it,
// and each run reads its own values. Two of one text open at once each have their own; a
// change of the table's structure has the next one prepared anew, reading the new columns.
TEST_P(StatementGate, a_repeated_look_up_is_prepared_once_per_connection)
{
    SqlStatement insert(db());
    ASSERT_TRUE(insert.prepare(u"INSERT INTO TGATE (N, NAZ) VALUES (?, ?)"_s));
    for (int n = 1; n <= 30; ++n) {
        insert.addBindValue(n);
        insert.addBindValue(u"red %1"_s.arg(n));
        ASSERT_TRUE(insert.exec()) << insert.errorText().toStdString();
    }
    const QString lookUp = u"SELECT NAZ FROM TGATE WHERE N = ?"_s;
    const auto nameOf = [&](int n) {
        SqlStatement q(db());
        EXPECT_TRUE(q.prepare(lookUp));
        q.addBindValue(n);
        EXPECT_TRUE(q.exec()) << q.errorText().toStdString();
        return q.next() ? q.value(0).toString() : QString();
    };
    const int before = preparedQueryCount(db().Connection());
    for (int n = 1; n <= 30; ++n)
        ASSERT_EQ(nameOf(n), u"red %1"_s.arg(n));
    EXPECT_EQ(preparedQueryCount(db().Connection()) - before, 1);
    if (server()) {
        SqlStatement held(db());
        ASSERT_TRUE(held.prepare(u"SELECT COUNT(*) FROM pg_prepared_statements "
                                 u"WHERE statement LIKE ?"_s));
        held.addBindValue(u"%FROM TGATE WHERE N = %"_s);
        ASSERT_TRUE(held.exec() && held.next()) << held.errorText().toStdString();
        EXPECT_EQ(held.value(0).toInt(), 1);
    }

    // Open together: neither reads the other's row.
    SqlStatement first(db());
    SqlStatement second(db());
    ASSERT_TRUE(first.prepare(lookUp));
    ASSERT_TRUE(second.prepare(lookUp));
    first.addBindValue(7);
    second.addBindValue(8);
    ASSERT_TRUE(first.exec());
    ASSERT_TRUE(second.exec());
    ASSERT_TRUE(first.next());
    ASSERT_TRUE(second.next());
    EXPECT_EQ(first.value(0).toString(), u"red 7"_s);
    EXPECT_EQ(second.value(0).toString(), u"red 8"_s);
    first.finish();
    second.finish();

    const QString whole = u"SELECT * FROM TGATE WHERE N = ?"_s;
    const auto columnsOf = [&] {
        SqlStatement q(db());
        EXPECT_TRUE(q.prepare(whole));
        q.addBindValue(3);
        EXPECT_TRUE(q.exec()) << q.errorText().toStdString();
        return q.next() ? q.record().count() : -1;
    };
    EXPECT_EQ(columnsOf(), 2);
    SqlStatement alter(db());
    ASSERT_TRUE(alter.exec(u"ALTER TABLE TGATE ADD COLUMN OPIS varchar(10)"_s))
        << alter.errorText().toStdString();
    EXPECT_EQ(columnsOf(), 3);
}

ZORVU_ENGINE_TESTS(StatementGate);

class StatementGateOnServer : public StatementGate
{
};

// The server ends the session between statements, as a restarted server does: outside a
// transaction guard a read (prepared before, or a plain text) runs again on a new link with
// its values; a write is not run twice (the server may have taken it before the link went) but
// fails as a lost link on a restored link, so that the user's retry works; inside a guard it
// fails as a lost link and nothing of the guard is kept.
TEST_P(StatementGateOnServer, a_lost_link_is_restored_once_outside_a_transaction)
{
    const QString lostLink =
        u"Veza s bazom podataka je prekinuta. Promjena nije spremljena; pokušajte ponovo."_s;
    SqlStatement insert(db());
    ASSERT_TRUE(insert.prepare(u"INSERT INTO TGATE (N, NAZ) VALUES (?, ?)"_s));
    dropSession();
    insert.addBindValue(1);
    insert.addBindValue(u"prvi"_s);
    EXPECT_FALSE(insert.exec());
    EXPECT_TRUE(insert.linkLost());
    EXPECT_TRUE(insert.errorText().startsWith(u"Veza s poslužiteljem baze podataka je prekinuta"_s))
        << insert.errorText().toStdString();
    EXPECT_EQ(asSaveFailure(insert.failure(u"Spremanje nije uspjelo."_s)).userText, lostLink);
    EXPECT_EQ(names(), QStringList()) << "written once at most";
    // The user's retry runs on the restored link.
    insert.addBindValue(1);
    insert.addBindValue(u"prvi"_s);
    EXPECT_TRUE(insert.exec()) << insert.errorText().toStdString();
    EXPECT_FALSE(insert.linkLost());
    dropSession();
    SqlStatement text(db());
    EXPECT_FALSE(text.exec(u"DELETE FROM TGATE"_s));
    EXPECT_TRUE(text.linkLost());
    dropSession();
    SqlStatement read(db());
    ASSERT_TRUE(read.exec(u"SELECT COUNT(*) FROM TGATE"_s)) << read.errorText().toStdString();
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value(0).toInt(), 1);

    {
        TransactionGuard guard(db().Connection());
        ASSERT_TRUE(guard.isActive());
        SqlStatement first(db());
        ASSERT_TRUE(first.exec(u"INSERT INTO TGATE (N, NAZ) VALUES (2, 'u transakciji')"_s));
        dropSession();
        SqlStatement second(db());
        second.prepare(u"INSERT INTO TGATE (N, NAZ) VALUES (?, 'poslije prekida')"_s);
        second.addBindValue(3);
        EXPECT_FALSE(second.exec());
        EXPECT_TRUE(second.linkLost());
        const Failure failure = second.failure(u"Spremanje nije uspjelo."_s);
        EXPECT_TRUE(failure.linkLost);
        EXPECT_TRUE(failure.detail.startsWith(u"Veza s poslužiteljem baze podataka je prekinuta"_s))
            << failure.detail.toStdString();
        EXPECT_EQ(asSaveFailure(failure).userText, lostLink);
        EXPECT_FALSE(guard.commit());
    }
    EXPECT_EQ(names(), QStringList{u"prvi"_s});
    EXPECT_TRUE(db().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Server, StatementGateOnServer, ::testing::Values(test::Engine::Server),
                         [](const auto &) { return "postgres"; });

} // namespace
