#pragma once

#include "directrows.h"

#include <QSqlQuery>

#include <memory>

namespace zorvu::core {

// The rows of a read the SQLite driver ran, stepped through SQLite itself (see DirectRows);
// null where the query holds no SQLite statement or the driver was built with an SQLite of its
// own, whose statements this program's SQLite must not touch.
std::unique_ptr<DirectRows> sqliteDirectRows(QSqlQuery &query);

} // namespace zorvu::core
