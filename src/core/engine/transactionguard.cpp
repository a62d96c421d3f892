#include "transactionguard.h"

#include "appinfo.h"
#include "appservices.h"
#include "sqldialect.h"
#include "sylibclsdatabase.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace zorvu::core {

using namespace Qt::Literals::StringLiterals;

namespace {

// Open guards per connection name; the program uses connections from one thread only.
QHash<QString, int> &openGuards()
{
    static QHash<QString, int> guards;
    return guards;
}

// Begins the transaction as the connection's engine begins one that will write. The statement
// runs through the connection, so that its failure is the connection's last error, as the
// driver's own begin leaves it.
bool beginWriteTransaction(QSqlDatabase &db)
{
    const QString statement = SqlDialect::forConnection(db).transactionBegin();
    if (statement.isEmpty())
        return db.transaction();
    return !db.exec(statement).lastError().isValid();
}

} // namespace

TransactionGuard::TransactionGuard(QSqlDatabase &db)
    : m_db(db)
{
    // Counted even when it cannot begin: a connection that lost its server under a guard is
    // not opened again while the guard lives, so the guard's later statements fail instead of
    // running outside a transaction.
    const int level = openGuards().value(m_db.connectionName());
    if (level == 0) {
        markCommitOutcome(m_db, false);
        // Nothing of this transaction has reached the server yet: a link lost since the last
        // statement is restored first, and one that the begin itself finds lost once more
        // (not one given up for a begin the server left unanswered).
        reconnectIfLost(m_db);
        m_active = m_db.isOpen() && beginWriteTransaction(m_db);
        if (!m_active && connectionLost(m_db) && !linkGivenUp(m_db) && reconnectIfLost(m_db))
            m_active = beginWriteTransaction(m_db);
        if (!m_active && m_db.isOpen())
            barWrites();
    }
    openGuards()[m_db.connectionName()] = level + 1;
    m_counted = true;
    if (level == 0 || !m_db.isOpen())
        return;
    m_savepoint = u"zorvu_sp"_s + QString::number(level);
    QSqlQuery q(m_db);
    m_active = q.exec(u"SAVEPOINT "_s + m_savepoint);
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

int TransactionGuard::depth(const QSqlDatabase &db)
{
    return openGuards().value(db.connectionName());
}

void TransactionGuard::barWrites()
{
    // Only the file engine's begin waits for the write lock, and only a wait that ran out is
    // barred (a begin refused inside a caller's open transaction leaves that one to write on).
    // A query of its own leaves the begin's failure as the connection's last error for the
    // caller to tell.
    const SqlDialect &dialect = SqlDialect::forConnection(m_db);
    if (dialect.transactionBegin().isEmpty() || !dialect.isLockWait(m_db.lastError()))
        return;
    QSqlQuery q(m_db);
    m_writesBarred = q.exec(u"PRAGMA query_only = 1"_s);
}

void TransactionGuard::finish()
{
    if (m_writesBarred) {
        QSqlQuery q(m_db);
        // Left barred, the connection would refuse every later write of the session.
        if (!q.exec(u"PRAGMA query_only = 0"_s) && AppServices::exists() && app().ErrorLog)
            app().ErrorLog->Log(0,
                                u"PRAGMA query_only = 0: "_s + q.lastError().text() + u" ("_s +
                                    m_db.databaseName() + u')',
                                programTitle(), u"TransactionGuard"_s, u"finish"_s,
                                u"TransactionGuard"_s, false);
        m_writesBarred = false;
    }
    m_active = false;
    if (!m_counted)
        return;
    m_counted = false;
    auto &guards = openGuards();
    const QString name = m_db.connectionName();
    if (--guards[name] <= 0)
        guards.remove(name);
}

bool TransactionGuard::commit()
{
    if (!m_active) {
        finish();
        return false;
    }
    bool ok;
    if (m_savepoint.isEmpty()) {
        ok = m_db.commit();
        // Once sent, a commit the server never answered may have been stored.
        if (!ok && (connectionLost(m_db) || linkGivenUp(m_db)))
            markCommitOutcome(m_db, true);
        if (!ok)
            m_db.rollback();
    } else {
        QSqlQuery q(m_db);
        ok = q.exec(u"RELEASE SAVEPOINT "_s + m_savepoint);
        if (!ok) {
            q.exec(u"ROLLBACK TO SAVEPOINT "_s + m_savepoint);
            q.exec(u"RELEASE SAVEPOINT "_s + m_savepoint);
        }
    }
    finish();
    return ok;
}

void TransactionGuard::rollback()
{
    if (!m_active) {
        finish();
        return;
    }
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
    } else {
        QSqlQuery q(m_db);
        q.exec(u"ROLLBACK TO SAVEPOINT "_s + m_savepoint);
        q.exec(u"RELEASE SAVEPOINT "_s + m_savepoint);
    }
    finish();
}

} // namespace zorvu::core
