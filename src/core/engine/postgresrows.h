#pragma once

#include "directrows.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_result;

namespace zorvu::core {

// The rows of a result the server engine's Qt driver holds whole, read from libpq's own copy
// of it. Each value is converted from its text as the driver of the Qt the program runs with
// (6.4) converts it, with the same type and the same value, but without the driver's round
// trip through QString and Qt's date parser for every date: digits are read straight, and each
// date or time is made once a read, however many rows and columns repeat it. A rare form the
// fast reading does not cover (a date before the year 1 or after 9999, a zone offset with
// seconds, a fraction that rounds up to the next second) goes through the driver's own
// conversion. The comparison with the driver in the tests shows a driver that reads otherwise.
class PostgresRows final : public DirectRows
{
public:
    // The rows of the result `handle` stands for (QSqlResult::handle of a statement the
    // driver ran without forward-only reading); null unless it is a libpq result holding rows.
    // The result stays the statement's, which outlives the rows. Numeric columns read as
    // their exact text, as the driver gives them under QSql::HighPrecision.
    static std::unique_ptr<DirectRows> fromHandle(const QVariant &handle);
    // The rows of a forward-only read the driver streams (PQsetSingleRowMode) as `query`
    // steps: each row is the libpq result the driver fetched it in. Null unless `query` has
    // just run a statement under QSql::HighPrecision and is before its first row.
    static std::unique_ptr<DirectRows> streaming(QSqlQuery &query);
    // SqlDialect::readTogether on the connection of `db`, in one pipeline: the server is asked
    // to send the first statement's rows as soon as they are ready, and works on the others
    // while they are read here. Where the server takes a second link beside the driver's, the
    // second statement runs on it at once. All run in read-only transactions at the
    // repeatable-read level; the second link's count is taken only where its transaction reads
    // the database at the same moment as the first's, and otherwise runs again in the first's.
    // Values are sent as their text: a read binding one whose text the server would read
    // otherwise than the driver's binding (a time, bytes, a null text) is left to the driver.
    static std::optional<bool>
    readTogether(QSqlDatabase &db, const std::vector<TogetherRead> &reads, QSqlError *error);

    // How long the second link readTogether counts on is kept unused before it is closed
    // (five minutes).
    static void setCountingLinkIdle(std::chrono::milliseconds idle);
    // Closes the counting link beside the connection of `db`, if it has one, at once: a step
    // that needs the catalog free of other sessions does not count it, nor wait for its idle
    // time to end.
    static void closeCountingLink(QSqlDatabase &db);

    ~PostgresRows() override;

    bool next() override;
    QVariant value(int column) const override;
    bool pack(int column, int type, PackedRows &into) const override;
    std::optional<QByteArrayView> utf8Text(int column) const override;
    // A result held whole has no row that can fail to be read; a streamed one may.
    QSqlError error() const override { return m_error; }

private:
    struct Column;
    class Pipeline;

    explicit PostgresRows(const pg_result *result);
    explicit PostgresRows(QSqlQuery &query);
    void describe();

    QSqlQuery *m_query = nullptr; // a streamed read's
    QSqlError m_error;
    const pg_result *m_result;
    int m_rows;
    int m_row = -1;
    std::vector<Column> m_columns;
    // The dates and times read so far by their column's kind and text: making a local date
    // and time asks the C library for the zone's offset, which costs more than the rest of a
    // row's values.
    mutable QHash<QByteArray, QVariant> m_moments;
    // The same for a date or time packed for a field, in the set's form for its type.
    mutable QHash<QByteArray, QVariant> m_packedMoments;
};

} // namespace zorvu::core
