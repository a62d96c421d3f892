#include "sqlstatement.h"

#include "sessiondescriptions.h"
#include "sqldialect.h"
#include "sylibclsdatabase.h"
#include "transactionguard.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace zorvu::core {

namespace {

// The statement's first word: what it does.
QStringView leadingWord(const QString &sql)
{
    qsizetype start = 0;
    while (start < sql.size() && (sql.at(start).isSpace() || sql.at(start) == u'('))
        ++start;
    qsizetype end = start;
    while (end < sql.size() && sql.at(end).isLetter())
        ++end;
    return QStringView(sql).mid(start, end - start);
}

// True for a statement that only reads. A data-changing statement that failed on a lost link
// may have been committed by the server before the link dropped, so it is never run again.
bool statementOnlyReads(const QString &sql)
{
    const QStringView word = leadingWord(sql);
    if (word.compare(u"SELECT", Qt::CaseInsensitive) == 0 ||
        word.compare(u"SHOW", Qt::CaseInsensitive) == 0 ||
        word.compare(u"VALUES", Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(u"WITH", Qt::CaseInsensitive) != 0)
        return false;
    static const QRegularExpression writes(u"\\b(INSERT|UPDATE|DELETE|MERGE)\\b"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return !writes.match(sql).hasMatch();
}

// True for a statement that may change a table's structure (ALTER, CREATE, DROP, COMMENT, a
// server-side block).
bool changesStructure(const QString &sql)
{
    const QStringView word = leadingWord(sql);
    for (const char16_t *changing : {u"ALTER", u"CREATE", u"DROP", u"COMMENT", u"DO", u"RENAME"})
        if (word.compare(QStringView(changing), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void SqlStatement::noteStructureChange(const QString &sql) const
{
    // What the session knew of the tables' structure may not hold once the statement ran.
    if (changesStructure(sql))
        forgetDescriptions(m_db);
}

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
    m_query->setForwardOnly(forward);
}

template <typename Step> bool SqlStatement::attempt(Step step)
{
    const bool outsideTransaction = TransactionGuard::depth(m_db) == 0;
    m_lostLinkText.clear();
    if (outsideTransaction && connectionLost(m_db)) {
        // Found lost by an earlier statement: what was prepared went with the old link.
        reconnectIfLost(m_db);
        m_stale = true;
    }
    m_sent = false;
    if (step())
        return true;
    if (!outsideTransaction || !connectionLost(m_db))
        return false;
    if (linkGivenUp(m_db)) {
        // The server left it unanswered for the whole wait: it is not run again now, which
        // could keep the user waiting as long once more. The next statement restores the link.
        m_lostLinkText = statementErrorText(m_db, m_query->lastError());
        m_stale = true;
        return false;
    }
    if (m_sent && !statementOnlyReads(m_sql)) {
        // The server may have written it before the link dropped: the link is restored for
        // the next statement, and this one reported as lost rather than written twice.
        m_lostLinkText = statementErrorText(m_db, m_query->lastError());
        m_stale = true;
        reconnectIfLost(m_db);
        return false;
    }
    if (!reconnectIfLost(m_db))
        return false;
    m_stale = true;
    return step();
}

bool SqlStatement::prepareQuery()
{
    m_query.release();
    m_query->setForwardOnly(m_forwardOnly);
    m_linkGeneration = linkGeneration(m_db);
    m_prepared = m_query.prepare(m_sql);
    m_stale = !m_prepared;
    return m_prepared;
}

bool SqlStatement::prepare(const QString &sql)
{
    noteStructureChange(sql);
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
        m_query->bindValue(i, m_binds.at(i));
    m_sent = true;
    return m_query->exec();
}

bool SqlStatement::exec()
{
    m_nextBind = 0;
    if (!m_prepared && !m_stale)
        return m_query->exec(); // reports the statement that was never prepared
    return attempt([this] { return runPrepared(); });
}

bool SqlStatement::runText()
{
    m_query.release();
    m_query->setForwardOnly(m_forwardOnly);
    m_sent = true;
    return m_query->exec(m_sql);
}

bool SqlStatement::exec(const QString &sql)
{
    noteStructureChange(sql);
    m_sql = sql;
    m_binds.clear();
    m_nextBind = 0;
    m_prepared = false;
    return attempt([this] { return runText(); });
}

bool SqlStatement::linkLost() const
{
    return !m_lostLinkText.isEmpty() || connectionLost(m_db);
}

QString SqlStatement::errorText() const
{
    if (!m_lostLinkText.isEmpty())
        return m_lostLinkText;
    return statementErrorText(m_db, m_query->lastError());
}

Failure SqlStatement::failure(const QString &userText) const
{
    // A write refused because another program took the file over says who; a wait for another
    // workstation's lock that ran out says so, whatever the statement was.
    if (const QString takenOver = takenOverSaveText(m_db); !takenOver.isEmpty())
        return Failure{takenOver, errorText(), 0, 48, false};
    return withLinkState(
        Failure{lockWaitEnded(*this) ? RecordLockedText : userText, errorText(), 0, 48, linkLost()},
        m_db);
}

Failure transactionStepFailure(const QSqlDatabase &db, const QString &userText)
{
    const QSqlError error = db.lastError();
    if (const QString takenOver = takenOverSaveText(db); !takenOver.isEmpty())
        return Failure{takenOver, statementErrorText(db, error), 0, 48, false};
    return withLinkState(Failure{lockWaitEnded(db, error) ? RecordLockedText : userText,
                                 statementErrorText(db, error)},
                         db);
}

} // namespace zorvu::core
