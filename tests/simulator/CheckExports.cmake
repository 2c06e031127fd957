# Fails unless LIBRARY's dynamic symbol table defines exactly the functions
# listed in FUNCTIONS (TorvFunctions.h).
#   cmake -DNM=nm -DLIBRARY=libTORV.so -DFUNCTIONS=TorvFunctions.h -P CheckExports.cmake
file(READ ${FUNCTIONS} functions_text)
string(REGEX MATCHALL "X\\(TORV[A-Za-z0-9]+\\)" entries "${functions_text}")
set(expected "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "X\\((TORV[A-Za-z0-9]+)\\)" "\\1" name "${entry}")
    list(APPEND expected ${name})
endforeach()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE symbols_text RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols_text}")
set(exported "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE ".* ([^ ]+)$" "\\1" name "${line}")
    list(APPEND exported ${name})
endforeach()

list(LENGTH expected expected_count)
if(NOT expected_count EQUAL 38)
    message(FATAL_ERROR "expected 38 functions in ${FUNCTIONS}, found ${expected_count}")
endif()
list(SORT expected)
list(SORT exported)
if(NOT expected STREQUAL exported)
    message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()
