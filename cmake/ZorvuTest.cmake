# zorvu_add_test(<folder> SOURCES <files> [LIBS <libs>])
# One GoogleTest program per folder; every case is its own CTest test.
#
# Each case carries the folder's label and its kind:
#   pg      it needs the PostgreSQL server: the "/postgres" case of an engine suite, or a TEST
#           whose body uses ZORVU_REQUIRE_PG;
#   forms   its suite is in a source that includes a forms header (<folder/forms/...>) or a Qt
#           Widgets or Qt Test header, so it builds widgets;
#   engine  neither.
# A forms case that needs the server carries both forms and pg. The sources are read when
# CMake configures (each is a configure dependency, so a change is seen at the next build);
# the kinds become GoogleTest filters on suite and test names, one discovery per kind.
# zorvu_apply_test_flags(<target>)
# The project's warnings, and the test code itself compiled for debugging (-Og) instead of -O2:
# it is checks and fixtures whose run time is in the libraries they call, which keep -O2, and
# it is half of what the build compiles, at less than half the compile time of -O2.
function(zorvu_apply_test_flags target)
    zorvu_apply_flags(${target})
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og>)
endfunction()

function(zorvu_add_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
    if(NOT ARG_SOURCES)
        return()
    endif()
    set(target test_${name})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE zorvu_test_support ${ARG_LIBS} GTest::gtest GTest::gmock)
    zorvu_apply_test_flags(${target})
    zorvu_use_unity_build(${target})

    zorvu_scan_test_sources(forms_suites pg_tests ${ARG_SOURCES})
    # Patterns of every case of a suite, plain or parameterised ("Prefix/Suite.test/param").
    set(forms "")
    set(forms_pg "")
    foreach(suite IN LISTS forms_suites)
        list(APPEND forms "${suite}.*" "*/${suite}.*")
        list(APPEND forms_pg "*/${suite}.*/postgres")
    endforeach()
    set(engine_pg "*/postgres")
    foreach(test IN LISTS pg_tests)
        string(REGEX MATCH "[A-Za-z0-9_]+\\." suite "${test}")
        string(REGEX REPLACE "\\.$" "" suite "${suite}")
        if(suite IN_LIST forms_suites)
            list(APPEND forms_pg "${test}")
        else()
            list(APPEND engine_pg "${test}")
        endif()
    endforeach()
    set(pg ${engine_pg} ${forms_pg})
    list(JOIN forms ":" forms)
    list(JOIN pg ":" pg)
    list(JOIN engine_pg ":" engine_pg)
    list(JOIN forms_pg ":" forms_pg)

    if(forms)
        zorvu_discover_tests(${target} engine "*-${forms}:${pg}" "${name};engine")
        zorvu_discover_tests(${target} forms "${forms}-${pg}" "${name};forms")
        zorvu_discover_tests(${target} pg "${engine_pg}-${forms}" "${name};pg")
        zorvu_discover_tests(${target} forms_pg "${forms_pg}" "${name};forms;pg")
    else()
        zorvu_discover_tests(${target} engine "*-${pg}" "${name};engine")
        zorvu_discover_tests(${target} pg "${pg}" "${name};pg")
    endif()
endfunction()

# The suites of forms sources and the ZORVU_REQUIRE_PG tests ("Suite.test") of `sources`.
function(zorvu_scan_test_sources forms_suites_var pg_tests_var)
    set(forms_suites "")
    set(pg_tests "")
    foreach(source IN LISTS ARGN)
        get_filename_component(path "${source}" ABSOLUTE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
        file(STRINGS "${path}" widget_includes
            REGEX "#include[ \t]*<([a-z]+/forms/|QtWidgets|QtTest|QTest|QWidget|QDialog|QApplication)")
        # A class or struct at the start of a line ends the test body before it, so a fixture's
        # own ZORVU_REQUIRE_PG is not counted for the test above it.
        file(STRINGS "${path}" lines REGEX "^(TEST|TEST_F|TEST_P)\\(|^(class|struct) |ZORVU_REQUIRE_PG")
        set(current "")
        foreach(line IN LISTS lines)
            if(line MATCHES "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),? *([A-Za-z0-9_]*)")
                if(widget_includes)
                    list(APPEND forms_suites ${CMAKE_MATCH_2})
                endif()
                # A test name wrapped onto the next line stands for the whole suite.
                set(test "${CMAKE_MATCH_3}")
                if(test STREQUAL "")
                    set(test "*")
                endif()
                set(current "${CMAKE_MATCH_2}.${test}")
                if(CMAKE_MATCH_1 STREQUAL "_P")
                    set(current "*/${current}/*")
                endif()
            elseif(line MATCHES "^(class|struct) ")
                set(current "")
            elseif(current AND line MATCHES "ZORVU_REQUIRE_PG")
                list(APPEND pg_tests "${current}")
                set(current "")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES forms_suites)
    set(${forms_suites_var} "${forms_suites}" PARENT_SCOPE)
    set(${pg_tests_var} "${pg_tests}" PARENT_SCOPE)
endfunction()

# Discovers the cases of `target` that `filter` selects and labels them with `labels`.
# gtest_discover_tests passes no list-valued property through, so the labels are set by a
# small script CTest runs after the discovery, over the names it found. NO_PRETTY_VALUES keeps
# the names the suites give their cases (CMake would append the parameter's raw bytes).
function(zorvu_discover_tests target kind filter labels)
    set(list_var ${target}_${kind}_tests)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        TEST_FILTER "${filter}"
        TEST_LIST ${list_var}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${list_var}_labels.cmake")
    file(WRITE "${script}"
        "foreach(test IN LISTS ${list_var})\n"
        "    set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# A source check run with `cmake -P`: the test `name` runs `script` on the project's own tree,
# and `guard_name` on the guard tree `guard_dir`, where the check must name what the tree holds
# (PASS, a regular expression of its report) and nothing else (FAIL, optional).
function(zorvu_add_source_check name guard_name script guard_dir)
    cmake_parse_arguments(ARG "" "PASS;FAIL" "LABELS" ${ARGN})
    add_test(NAME ${name}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                -P ${CMAKE_SOURCE_DIR}/cmake/${script})
    add_test(NAME ${guard_name}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${guard_dir} -P ${CMAKE_SOURCE_DIR}/cmake/${script})
    set_tests_properties(${name} ${guard_name} PROPERTIES LABELS "${ARG_LABELS}")
    set_tests_properties(${guard_name} PROPERTIES PASS_REGULAR_EXPRESSION "${ARG_PASS}")
    if(ARG_FAIL)
        set_tests_properties(${guard_name} PROPERTIES FAIL_REGULAR_EXPRESSION "${ARG_FAIL}")
    endif()
endfunction()
