# What keeps the build inside CI's time as the code grows: a compile cache that serves any
# clone of the tree, a fast linker, light debug information and precompiled headers. Included
# by the main tree and by the fuzz tree.

# zorvu_use_compile_cache(<base dir>)
# Runs every compile through ccache when it is installed. Paths under <base dir> are hashed
# relative to it and the working directory is left out, so a clone in another folder reuses
# what this one compiled. Precompiled headers need the sloppiness: their defines and the time
# macros are checked by the compiler itself, and a generated header is always newer than the
# compile that starts right after it.
function(zorvu_use_compile_cache base_dir)
    find_program(ZORVU_CCACHE ccache)
    find_program(ZORVU_ENV env)
    if(NOT ZORVU_CCACHE OR NOT ZORVU_ENV)
        return()
    endif()
    set(launcher ${ZORVU_ENV}
        CCACHE_BASEDIR=${base_dir}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${ZORVU_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()

# zorvu_use_fast_link()
# Links with lld when the compiler can use it: the test programs are large and linked often.
function(zorvu_use_fast_link)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld ZORVU_HAVE_LLD)
    if(ZORVU_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endfunction()

# Qt's test library passes the build and source folders of each test as absolute paths in
# defines; nothing here uses them (they serve QFINDTESTDATA), and they would make every test
# source compile differently in every clone, so no compile cache could serve another folder.
function(zorvu_drop_test_folder_defines)
    get_target_property(defines Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    if(defines)
        list(FILTER defines EXCLUDE REGEX "QT_TESTCASE_(BUILD|SOURCE)DIR")
        set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${defines}")
    endif()
endfunction()

# Precompiled headers: the Qt and standard headers nearly every source includes, one set per
# kind of target. Each set is compiled once, by a small holder target of its kind, and reused
# by every target of that kind (the holder's flags and defines match theirs, or the compiler
# refuses the header and -Winvalid-pch fails the build). The headers
# are named in angle brackets so the generated header holds no absolute path and the compile
# cache serves it to any clone.
set(ZORVU_PCH_ENGINE
    <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
    <QObject> <QPointer> <QRegularExpression> <QSet> <QSqlDatabase> <QSqlError> <QSqlQuery>
    <QSqlRecord> <QString> <QStringList> <QTextStream> <QVariant>
    <algorithm> <array> <cmath> <functional> <limits> <map> <memory> <optional> <utility>
    <vector>)
set(ZORVU_PCH_FORMS ${ZORVU_PCH_ENGINE}
    <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHeaderView>
    <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QMessageBox> <QProgressBar>
    <QPushButton> <QRadioButton> <QTabWidget> <QTableView> <QToolBar> <QWidget>)
set(ZORVU_PCH_TESTS ${ZORVU_PCH_FORMS}
    <QSignalSpy> <QTemporaryDir> <QTest> <gmock/gmock.h> <gtest/gtest.h>)

option(ZORVU_PCH "Use precompiled headers" ON)

# zorvu_make_pch_holders(): the holder targets, made once the Qt and test packages are found.
function(zorvu_make_pch_holders)
    if(NOT ZORVU_PCH)
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/generated/pch_holder.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Gives the precompiled-header holders a source of their own.\n")
    endif()
    add_library(zorvu_pch_engine STATIC ${source})
    target_link_libraries(zorvu_pch_engine PRIVATE Qt6::Core Qt6::Sql)
    add_library(zorvu_pch_forms STATIC ${source})
    target_link_libraries(zorvu_pch_forms PRIVATE Qt6::Core Qt6::Sql Qt6::Widgets Qt6::PrintSupport)
    foreach(kind engine forms)
        zorvu_apply_flags(zorvu_pch_${kind})
        string(TOUPPER ${kind} upper)
        target_precompile_headers(zorvu_pch_${kind} PRIVATE ${ZORVU_PCH_${upper}})
    endforeach()

    if(TARGET GTest::gtest)
        add_library(zorvu_pch_tests STATIC ${source})
        target_link_libraries(zorvu_pch_tests PRIVATE Qt6::Core Qt6::Sql Qt6::Widgets
            Qt6::PrintSupport Qt6::Network Qt6::Test GTest::gtest GTest::gmock)
        zorvu_apply_flags(zorvu_pch_tests)
        target_precompile_headers(zorvu_pch_tests PRIVATE ${ZORVU_PCH_TESTS})
    endif()
endfunction()

# zorvu_use_pch(<target> <engine|forms|tests>)
function(zorvu_use_pch target kind)
    if(ZORVU_PCH AND TARGET zorvu_pch_${kind})
        target_precompile_headers(${target} REUSE_FROM zorvu_pch_${kind})
    endif()
endfunction()
