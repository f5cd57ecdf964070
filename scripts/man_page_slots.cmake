# Writes mvcalc-cli's man page with the slot names that the built tool's usage gives, so that both
# come from the one slot table. Called with -DCLI=<mvcalc-cli> -DIN=<page.in> -DOUT=<page>.
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} --help failed: ${status}")
endif()
string(REGEX MATCH "SLOT is one of ([^\n(]*[^ \n(])" found "${usage}")
if(NOT found)
    message(FATAL_ERROR "the usage of ${CLI} names no slots")
endif()
set(MVCALC_FILE_SLOTS "${CMAKE_MATCH_1}")
configure_file(${IN} ${OUT} @ONLY)
