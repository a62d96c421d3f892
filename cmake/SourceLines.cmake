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
