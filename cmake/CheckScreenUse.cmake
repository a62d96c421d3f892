# Fails when a source under src/ asks Qt for a screen (QScreen, primaryScreen) outside the form
# placement code: every window sizes itself from core::screenGeometry, which the form check
# replaces by the emulated main window's screen, so a form that reads the real screen would be
# checked at a size no user gets. Looked for in code (comments and includes may name it).
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckScreenUse.cmake
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/SourceLines.cmake")
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(allowed
    # the one place that asks for the screen, and lets the form check stand in for it
    "src/core/forms/formplacement.cpp"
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
    file(STRINGS "${f}" hits REGEX "QScreen|primaryScreen")
    if(NOT hits)
        continue()
    endif()
    zorvu_read_source_lines("${f}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "//.*" "" code "${line}")
        string(REGEX REPLACE "^[ \t]*#[ \t]*include.*" "" code "${code}")
        if(code MATCHES "(^|[^A-Za-z0-9_])(QScreen|primaryScreen)([^A-Za-z0-9_]|$)")
            list(APPEND bad "${rel}:${number}: screen asked outside the form placement")
        endif()
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Screens read outside the form placement (use core::screenGeometry):\n  ${text}")
endif()
