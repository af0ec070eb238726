# Runs one of our tools once, checks its exit code, up to three patterns its combined output
# must match, and that the file it was given is byte for byte what it was: dumping, rendering
# or listing never writes to its input.
#   -DTOOL=<tpgtool|sdbtool> -DCOMMAND=<command> -DFILE=<path> -DEXIT=<code>
#   [-DMATCH1=<regex>] [-DMATCH2=<regex>] [-DMATCH3=<regex>]
# FILE may carry further arguments after '|' separators; the first part is the input.
string(REPLACE "|" ";" args "${FILE}")
list(GET args 0 input)
set(before "")
if(EXISTS "${input}" AND NOT IS_DIRECTORY "${input}")
  file(SHA256 "${input}" before)
endif()
execute_process(COMMAND ${TOOL} ${COMMAND} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "${TOOL} ${COMMAND} ${FILE}: exit ${rc}, expected ${EXIT}\n${all}")
endif()
foreach(m MATCH1 MATCH2 MATCH3)
  if(DEFINED ${m} AND NOT all MATCHES "${${m}}")
    message(FATAL_ERROR "${TOOL} ${COMMAND} ${FILE}: output does not match '${${m}}'\n${all}")
  endif()
endforeach()
if(NOT before STREQUAL "")
  file(SHA256 "${input}" after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${TOOL} ${COMMAND} ${FILE}: the input was changed")
  endif()
endif()
