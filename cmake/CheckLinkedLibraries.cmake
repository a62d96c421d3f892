# Fails when PROGRAM names among the libraries it needs at start (its DT_NEEDED entries) one
# that the program loads at its first call instead (ON_DEMAND: name prefixes such as "libpq.so"):
# linking one again by mistake brings its load back into every start-up.
#   cmake -DPROGRAM=<file> -DREADELF=<readelf> -DON_DEMAND=<prefix;...> -P CheckLinkedLibraries.cmake
execute_process(COMMAND ${READELF} -d ${PROGRAM}
    OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed ERROR_VARIABLE reason)
if(failed)
    message(FATAL_ERROR "cannot read ${PROGRAM}: ${reason}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^[]*\\[[^]]+\\]" entries "${dynamic}")
if(NOT entries)
    message(FATAL_ERROR "${PROGRAM} names no library it needs: not a program read right")
endif()
set(found "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".*\\[([^]]+)\\]" "\\1" library "${entry}")
    foreach(prefix IN LISTS ON_DEMAND)
        string(FIND "${library}" "${prefix}" at)
        if(at EQUAL 0)
            list(APPEND found ${library})
        endif()
    endforeach()
endforeach()
if(found)
    get_filename_component(name ${PROGRAM} NAME)
    message(FATAL_ERROR "${name} is linked to ${found}, which it loads at the first call")
endif()
