# Fails when a recordset source (src/core/engine/recordset*) asks which engine it runs on or
# holds an engine's own SQL: every such difference belongs to SqlDialect
# (src/core/engine/sqldialect*). Looked for in code (comments may name the engines): the
# engine-kind names and tests (server, isServer, isServerEngine, driverName, QPSQL, QSQLITE,
# MSSQL, forProvider, serverEngine, fileEngine), SQLite's C interface (sqlite3), PostgreSQL's
# catalogue (pg_*), the row identities (rowid, ctid), date functions (julianday) and inline
# rounding (ROUND).
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckEngineBranches.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake")
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB sources "${SOURCE_DIR}/src/core/engine/recordset*.h"
                  "${SOURCE_DIR}/src/core/engine/recordset*.cpp")
if(NOT sources)
    message(FATAL_ERROR "no recordset sources under ${SOURCE_DIR}/src/core/engine")
endif()
set(words "server|isServer|isServerEngine|driverName|QPSQL|QSQLITE|MSSQL|forProvider|serverEngine|fileEngine|sqlite3|pg_[a-z_]+|rowid|ctid|julianday|ROUND\\(")
set(bad "")
foreach(f IN LISTS sources)
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
    zorvu_read_source_lines("${f}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        # Comments may name the engines; code may not.
        string(REGEX REPLACE "//.*" "" code "${line}")
        if(code MATCHES "(^|[^A-Za-z0-9_])(${words})")
            list(APPEND bad "${rel}:${number}: ${CMAKE_MATCH_2}")
        endif()
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Engine branches outside the dialect:\n  ${text}")
endif()
