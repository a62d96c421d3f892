# Fails when PROGRAM does not export each of SYMBOLS as a function it defines: a library it
# loads later (the server engine's Qt driver) then calls the library's own function of that
# name in place of the program's.
#   cmake -DPROGRAM=<file> -DREADELF=<readelf> -DSYMBOLS=<name;...> -P CheckExportedSymbols.cmake
execute_process(COMMAND ${READELF} --dyn-syms --wide ${PROGRAM}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE failed ERROR_VARIABLE reason)
if(failed)
    message(FATAL_ERROR "cannot read ${PROGRAM}: ${reason}")
endif()
set(missing "")
foreach(symbol IN LISTS SYMBOLS)
    # "Num: Value Size Type Bind Vis Ndx Name": defined where Ndx is a section, not UND.
    if(NOT symbols MATCHES "FUNC +GLOBAL +DEFAULT +[0-9]+ ${symbol}(\n|$)")
        list(APPEND missing ${symbol})
    endif()
endforeach()
if(missing)
    get_filename_component(name ${PROGRAM} NAME)
    message(FATAL_ERROR "${name} does not export ${missing}")
endif()
