#include "sqlstatement.h"

#include "sqldialect.h"
#include "sylibclsdatabase.h"
#include "transactionguard.h"

namespace zorvu::core {

SqlStatement::SqlStatement(SyLibClsDataBase &db)
    : SqlStatement(db.Connection())
{}

SqlStatement::SqlStatement(const QSqlDatabase &db)
    : m_db(db)
    , m_query(db)
{}

void SqlStatement::setForwardOnly(bool forward)
{
    m_forwardOnly = forward;
    m_query.setForwardOnly(forward);
}

template <typename Step> bool SqlStatement::attempt(Step step)
{
    const bool outsideTransaction = TransactionGuard::depth(m_db) == 0;
    if (outsideTransaction && connectionLost(m_db)) {
        // Found lost by an earlier statement: what was prepared went with the old link.
        reconnectIfLost(m_db);
        m_stale = true;
    }
    if (step())
        return true;
    if (!outsideTransaction || !connectionLost(m_db) || !reconnectIfLost(m_db))
        return false;
    m_stale = true;
    return step();
}

bool SqlStatement::prepareQuery()
{
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(m_forwardOnly);
    m_linkGeneration = linkGeneration(m_db);
    m_prepared = m_query.prepare(m_sql);
    m_stale = !m_prepared;
    return m_prepared;
}

bool SqlStatement::prepare(const QString &sql)
{
    m_sql = sql;
    m_binds.clear();
    m_nextBind = 0;
    return attempt([this] { return prepareQuery(); });
}

void SqlStatement::addBindValue(const QVariant &value)
{
    bindValue(m_nextBind++, value);
}

void SqlStatement::bindValue(int position, const QVariant &value)
{
    if (position < 0)
        return;
    if (position >= m_binds.size())
        m_binds.resize(position + 1);
    m_binds[position] = value;
}

bool SqlStatement::runPrepared()
{
    if ((m_stale || m_linkGeneration != linkGeneration(m_db)) && !prepareQuery())
        return false;
    for (int i = 0; i < m_binds.size(); ++i)
        m_query.bindValue(i, m_binds.at(i));
    return m_query.exec();
}

bool SqlStatement::exec()
{
    m_nextBind = 0;
    if (!m_prepared && !m_stale)
        return m_query.exec(); // reports the statement that was never prepared
    return attempt([this] { return runPrepared(); });
}

bool SqlStatement::runText()
{
    m_query = QSqlQuery(m_db);
    m_query.setForwardOnly(m_forwardOnly);
    return m_query.exec(m_sql);
}

bool SqlStatement::exec(const QString &sql)
{
    m_sql = sql;
    m_binds.clear();
    m_nextBind = 0;
    m_prepared = false;
    return attempt([this] { return runText(); });
}

bool SqlStatement::linkLost() const
{
    return connectionLost(m_db);
}

QString SqlStatement::errorText() const
{
    return statementErrorText(m_db, m_query.lastError());
}

Failure SqlStatement::failure(const QString &userText) const
{
    // A wait for another workstation's lock that ran out says so, whatever the statement was.
    return Failure{lockWaitEnded(*this) ? RecordLockedText : userText, errorText(), 0, 48,
                   linkLost()};
}

} // namespace zorvu::core
