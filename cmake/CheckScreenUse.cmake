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

zorvu_find_code_uses("${SOURCE_DIR}" allowed "QScreen|primaryScreen" "screen asked outside the form placement" bad)
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Screens read outside the form placement (use core::screenGeometry):\n  ${text}")
endif()
