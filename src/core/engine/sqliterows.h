#pragma once

#include "directrows.h"

#include <QDeadlineTimer>
#include <QSqlQuery>

#include <chrono>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace zorvu::core {

// The rows of a read the SQLite driver ran, stepped through SQLite itself (see DirectRows);
// null where the query holds no SQLite statement or the driver was built with an SQLite of its
// own, whose statements this program's SQLite must not touch.
std::unique_ptr<DirectRows> sqliteDirectRows(QSqlQuery &query);

// Calls `hook` with `state` before each commit of the open SQLite connection `db`; a hook that
// returns non-zero turns the commit into a rollback. False where the driver does not run on
// this program's SQLite library, so no hook can be set.
bool setSqliteCommitHook(const QSqlDatabase &db, int (*hook)(void *), void *state);
// Makes the close of the SQLite connection `db` leave its write-ahead log as it stands, never
// folding it into the file. False where it could not be set.
bool sqliteNoCheckpointOnClose(const QSqlDatabase &db);

// A column of a table of the SQLite connection `db` as SQLite's own schema in memory holds it,
// without a statement: its declared type and whether it is NOT NULL. Nullopt where the driver
// keeps an SQLite of its own; false where there is no such column.
struct SqliteColumn
{
    QString declaredType;
    bool notNull = false;
};
std::optional<bool> sqliteColumnOf(const QSqlDatabase &db, const QString &table,
                                   const QString &column, SqliteColumn *found);

// Runs the read `query` was prepared with (prepare() done, exec() not), its "?" marks bound to
// `params` as the driver binds them, and gives its rows stepped through SQLite itself: the
// driver neither describes the result nor copies its first row. The statement is the query's,
// set back to be run again when the rows go, which is before the query is used again. Null with
// `error` untouched where the driver is to run it (an SQLite of its own, no statement, a value
// bound in a form of the driver's own, a count of values not the statement's); null with
// `error` set where a value could not be bound.
std::unique_ptr<DirectRows> sqliteRunPrepared(QSqlQuery &query, const QVariantList &params,
                                              QSqlError *error);

// A column of a statement's result as SQLite describes it without running it: its name and
// table as the driver gives them (quotes taken out), its declared type, and, for a column of a
// table whose column of that name exists, that column as sqliteColumnOf gives it.
struct SqliteResultColumn
{
    QString name;
    QString table;
    QString declaredType;
    std::optional<SqliteColumn> stored;
};
// The columns of `statement` (not run, nothing bound); nullopt where the driver keeps an SQLite
// of its own, or where SQLite cannot prepare the statement (the driver then tells why).
std::optional<std::vector<SqliteResultColumn>> sqliteDescribe(const QSqlDatabase &db,
                                                              const QString &statement);
// The columns of "SELECT * FROM `table`" as sqliteDescribe gives them, read from the table's
// definition in SQLite's schema in memory without preparing that statement (whose every column
// SQLite would compile); the table named as given. Nullopt where the driver keeps an SQLite of
// its own, where `table` is no table (a view, none), and where it has a hidden or generated
// column, which the star does not take as the definition lists it. Where `stampColumn` (an
// expression whose one parameter is the table's name, SqlDialect::structureStampColumn) and
// `stamp` are given, the same statement reads its value into `stamp` as the columns are told.
std::optional<std::vector<SqliteResultColumn>> sqliteDescribeTable(const QSqlDatabase &db,
                                                                   const QString &table,
                                                                   const QString &stampColumn = {},
                                                                   QString *stamp = nullptr);

// While it lives, bounds what the statements on the SQLite connection `db` may cost, for reading
// a file nobody vouches for: no text, blob or row longer than `maxBytes` (a statement that
// would make one fails as too big), and none going on once this thread has spent
// `processorTime` of the processor since the bounds began, or past `outerLimit` of the clock (it
// fails as interrupted). The processor time is what a reading costs whatever else the machine
// runs: a busy machine slows a sound file's reading without spending its bound. Bounds nothing
// where the driver keeps an SQLite of its own (bounding() false).
class SqliteBounds
{
public:
    SqliteBounds(const QSqlDatabase &db, int maxBytes, std::chrono::milliseconds processorTime,
                 QDeadlineTimer outerLimit);
    ~SqliteBounds();
    SqliteBounds(const SqliteBounds &) = delete;
    SqliteBounds &operator=(const SqliteBounds &) = delete;

    bool bounding() const { return m_connection != nullptr; }
    // Whether a statement was stopped because its time was up.
    bool timeReached() const { return m_timeReached; }
    // Whether the statement that just failed with `error` was stopped by a bound: its time, or
    // a value longer than allowed.
    bool stopped(const QSqlError &error) const;

private:
    static int pastDeadline(void *bounds);

    sqlite3 *m_connection = nullptr;
    std::chrono::nanoseconds m_processorLimit{};
    QDeadlineTimer m_outerLimit;
    int m_formerLength = 0;
    bool m_timeReached = false;
};

} // namespace zorvu::core
