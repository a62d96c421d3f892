#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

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

// The warehouse database named by the SCFG keys SINKDWS*, kept in step with single rows of
// the company database while ScfgSinkdwsind is 1. Provider "MSSQL" is the server engine,
// "ACCESS" the file engine (an existing file only); any other provider, a connection that does
// not open or ScfgSinkdwsind other than 1 does nothing. The warehouse connection is closed
// on return; the company database is never changed.
//
// Copies the first row `statement` selects on `source` to the rows the same statement selects
// on the warehouse: a new row when there is none, else the first one overwritten (every field
// but AUTOID). A failed copy is shown by CopySingleRow (OK, empty title).
void WarehouseCopyRow(const QString &statement, core::SyLibClsDataBase &source);
// Deletes the first row `statement` selects on the warehouse, when there is one.
void WarehouseDeleteRow(const QString &statement);

// The clock the system log's time is taken from; an empty function is the system clock.
void setSystemLogClock(std::function<QDateTime()> clock);

} // namespace zorvu::common::sy_util
