#pragma once

#include "preparedqueries.h"
#include "result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace zorvu::core {

class SyLibClsDataBase;

// The one way a statement reaches a company connection (prepare, bind, run, read). Before it
// is prepared or run, a link the server dropped is restored. A read that fails because the link
// was lost is prepared and run once more on a new link, with the values bound to it, unless a
// transaction guard is open on the connection: the server rolled that work back, so the rest
// must fail rather than run on its own. A data-changing statement that fails on a lost link is
// never run again (the server may have committed it before the link dropped): the link is
// restored and the failure reported as a lost link. Nor is one whose link was given up because
// the server left it unanswered (serverwait.h): it fails as a lost link at once, and the next
// statement restores the link. On the file engine a link is never lost.
// Placeholders are positional ("?"); bound values are kept until the next prepare. A prepared
// statement is given back to the connection when the next is prepared or the object goes, and
// serves the next prepare of the same text (see PreparedQuery).
class SqlStatement
{
public:
    SqlStatement() = default;
    explicit SqlStatement(SyLibClsDataBase &db);
    explicit SqlStatement(const QSqlDatabase &db);

    // Applies to the statements prepared or run from now on.
    void setForwardOnly(bool forward);
    bool prepare(const QString &sql);
    void addBindValue(const QVariant &value);
    void bindValue(int position, const QVariant &value);
    // Runs the prepared statement with the values bound; the next addBindValue starts again at
    // the first placeholder, as for a new row.
    bool exec();
    // Runs a statement text without values.
    bool exec(const QString &sql);

    bool next() { return m_query->next(); }
    bool first() { return m_query->first(); }
    bool isActive() const { return m_query.query().isActive(); }
    bool isSelect() const { return m_query.query().isSelect(); }
    QVariant value(int index) const { return m_query.query().value(index); }
    QVariant value(const QString &name) const { return m_query.query().value(name); }
    QSqlRecord record() const { return m_query.query().record(); }
    int numRowsAffected() const { return m_query.query().numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.query().lastInsertId(); }
    QSqlError lastError() const { return m_query.query().lastError(); }
    QString lastQuery() const { return m_query.query().lastQuery(); }
    void finish() { m_query->finish(); }
    QSqlDatabase database() const { return m_db; }

    // True when the last failure came from a link the server dropped.
    bool linkLost() const;
    // The last failure in the words statementErrorText gives.
    QString errorText() const;
    // The last failure for the user: `userText`, the provider's words as detail, marked as a
    // lost link when it was one.
    Failure failure(const QString &userText) const;

private:
    // Drops the session's descriptions of the connection's tables before a statement that may
    // change their structure.
    void noteStructureChange(const QString &sql) const;
    template <typename Step> bool attempt(Step step);
    bool prepareQuery();
    bool runPrepared();
    bool runText();

    QSqlDatabase m_db;
    // Prepared statements come from, and go back to, the connection's free ones.
    PreparedQuery m_query;
    QString m_sql;
    QVariantList m_binds;
    int m_nextBind = 0;
    bool m_forwardOnly = false;
    bool m_prepared = false;
    // The statement reached the driver's run in this attempt (not only its prepare).
    bool m_sent = false;
    // The lost-link failure of a data-changing statement, kept past the link's restoring.
    QString m_lostLinkText;
    // The prepared statement went with an earlier link and is prepared again before it runs.
    bool m_stale = false;
    int m_linkGeneration = 0;
};

// A transaction step (BEGIN, COMMIT) that failed on `db`: a wait for another workstation's lock
// that ran out says so, anything else is `userText`; the provider's words are the detail, and
// the failure is marked when the link was lost.
Failure transactionStepFailure(const QSqlDatabase &db, const QString &userText);

} // namespace zorvu::core
