/*
 * Inserts rows under scoped transactions and checks which of them survive when a guard commits, is
 * rolled back or just goes out of scope. SetUp makes the table STAV with one row, code 1, so the
 * expected counts and lists start from that row. Guards and inserts meet through the fixture's
 * shared connection, and the result is read once the guards' scope has closed. The test about a
 * guard that cannot begin opens two further connections on the same database file, one to hold the
 * write lock and one to wait for it.
 */
#include <core/engine/sylibclsdatabase.h>
#include <core/engine/transactionguard.h>

#include <support/enginefixture.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zorvu::core;
using namespace Qt::Literals::StringLiterals;

namespace {

class TransactionGuardTest : public zorvu::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the table would be created on a database that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The tests rely on both constraints: a null STAV_NAZ and a repeated STAV_SIF are how they
        // make an insert fail on demand.
        ASSERT_TRUE(
            db().DatabaseTable_Create(u"STAV"_s,
                                      {{u"STAV_SIF"_s, TypeCode::Text, 10, FieldAttr::Required},
                                       {u"STAV_NAZ"_s, TypeCode::Text, 20, FieldAttr::Required}},
                                      {{u"STAV1"_s, u"STAV_SIF"_s, true, true}}));
        ASSERT_TRUE(insert(u"1"_s, u"prvi"_s));
    }

    // Answers false for a refused row instead of failing the test, since some tests need the
    // refusal. It runs on the fixture's connection, so the row belongs to whatever transaction is
    // open there.
    bool insert(const QString &code, const QVariant &name)
    {
        QSqlQuery q(db().Connection());
        q.prepare(u"INSERT INTO STAV (STAV_SIF, STAV_NAZ) VALUES (?, ?)"_s);
        q.addBindValue(code);
        q.addBindValue(name);
        return q.exec();
    }
};

TEST_P(TransactionGuardTest, save_failing_on_its_third_row_leaves_the_table_as_it_was)
{
    {
        TransactionGuard guard(db().Connection());
        ASSERT_TRUE(guard.isActive());
        EXPECT_TRUE(insert(u"2"_s, u"drugi"_s));
        EXPECT_TRUE(insert(u"3"_s, u"treći"_s));
        EXPECT_FALSE(insert(u"4"_s, QVariant(QMetaType(QMetaType::QString)))); // required column
    }
    // Rows 2 and 3 went in, but the guard ended without commit() and took them back, which leaves
    // the row from SetUp.
    EXPECT_EQ(count(db(), u"STAV"_s), 1);
    EXPECT_EQ(TransactionGuard::depth(db().Connection()), 0);
}

TEST_P(TransactionGuardTest, failed_nested_step_is_undone_and_the_outer_work_commits)
{
    {
        TransactionGuard outer(db().Connection());
        EXPECT_TRUE(insert(u"2"_s, u"drugi"_s));
        {
            // Ends without commit(), so row 3 is undone with it, while row 2 of the outer guard
            // stays.
            TransactionGuard step(db().Connection());
            EXPECT_TRUE(step.isNested());
            EXPECT_TRUE(insert(u"3"_s, u"treći"_s));
            EXPECT_FALSE(insert(u"1"_s, u"dvojnik"_s)); // duplicate key
        }
        {
            TransactionGuard step(db().Connection());
            EXPECT_TRUE(insert(u"4"_s, u"četvrti"_s));
            EXPECT_TRUE(step.commit());
        }
        // On the server the failed statement would have aborted the whole transaction.
        EXPECT_TRUE(insert(u"5"_s, u"peti"_s));
        EXPECT_TRUE(outer.commit());
    }
    QSqlQuery q(db().Connection());
    ASSERT_TRUE(q.exec(u"SELECT STAV_SIF FROM STAV ORDER BY STAV_SIF"_s));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    // 1 comes from SetUp, 2 and 5 from the outer guard and 4 from the committed step; 3 fell with
    // its step.
    EXPECT_EQ(codes, (QStringList{u"1"_s, u"2"_s, u"4"_s, u"5"_s}));
}

TEST_P(TransactionGuardTest, outer_rollback_undoes_committed_nested_steps)
{
    {
        TransactionGuard outer(db().Connection());
        TransactionGuard step(db().Connection());
        EXPECT_TRUE(insert(u"2"_s, u"drugi"_s));
        // A nested commit is provisional: row 2 is still lost when the outer guard rolls back, and
        // after that the outer guard has nothing left to commit.
        EXPECT_TRUE(step.commit());
        outer.rollback();
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(count(db(), u"STAV"_s), 1);
}

// Another workstation holds the write lock past the wait: the guard does not begin, and a
// caller that goes on regardless stores nothing row by row outside a transaction, even once
// the lock is free again; the connection writes again when the guard ends.
TEST_P(TransactionGuardTest, a_guard_that_cannot_begin_lets_no_write_through_until_it_ends)
{
    if (server())
        GTEST_SKIP() << "the file engine's begin is the one that waits for the write lock";
    const QString file = db().databaseFilePath();
    {
        QSqlDatabase holder = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"guard-holder"_s);
        holder.setDatabaseName(file);
        QSqlDatabase waiter = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"guard-waiter"_s);
        waiter.setDatabaseName(file);
        // Gives up after 50 ms, where the driver would by default wait five seconds.
        waiter.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=50"_s);
        ASSERT_TRUE(holder.open() && waiter.open());
        QSqlQuery holding(holder);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would take it at the first write,
        // and the guard below could begin.
        ASSERT_TRUE(holding.exec(u"BEGIN IMMEDIATE"_s));
        {
            TransactionGuard guard(waiter);
            EXPECT_FALSE(guard.isActive());
            // The lock is released while the guard still lives, so the refusal that follows comes
            // from the guard and not from a busy database.
            ASSERT_TRUE(holding.exec(u"COMMIT"_s));
            QSqlQuery q(waiter);
            EXPECT_FALSE(q.exec(u"INSERT INTO STAV (STAV_SIF, STAV_NAZ) VALUES ('2', 'drugi')"_s));
        }
        QSqlQuery q(waiter);
        EXPECT_TRUE(q.exec(u"INSERT INTO STAV (STAV_SIF, STAV_NAZ) VALUES ('3', 'treci')"_s));
        ASSERT_TRUE(q.exec(u"SELECT STAV_SIF FROM STAV ORDER BY STAV_SIF"_s));
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        EXPECT_EQ(codes, (QStringList{u"1"_s, u"3"_s}));
        q.finish();
        holding.finish();
        holder.close();
        waiter.close();
    }
    // The handles and queries sit in a block of their own because Qt wants them gone before a
    // connection is removed; otherwise it warns that the connection is still in use.
    QSqlDatabase::removeDatabase(u"guard-holder"_s);
    QSqlDatabase::removeDatabase(u"guard-waiter"_s);
}

ZORVU_ENGINE_TESTS(TransactionGuardTest);

} // namespace
