# Fails when a source under src/ makes a QSqlQuery outside the files allowed below: every
# statement on a company connection runs through the statement gate (core::SqlStatement), which
# restores a link the server dropped and runs the statement once more outside a transaction.
# Looked for in code (comments and includes may name it). Each allowed file carries its reason.
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckStatementGate.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake")
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed
    # the gate itself
    "src/core/engine/sqlstatement.h"
    "src/core/engine/sqlstatement.cpp"
    # the prepared statements a connection keeps for the gate and the recordset to run again
    "src/core/engine/preparedqueries.h"
    "src/core/engine/preparedqueries.cpp"
    # begins, commits and rolls back transactions; a begin restores a lost link itself
    "src/core/engine/transactionguard.cpp"
    # the recordset keeps one prepared statement per text and its page reads, and restores a
    # lost link and reads or writes once more itself (readStatement, runWrite)
    "src/core/engine/recordset.h"
    "src/core/engine/recordset_p.h"
    "src/core/engine/recordset.cpp"
    "src/core/engine/recordsetnav.cpp"
    "src/core/engine/recordsetwrite.cpp"
    # the dialect sets up the recordset's own read statement (prepareRead)
    "src/core/engine/sqldialect.h"
    "src/core/engine/sqldialect_postgres.cpp"
    "src/core/engine/sqldialect_sqlite.cpp"
    # read the rows of a statement the recordset ran, straight from the client library
    # (directRows); they run no statement of their own
    "src/core/engine/sqldialect.cpp"
    "src/core/engine/sqliterows.h"
    "src/core/engine/sqliterows.cpp"
    "src/core/engine/postgresrows.h"
    "src/core/engine/postgresrows.cpp"
    # runs on the server's maintenance catalog while a company catalog is made or cleared;
    # a company catalog's own statements there go through the gate
    "src/company/engine/companycreate.cpp"
)

zorvu_find_code_uses("${SOURCE_DIR}" allowed "QSqlQuery" "QSqlQuery outside the statement gate" bad)
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Statements outside the gate (use core::SqlStatement):\n  ${text}")
endif()
