# The layering check on a tree with planted faults (fixture/): it must fail and report exactly
# the faults listed in fixture/expected-faults.txt, and none of the includes that are allowed.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/fixture -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with faults:\n${out}${err}")
endif()
string(REGEX MATCHALL "[^\n]*: includes [^\n]*" reported "${err}")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/fixture/expected-faults.txt expected)
if(NOT reported STREQUAL expected)
  string(REPLACE ";" "\n" reported "${reported}")
  string(REPLACE ";" "\n" expected "${expected}")
  message(FATAL_ERROR "reported:\n${reported}\nexpected:\n${expected}")
endif()
