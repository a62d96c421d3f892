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
    # runs on the server's maintenance catalog while a company catalog is made or cleared;
    # a company catalog's own statements there go through the gate
    "src/company/engine/companycreate.cpp"
)

file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
if(NOT sources)
    message(FATAL_ERROR "no sources under ${SOURCE_DIR}/src")
endif()
set(bad "")
foreach(f IN LISTS sources)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
    if(rel IN_LIST allowed)
        continue()
    endif()
    file(STRINGS "${f}" hits REGEX "QSqlQuery")
    if(NOT hits)
        continue()
    endif()
    zorvu_read_source_lines("${f}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "//.*" "" code "${line}")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include.*" "" code "${code}")
        if(code MATCHES "(^|[^A-Za-z0-9_])QSqlQuery([^A-Za-z0-9_]|$)")
            list(APPEND bad "${rel}:${number}: QSqlQuery outside the statement gate")
        endif()
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Statements outside the gate (use core::SqlStatement):\n  ${text}")
endif()
