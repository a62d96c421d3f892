#pragma once

#include <core/engine/result.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace zorvu::core {
class SyLibClsDataBase;
}

namespace zorvu::common::sy_util {

// Adds one row to the working year's system log SYSL<CompanyGod> of the open company: the
// values cut to 20 (module, login, user name, command), 25 (identifier), 120 (note) and 800
// (text) characters, and the time of writing as "dd.MM.yyyy" "T" "HH:mm:ss". `date` is not
// used. Every value is bound. True when the row was written; false (nothing shown or logged)
// when no company is open, its year gives no table name, or the insert fails (for instance a
// missing table: the caller makes sure of it through TableByCode "TABLE009").
bool WriteSystemLogRow(const QString &module, const QString &login, const QString &userName,
                       const QVariant &date, const QString &command, const QString &identifier,
                       const QString &note, const QString &text);

// A row's key for the warehouse: each column with the value it must equal. Column names are
// plain identifiers; the values are bound.
using KeyValues = QList<std::pair<QString, QVariant>>;

// The warehouse database named by the SCFG keys SINKDWS*, kept in step with single rows of
// the company database while ScfgSinkdwsind is 1. Provider "MSSQL" is the server engine,
// "ACCESS" the file engine (an existing file only). Switched off or with any other provider
// there is nothing to do: success. A warehouse that is configured but does not open is a
// failure. Nothing is shown: the caller reports a failure. The warehouse connection is closed
// on return; the company database is never changed.
//
// Copies the row of `table` whose key columns equal `key` on `source` (the first, when several
// do) to the warehouse: a new row when the warehouse has none of that key, else its first one
// overwritten (every field but AUTOID). The table name must pass isValidTableName and the key
// must name at least one valid column; anything else is a failure without a statement run.
[[nodiscard]] core::Status WarehouseCopyRow(const QString &table, const KeyValues &key,
                                            core::SyLibClsDataBase &source);
// Deletes the warehouse's first row of `table` with that key, when there is one (none is no
// failure).
[[nodiscard]] core::Status WarehouseDeleteRow(const QString &table, const KeyValues &key);

// The clock the system log's time is taken from; an empty function is the system clock.
void setSystemLogClock(std::function<QDateTime()> clock);

} // namespace zorvu::common::sy_util
