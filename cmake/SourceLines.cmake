# Reads a source file as a CMake list of its lines, for the source checks run with `cmake -P`.
# The list's own separators and brackets are masked first (";" as <sc>, "[" as <lb>, "]" as
# <rb>), so that every list item is exactly one line and line numbers count from 1.
function(zorvu_read_source_lines file out)
    file(READ "${file}" content)
    string(REPLACE ";" "<sc>" content "${content}")
    string(REPLACE "[" "<lb>" content "${content}")
    string(REPLACE "]" "<rb>" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Lists in `out` every line of code in `file` that matches `regex`, as "<line>:<m1>:<m2>" (the
# line number and the regex's first two groups). Comments are left out, and with `skip_includes`
# true the include lines too, so a word named in a comment or a header name never counts.
function(zorvu_match_code_lines file regex skip_includes out)
    zorvu_read_source_lines("${file}" lines)
    set(found "")
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(REGEX REPLACE "//.*" "" code "${line}")
        if(skip_includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include.*" "" code "${code}")
        endif()
        if(code MATCHES "${regex}")
            list(APPEND found "${number}:${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Lists, as "<file>:<line>: <what>" in `out`, every line of code in a source under
# `source_dir`/src that uses one of the words of `words` (a regex alternation such as
# "QScreen|primaryScreen"), leaving out the files of the list named by `allowed_list` (paths from
# `source_dir`), comments and includes.
function(zorvu_find_code_uses source_dir allowed_list words what out)
    file(GLOB_RECURSE sources "${source_dir}/src/*.h" "${source_dir}/src/*.cpp")
    if(NOT sources)
        message(FATAL_ERROR "no sources under ${source_dir}/src")
    endif()
    set(found "")
    foreach(f IN LISTS sources)
        file(RELATIVE_PATH rel "${source_dir}" "${f}")
        if(rel IN_LIST ${allowed_list})
            continue()
        endif()
        file(STRINGS "${f}" hits REGEX "${words}")
        if(NOT hits)
            continue()
        endif()
        zorvu_match_code_lines("${f}" "(^|[^A-Za-z0-9_])(${words})([^A-Za-z0-9_]|$)" TRUE matches)
        foreach(m IN LISTS matches)
            string(REGEX MATCH "^[0-9]+" number "${m}")
            list(APPEND found "${rel}:${number}: ${what}")
        endforeach()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()
