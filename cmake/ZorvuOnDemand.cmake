# Libraries the program loads at their first call instead of linking them (see
# core/engine/ondemandlibrary.h): the sources that call them compile with the library's headers
# only and name it by its SONAME, read here from the library the build would have linked, so a
# newer package's library is loaded by the name it has.
#
# zorvu_on_demand_library(<target> <definition> <library file>) gives <target>'s sources
# <definition> as the quoted SONAME of <library file>.
function(zorvu_on_demand_library target definition file)
    execute_process(COMMAND ${CMAKE_READELF} -d ${file}
        OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed ERROR_QUIET)
    string(REGEX MATCH "Library soname: \\[([^]]+)\\]" found "${dynamic}")
    if(failed OR NOT CMAKE_MATCH_1)
        message(FATAL_ERROR "zorvu_on_demand_library: no SONAME read from ${file}")
    endif()
    target_compile_definitions(${target} PRIVATE ${definition}="${CMAKE_MATCH_1}")
    # For the tests that stand a library of the same name but without its functions beside a
    # program.
    set_property(GLOBAL PROPERTY ${definition} "${CMAKE_MATCH_1}")
endfunction()

# The file of the library <name> among a pkg-config module's <link libraries>.
function(zorvu_library_among var name)
    foreach(file IN LISTS ARGN)
        get_filename_component(base ${file} NAME)
        if(base MATCHES "^lib${name}\\.so")
            set(${var} ${file} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "zorvu_library_among: lib${name} not among ${ARGN}")
endfunction()
