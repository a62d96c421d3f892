# zorvu_allow_dependencies(<folder> [<folder it may use> ...])
function(zorvu_allow_dependencies name)
    set_property(GLOBAL PROPERTY ZORVU_ALLOWED_${name} "${ARGN}")
    set_property(GLOBAL APPEND PROPERTY ZORVU_KNOWN_FOLDERS ${name})
endfunction()

function(zorvu_apply_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_FOREACH QT_NO_KEYWORDS
        QT_DISABLE_DEPRECATED_BEFORE=0x060400)
endfunction()

# zorvu_add_library(<folder> [DEPENDS <folders>] [ENGINE_SOURCES <files>]
#                   [FORMS_SOURCES <files>] [ENGINE_LIBS <libs>] [FORMS_LIBS <libs>])
#
# Makes two static libraries: zorvu_<folder>_engine (Qt Core and Sql only, so a widget
# include fails to compile) and zorvu_<folder> (the forms, linking the engine).
function(zorvu_add_library name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" ""
        "DEPENDS;ENGINE_SOURCES;FORMS_SOURCES;ENGINE_LIBS;FORMS_LIBS")
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "zorvu_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    get_property(known GLOBAL PROPERTY ZORVU_KNOWN_FOLDERS)
    if(NOT name IN_LIST known)
        message(FATAL_ERROR "zorvu_add_library(${name}): folder missing from the dependency table")
    endif()
    get_property(allowed GLOBAL PROPERTY ZORVU_ALLOWED_${name})
    foreach(dep IN LISTS ARG_DEPENDS)
        if(NOT dep IN_LIST allowed)
            message(FATAL_ERROR "zorvu_add_library(${name}): may not use ${dep}")
        endif()
    endforeach()

    set(engine zorvu_${name}_engine)
    if(ARG_ENGINE_SOURCES)
        add_library(${engine} STATIC ${ARG_ENGINE_SOURCES})
        set(scope PUBLIC)
        zorvu_apply_flags(${engine})
    else()
        add_library(${engine} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(${engine} ${scope} ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${engine} ${scope} Qt6::Core Qt6::Sql ${ARG_ENGINE_LIBS})
    foreach(dep IN LISTS ARG_DEPENDS)
        target_link_libraries(${engine} ${scope} zorvu_${dep}_engine)
    endforeach()

    set(forms zorvu_${name})
    if(ARG_FORMS_SOURCES)
        add_library(${forms} STATIC ${ARG_FORMS_SOURCES})
    else()
        add_library(${forms} INTERFACE)
    endif()
    if(ARG_FORMS_SOURCES)
        target_link_libraries(${forms} PUBLIC ${engine} Qt6::Widgets Qt6::PrintSupport ${ARG_FORMS_LIBS})
        foreach(dep IN LISTS ARG_DEPENDS)
            target_link_libraries(${forms} PUBLIC zorvu_${dep})
        endforeach()
        zorvu_apply_flags(${forms})
    else()
        target_link_libraries(${forms} INTERFACE ${engine})
    endif()
endfunction()

# zorvu_add_test(<folder> SOURCES <files> [LIBS <libs>])
# One GoogleTest program per folder; every case is its own CTest test.
function(zorvu_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
    if(NOT ARG_SOURCES)
        return()
    endif()
    set(target test_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE zorvu_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    zorvu_apply_flags(${target})
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name}
        DISCOVERY_TIMEOUT 60)
endfunction()
