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
    # Comments may name the engines; code may not.
    zorvu_match_code_lines("${f}" "(^|[^A-Za-z0-9_])(${words})" FALSE matches)
    foreach(m IN LISTS matches)
        string(REPLACE ":" ";" parts "${m}")
        list(GET parts 0 number)
        list(GET parts 2 word)
        list(APPEND bad "${rel}:${number}: ${word}")
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Engine branches outside the dialect:\n  ${text}")
endif()
