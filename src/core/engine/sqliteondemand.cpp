// SQLite is loaded at the first call rather than with the program: a company file is opened by
// Qt's SQLite driver, which loads the library itself when the first company opens, and our calls
// only step the driver's own statements (sqliterows.cpp). Linked to the program it was loaded
// and bound at every start-up before the first window. These are the SQLite calls the program
// makes, each handing on to the library's own, which is the very copy the driver runs on (one
// library of one name is loaded once in a process). Where SQLite cannot be loaded a call fails
// as SQLite's own fails on a statement it does not know (SQLITE_MISUSE), and the error text
// says in Croatian that the library is missing.

#include "sqliteondemand.h"

#include "ondemandlibrary.h"

#include <sqlite3.h>

#include <cstdarg>

namespace {

// Defines functions under SQLite's own names and C linkage, so code that includes sqlite3.h links
// to them without change. Each one asks the shared library object for the real function by name on
// its first run, keeps the answer in a static, and passes its arguments straight on. Where there
// is no function to call, each returns a value its callers can take as failure, no value or
// nothing to do. The name list here, the name string and the pointer type in each forwarder belong
// together, so a new forwarder needs all three.
zorvu::core::OnDemandLibrary &libsqlite()
{
    // Never destroyed: a statement may be finished by another static's destructor.
    // clang-format off
    static auto *library = new zorvu::core::OnDemandLibrary(
        ZORVU_SQLITE_SONAME, "SQLite",
        {"sqlite3_bind_blob", "sqlite3_bind_double", "sqlite3_bind_int", "sqlite3_bind_int64",
         "sqlite3_bind_null", "sqlite3_bind_parameter_count", "sqlite3_bind_text",
         "sqlite3_clear_bindings", "sqlite3_column_blob", "sqlite3_commit_hook", "sqlite3_column_bytes",
         "sqlite3_column_bytes16", "sqlite3_column_count", "sqlite3_column_database_name",
         "sqlite3_column_decltype", "sqlite3_column_double", "sqlite3_column_int",
         "sqlite3_column_int64", "sqlite3_column_name", "sqlite3_column_table_name",
         "sqlite3_column_text", "sqlite3_column_text16", "sqlite3_column_type", "sqlite3_db_config",
         "sqlite3_db_handle",
         "sqlite3_errmsg", "sqlite3_extended_errcode", "sqlite3_finalize", "sqlite3_limit",
         "sqlite3_prepare_v2", "sqlite3_progress_handler", "sqlite3_reset", "sqlite3_step",
         "sqlite3_stmt_busy", "sqlite3_table_column_metadata"});
    // clang-format on
    return *library;
}

// The compiler cannot check `name` against `Function`: a name paired with another function's type
// would compile and then call through the wrong signature.
template <typename Function> Function sqliteCall(const char *name)
{
    return libsqlite().function<Function>(name);
}

} // namespace

namespace zorvu::core {

// Gives the library's address of the function, not that of the forwarder defined below.
// driverSharesLibrary() compares it with what the driver resolves, and the forwarder's own address
// would not match that.
void *sqliteLibraryStep()
{
    return sqliteCall<void *>("sqlite3_step");
}

} // namespace zorvu::core

extern "C" {

// Without the library the destructor is not run and the bytes stay with the caller. bindAsDriver()
// passes SQLITE_TRANSIENT, which leaves nothing to release.
int sqlite3_bind_blob(sqlite3_stmt *statement, int at, const void *bytes, int n,
                      void (*destructor)(void *))
{
    // The type comes from the declaration in sqlite3.h, so it follows the header. The static is
    // set once, even with several threads arriving together, and a null is kept too: a failed
    // lookup is not tried again here.
    static const auto call = sqliteCall<decltype(&sqlite3_bind_blob)>("sqlite3_bind_blob");
    return call ? call(statement, at, bytes, n, destructor) : SQLITE_MISUSE;
}

int sqlite3_bind_double(sqlite3_stmt *statement, int at, double value)
{
    static const auto call = sqliteCall<decltype(&sqlite3_bind_double)>("sqlite3_bind_double");
    return call ? call(statement, at, value) : SQLITE_MISUSE;
}

int sqlite3_bind_int(sqlite3_stmt *statement, int at, int value)
{
    static const auto call = sqliteCall<decltype(&sqlite3_bind_int)>("sqlite3_bind_int");
    return call ? call(statement, at, value) : SQLITE_MISUSE;
}

int sqlite3_bind_int64(sqlite3_stmt *statement, int at, sqlite3_int64 value)
{
    static const auto call = sqliteCall<decltype(&sqlite3_bind_int64)>("sqlite3_bind_int64");
    return call ? call(statement, at, value) : SQLITE_MISUSE;
}

int sqlite3_bind_null(sqlite3_stmt *statement, int at)
{
    static const auto call = sqliteCall<decltype(&sqlite3_bind_null)>("sqlite3_bind_null");
    return call ? call(statement, at) : SQLITE_MISUSE;
}

int sqlite3_bind_parameter_count(sqlite3_stmt *statement)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_bind_parameter_count)>("sqlite3_bind_parameter_count");
    return call ? call(statement) : 0;
}

