#pragma once

// Statements a connection runs again, prepared once. A query given back after its work is kept
// free, finished, with the connection (a child of its driver), and lent to the next prepare of
// the same text with the same settings (forward only, numeric precision) in place of a new
// one: on the server a statement then costs one round trip where a new query costs three (the
// prepare, the run and the freeing of the statement). A query is never lent twice at once: two
// reads of one text that are open together each prepare their own. What is kept is dropped
// when the connection closes or is opened anew, and when a table's structure may have changed;
// at most a few dozen statements are kept a connection, the least recently used going first.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace zorvu::core {

// A query of one connection that takes its prepared statement from the connection's free ones
// where it can, and gives it back when it is prepared again or destroyed. Set forward-only and
// numeric precision before prepare: they choose which free query fits.
class PreparedQuery
{
public:
    explicit PreparedQuery(const QSqlDatabase &db = QSqlDatabase());
    ~PreparedQuery();
    // A moved-from object holds an empty query of its connection.
    PreparedQuery(PreparedQuery &&other);
    PreparedQuery &operator=(PreparedQuery &&other);
    PreparedQuery(const PreparedQuery &) = delete;
    PreparedQuery &operator=(const PreparedQuery &) = delete;

    // As QSqlQuery::prepare; a free query prepared with the same text and settings serves
    // without asking the driver. A query that failed its prepare is not kept.
    bool prepare(const QString &sql);
    // Gives the prepared statement back now (it is finished); an empty query with the same
    // settings takes its place, for a text run or the next prepare. The query object itself
    // stays the same throughout: a reference to it holds.
    void release();

    QSqlQuery &query() { return m_query; }
    const QSqlQuery &query() const { return m_query; }
    QSqlQuery *operator->() { return &m_query; }
    const QSqlQuery *operator->() const { return &m_query; }
    QSqlQuery &operator*() { return m_query; }

private:
    // Gives the query's statement to the connection's free ones where it may serve again;
    // true when it was kept (m_query is then moved from).
    bool keep();

    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_sql; // the text the query was prepared with; empty when it is not to be kept
    int m_generation = 0;
    int m_epoch = 0; // of the connection's free queries when it was prepared
};

// Drops every free query of the connection: it is to be closed, or a table's structure may
// have changed.
void dropPreparedQueries(const QSqlDatabase &db);

// How many statements the driver prepared for the connection's PreparedQuery objects since it
// was made (what was lent from the free ones not counted).
int preparedQueryCount(const QSqlDatabase &db);

} // namespace zorvu::core
