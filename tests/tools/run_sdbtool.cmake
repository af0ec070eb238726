# Runs sdbtool once, checks its exit code, up to three patterns its combined output must match,
# and that the store file is byte for byte what it was.
#   -DTOOL=<sdbtool> -DCOMMAND=<list|compile|export> -DFILE=<path> -DEXIT=<code>
#   [-DMATCH1=<regex>] [-DMATCH2=<regex>] [-DMATCH3=<regex>]
# FILE may carry further arguments after '|' separators; the first part is the store.
string(REPLACE "|" ";" args "${FILE}")
list(GET args 0 store)
set(before "")
if(EXISTS "${store}" AND NOT IS_DIRECTORY "${store}")
  file(SHA256 "${store}" before)
endif()
execute_process(COMMAND ${TOOL} ${COMMAND} ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "sdbtool ${COMMAND} ${FILE}: exit ${rc}, expected ${EXIT}\n${all}")
endif()
foreach(m MATCH1 MATCH2 MATCH3)
  if(DEFINED ${m} AND NOT all MATCHES "${${m}}")
    message(FATAL_ERROR "sdbtool ${COMMAND} ${FILE}: output does not match '${${m}}'\n${all}")
  endif()
endforeach()
if(NOT before STREQUAL "")
  file(SHA256 "${store}" after)
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "sdbtool ${COMMAND} ${FILE}: the store was changed")
  endif()
endif()