int sqlite3_bind_text(sqlite3_stmt *statement, int at, const char *text, int n,
                      void (*destructor)(void *))
{
    static const auto call = sqliteCall<decltype(&sqlite3_bind_text)>("sqlite3_bind_text");
    return call ? call(statement, at, text, n, destructor) : SQLITE_MISUSE;
}

// Resetting a statement keeps its bound values, so sqliteRunPrepared() calls this after a failed
// bind to drop those already set.
int sqlite3_clear_bindings(sqlite3_stmt *statement)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_clear_bindings)>("sqlite3_clear_bindings");
    return call ? call(statement) : SQLITE_MISUSE;
}

// The null goes with the 0 of sqlite3_column_bytes, so value() builds an empty byte array and
// reads no memory.
const void *sqlite3_column_blob(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_blob)>("sqlite3_column_blob");
    return call ? call(statement, column) : nullptr;
}

int sqlite3_column_bytes(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_bytes)>("sqlite3_column_bytes");
    return call ? call(statement, column) : 0;
}

// Counts bytes, not characters, of the UTF-16 form: value() divides by the size of QChar, so 12
// bytes make 6 characters.
int sqlite3_column_bytes16(sqlite3_stmt *statement, int column)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_column_bytes16)>("sqlite3_column_bytes16");
    return call ? call(statement, column) : 0;
}

// A 0 makes sqliteRunPrepared() decline the statement, as it does for one that returns no columns.
int sqlite3_column_count(sqlite3_stmt *statement)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_count)>("sqlite3_column_count");
    return call ? call(statement) : 0;
}

// SQLite has this function and sqlite3_column_table_name only when built with
// SQLITE_ENABLE_COLUMN_METADATA.
const char *sqlite3_column_database_name(sqlite3_stmt *statement, int column)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_column_database_name)>("sqlite3_column_database_name");
    return call ? call(statement, column) : nullptr;
}

// Null is also SQLite's ordinary answer for a column that is an expression, so callers have to
// accept it in any case.
const char *sqlite3_column_decltype(sqlite3_stmt *statement, int column)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_column_decltype)>("sqlite3_column_decltype");
    return call ? call(statement, column) : nullptr;
}

double sqlite3_column_double(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_double)>("sqlite3_column_double");
    return call ? call(statement, column) : 0.0;
}

// Keeps only the low 32 bits of a larger number: 4294967297 comes back as 1. Stored values are
// therefore read with sqlite3_column_int64, and this one serves for flags such as "notnull".
int sqlite3_column_int(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_int)>("sqlite3_column_int");
    return call ? call(statement, column) : 0;
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_int64)>("sqlite3_column_int64");
    return call ? call(statement, column) : 0;
}

const char *sqlite3_column_name(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_name)>("sqlite3_column_name");
    return call ? call(statement, column) : nullptr;
}

// Null also stands for a result column that comes from no table; sqliteDescribe() then skips the
// search for its stored column.
const char *sqlite3_column_table_name(sqlite3_stmt *statement, int column)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_column_table_name)>("sqlite3_column_table_name");
    return call ? call(statement, column) : nullptr;
}

// The pointer belongs to the statement and holds until the next step, reset, finalize or
// conversion of the column. Ask for the text before its byte count, since a conversion can change
// the length.
const unsigned char *sqlite3_column_text(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_text)>("sqlite3_column_text");
    return call ? call(statement, column) : nullptr;
}

// May convert the value in place, which ends the life of a pointer got earlier from
// sqlite3_column_text. value() calls it only once it has finished with the UTF-8 bytes.
const void *sqlite3_column_text16(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_text16)>("sqlite3_column_text16");
    return call ? call(statement, column) : nullptr;
}

// SQLITE_NULL leads the readers in SqliteRows to their no-value branch, so none goes on to a text
// or blob pointer. The type has to be asked before a call that converts the value, as it is not
// defined afterwards.
int sqlite3_column_type(sqlite3_stmt *statement, int column)
{
    static const auto call = sqliteCall<decltype(&sqlite3_column_type)>("sqlite3_column_type");
    return call ? call(statement, column) : SQLITE_NULL;
}

sqlite3 *sqlite3_db_handle(sqlite3_stmt *statement)
{
    static const auto call = sqliteCall<decltype(&sqlite3_db_handle)>("sqlite3_db_handle");
    return call ? call(statement) : nullptr;
}

// The text stays SQLite's and may be overwritten by the next call on the connection, so callers
// copy it into a QString at once. The fallback text comes from the library object, which is never
// destroyed.
const char *sqlite3_errmsg(sqlite3 *connection)
{
    static const auto call = sqliteCall<decltype(&sqlite3_errmsg)>("sqlite3_errmsg");
    return call ? call(connection) : libsqlite().userTextUtf8();
}

