#pragma once

#include "directrows.h"

#include <QSqlQuery>

#include <memory>
#include <optional>

namespace zorvu::core {

// The rows of a read the SQLite driver ran, stepped through SQLite itself (see DirectRows);
// null where the query holds no SQLite statement or the driver was built with an SQLite of its
// own, whose statements this program's SQLite must not touch.
std::unique_ptr<DirectRows> sqliteDirectRows(QSqlQuery &query);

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

} // namespace zorvu::core
