# Fails when a source file includes what its folder may not use:
# - a header of another source folder that the allowed-dependency table at the top of
#   CMakeLists.txt does not give the folder (angle and quoted forms alike), or a path that
#   climbs out of the folder ("../");
# - in an engine/ file: a forms/ header of any folder, or a header of Qt Widgets, Qt Gui or
#   Qt Print Support in any spelling (<QtWidgets/QWidget>, "QtGui/QColor", <QPrinter>, ...).
# Run as: cmake -DSOURCE_DIR=<tree> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(READ "${SOURCE_DIR}/CMakeLists.txt" top)
string(REGEX MATCHALL "zorvu_allow_dependencies\\([^)]*\\)" rows "${top}")
set(folders "")
foreach(row IN LISTS rows)
    string(REGEX REPLACE "zorvu_allow_dependencies\\(([^)]*)\\)" "\\1" row "${row}")
    string(STRIP "${row}" row)
    string(REGEX REPLACE "[ \t\r\n]+" ";" row "${row}")
    list(POP_FRONT row folder)
    list(APPEND folders ${folder})
    set(allowed_${folder} ${row})
endforeach()
if(NOT folders)
    message(FATAL_ERROR "no allowed-dependency table in ${SOURCE_DIR}/CMakeLists.txt")
endif()

# Headers of the Qt modules an engine must not see, by module and by the plain class names
# the program could reach for.
set(gui_modules "QtWidgets|QtGui|QtPrintSupport")
set(gui_classes "QWidget|QDialog|QMainWindow|QLabel|QPushButton|QLineEdit|QApplication|QColor|QFont|QFontMetrics|QFontMetricsF|QPainter|QDesktopServices|QGuiApplication|QImage|QPixmap|QIcon|QKeyEvent|QTextDocument|QPdfWriter|QPrinter|QPrintDialog|QPrintPreviewWidget|QPageSetupDialog|QScreen|QClipboard|QCursor")

set(bad "")
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(f IN LISTS sources)
    file(RELATIVE_PATH rel "${SOURCE_DIR}/src" "${f}")
    string(REGEX REPLACE "/.*" "" folder "${rel}")
    set(engine FALSE)
    if(rel MATCHES "^[^/]+/engine/")
        set(engine TRUE)
    endif()
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        set(path "${CMAKE_MATCH_1}")
        if(path MATCHES "^\\.\\./")
            list(APPEND bad "${rel}: ${path} climbs out of its folder")
            continue()
        endif()
        string(REGEX REPLACE "/.*" "" first "${path}")
        if(NOT path STREQUAL first AND first IN_LIST folders AND NOT first STREQUAL folder
           AND NOT folder STREQUAL "app" AND NOT first IN_LIST allowed_${folder})
            list(APPEND bad "${rel}: ${folder} may not use ${first} (${path})")
        endif()
        if(engine)
            if(path MATCHES "^(${gui_modules})(/|$)" OR path MATCHES "^(${gui_classes})$"
               OR path MATCHES "(^|/)forms/")
                list(APPEND bad "${rel}: engine file includes ${path}")
            endif()
        endif()
    endforeach()
endforeach()
if(bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "Includes a folder may not have:\n  ${text}")
endif()