int sqlite3_extended_errcode(sqlite3 *connection)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_extended_errcode)>("sqlite3_extended_errcode");
    return call ? call(connection) : SQLITE_MISUSE;
}

// Without the library no statement can have been prepared, so there is nothing to release and
// SQLITE_OK is the true answer. SQLite likewise accepts a null statement, which tableColumns() may
// pass after a failed prepare.
int sqlite3_finalize(sqlite3_stmt *statement)
{
    static const auto call = sqliteCall<decltype(&sqlite3_finalize)>("sqlite3_finalize");
    return call ? call(statement) : SQLITE_OK;
}

// Returns the former limit, which SqliteBounds keeps and sets back. A negative value changes
// nothing in SQLite, so the fallback of -1 would be harmless if handed back as a limit.
int sqlite3_limit(sqlite3 *connection, int id, int value)
{
    static const auto call = sqliteCall<decltype(&sqlite3_limit)>("sqlite3_limit");
    return call ? call(connection, id, value) : -1;
}

// The fallback leaves `*statement` and `*tail` as they were, so callers must set them to null
// first, as they finalize the statement even after a failure.
int sqlite3_prepare_v2(sqlite3 *connection, const char *sql, int bytes, sqlite3_stmt **statement,
                       const char **tail)
{
    static const auto call = sqliteCall<decltype(&sqlite3_prepare_v2)>("sqlite3_prepare_v2");
    return call ? call(connection, sql, bytes, statement, tail) : SQLITE_MISUSE;
}

// SQLite keeps one commit hook for a connection, so a new one replaces the last. The result is the
// state pointer given with the former hook, or null if there was none.
void *sqlite3_commit_hook(sqlite3 *connection, int (*hook)(void *), void *state)
{
    static const auto call = sqliteCall<decltype(&sqlite3_commit_hook)>("sqlite3_commit_hook");
    return call ? call(connection, hook, state) : nullptr;
}

// The program sets only options that take an int and an int* (SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE
// and its like): those two are handed on.
int sqlite3_db_config(sqlite3 *connection, int option, ...)
{
    static const auto call = sqliteCall<int (*)(sqlite3 *, int, int, int *)>("sqlite3_db_config");
    va_list values;
    va_start(values, option);
    // Read in the order they were passed: sqliteNoCheckpointOnClose() gives 1 and then a null
    // pointer. An option with other arguments, such as SQLITE_DBCONFIG_LOOKASIDE with its pointer
    // first, must not come through here.
    const int value = va_arg(values, int);
    int *now = va_arg(values, int *);
    va_end(values);
    return call ? call(connection, option, value, now) : SQLITE_MISUSE;
}

// A connection has one handler, and a count below 1 or a null handler removes it, as
// ~SqliteBounds() does. A handler that returns non-zero interrupts the running statement.
void sqlite3_progress_handler(sqlite3 *connection, int instructions, int (*handler)(void *),
                              void *state)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_progress_handler)>("sqlite3_progress_handler");
    if (call)
        call(connection, instructions, handler, state);
}

int sqlite3_reset(sqlite3_stmt *statement)
{
    static const auto call = sqliteCall<decltype(&sqlite3_reset)>("sqlite3_reset");
    return call ? call(statement) : SQLITE_MISUSE;
}

// SQLITE_MISUSE is neither SQLITE_ROW nor SQLITE_DONE, so SqliteRows::next() ends the rows with an
// error and does not take them for complete.
int sqlite3_step(sqlite3_stmt *statement)
{
    static const auto call = sqliteCall<decltype(&sqlite3_step)>("sqlite3_step");
    return call ? call(statement) : SQLITE_MISUSE;
}

// Tells whether a statement has been stepped but neither run to its end nor reset.
// sqliteDirectRows() reads non-zero as already standing on the first row.
int sqlite3_stmt_busy(sqlite3_stmt *statement)
{
    static const auto call = sqliteCall<decltype(&sqlite3_stmt_busy)>("sqlite3_stmt_busy");
    return call ? call(statement) : 0;
}

// With a null `column` SQLite only tells whether the table exists, which sqliteDescribeTable()
// relies on. Output pointers may be null where the answer is not wanted.
int sqlite3_table_column_metadata(sqlite3 *connection, const char *database, const char *table,
                                  const char *column, const char **dataType, const char **collation,
                                  int *notNull, int *primaryKey, int *autoincrement)
{
    static const auto call =
        sqliteCall<decltype(&sqlite3_table_column_metadata)>("sqlite3_table_column_metadata");
    return call ? call(connection, database, table, column, dataType, collation, notNull,
                       primaryKey, autoincrement)
                : SQLITE_MISUSE;
}

} // extern "C"
