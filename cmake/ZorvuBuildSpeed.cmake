# What keeps the build inside CI's time as the code grows: a compile cache that serves any
# clone of the tree, a fast linker, line-table debug information and sources compiled
# in batches. Included by the main tree and by the fuzz tree.
#
# No precompiled headers: measured here, a header of the Qt and standard headers the sources
# use (130-235 MB compiled) saved some compile time on an idle machine but cost more than it
# saved in a parallel build (every compile reads it), and the compile cache hashes the whole
# file for every compile it serves.

# zorvu_use_compile_cache(<base dir>)
# Runs every compile through ccache when it is installed. Paths under <base dir> are hashed
# relative to it and the working directory is left out, so a clone in another folder reuses
# what this one compiled. A generated header (moc's, the batches') is always newer than the
# compile that starts right after it, which must not keep the result out of the cache.
function(zorvu_use_compile_cache base_dir)
    find_program(ZORVU_CCACHE ccache)
    find_program(ZORVU_ENV env)
    if(NOT ZORVU_CCACHE OR NOT ZORVU_ENV)
        return()
    endif()
    set(launcher ${ZORVU_ENV}
        CCACHE_BASEDIR=${base_dir}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime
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

# zorvu_use_unity_build(<target>)
# Compiles the target's sources in groups of up to ten, one compile a group: the Qt and
# standard headers are read and their templates made once a group instead of once a source,
# which is most of what a source costs here. cmake/unity-groups.py reads the sources and keeps
# apart those that could not share a compile (a file-local name defined in both, or a using
# directive of one that the other does not have). A group is a source of the build folder that includes its members by
# relative paths, so it reads alike in every clone and the compile cache serves any of them
# (CMake's own unity sources name their members by absolute paths). The sources are configure
# dependencies, so a changed source is placed again at the next build.
option(ZORVU_UNITY_BUILD "Compile sources in groups" ON)
find_program(ZORVU_PYTHON python3)
set(ZORVU_UNITY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/unity-groups.py)
function(zorvu_use_unity_build target)
    if(NOT ZORVU_UNITY_BUILD OR NOT ZORVU_PYTHON)
        return()
    endif()
    # In a group a source is an included file, so its own types in an anonymous namespace
    # look like a header's to GCC; that warning is meant for real headers.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)

    # Sources with settings of their own compile alone.
    get_target_property(sources ${target} SOURCES)
    set(candidates "")
    foreach(source IN LISTS sources)
        get_source_file_property(defines ${source} COMPILE_DEFINITIONS)
        get_source_file_property(options ${source} COMPILE_OPTIONS)
        if(defines OR options OR NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        get_filename_component(path ${source} ABSOLUTE)
        list(APPEND candidates ${path})
    endforeach()
    execute_process(COMMAND ${ZORVU_PYTHON} ${ZORVU_UNITY_SCRIPT} 10 ${candidates}
        OUTPUT_VARIABLE placed OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${ZORVU_UNITY_SCRIPT} failed for ${target}")
    endif()
    string(REPLACE "\n" ";" placed "${placed}")
    set(groups "")
    foreach(line IN LISTS placed)
        string(REPLACE "\t" ";" line "${line}")
        list(GET line 0 group)
        list(GET line 1 path)
        list(APPEND groups ${group})
        list(APPEND members_${group} ${path})
    endforeach()
    list(REMOVE_DUPLICATES groups)

    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups)
    foreach(group IN LISTS groups)
        list(LENGTH members_${group} count)
        if(count LESS 2)
            continue()
        endif()
        set(content "// Made by the build: these sources compile as one.\n")
        foreach(path IN LISTS members_${group})
            file(RELATIVE_PATH relative ${folder} ${path})
            string(APPEND content "#include \"${relative}\"\n")
        endforeach()
        # Written only when it changes, so configuring again rebuilds nothing.
        set(file ${folder}/${group}.cpp)
        set(old "")
        if(EXISTS ${file})
            file(READ ${file} old)
        endif()
        if(NOT old STREQUAL content)
            file(WRITE ${file} "${content}")
        endif()
        set_source_files_properties(${members_${group}} PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${target} PRIVATE ${file})
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${candidates})
endfunction()
