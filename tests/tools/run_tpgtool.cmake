# Runs tpgtool once and checks its exit code and, optionally, up to three patterns that its
# combined output must match.
#   -DTOOL=<tpgtool> -DCOMMAND=<dump|roundtrip|render> -DFILE=<path> -DEXIT=<code>
#   [-DMATCH1=<regex>] [-DMATCH2=<regex>] [-DMATCH3=<regex>]
# FILE may carry further arguments after '|' separators.
string(REPLACE "|" ";" args "${FILE}")
execute_process(COMMAND ${TOOL} ${COMMAND} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "tpgtool ${COMMAND} ${FILE}: exit ${rc}, expected ${EXIT}\n${all}")
endif()
foreach(m MATCH1 MATCH2 MATCH3)
  if(DEFINED ${m} AND NOT all MATCHES "${${m}}")
    message(FATAL_ERROR "tpgtool ${COMMAND} ${FILE}: output does not match '${${m}}'\n${all}")
  endif()
endforeach()
