# Compiles a one-line source including HEADER with the include directories
# INCLUDES ('|'-separated) and checks the outcome EXPECT: "reached" (it
# compiles) or "refused" (the header is not found, and nothing else failed).
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags "")
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
file(WRITE ${PROBE} "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${flags} ${PROBE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "reached")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should be reachable:\n${output}")
  endif()
else()
  string(REGEX MATCH "${HEADER}'?:? ?(No such file|file not found)" missing "${output}")
  if(result EQUAL 0 OR NOT missing)
    message(FATAL_ERROR "${HEADER} should not be found:\nexit ${result}\n${output}")
  endif()
endif()
message(STATUS "${HEADER}: ${EXPECT}")
