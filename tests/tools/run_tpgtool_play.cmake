# Runs tpgtool play once, then dumps the document it wrote, and checks the exit code and up to
# six patterns that the combined output of both must match.
#   -DTOOL=<tpgtool> -DDOC=<document or -> -DSCRIPT=<script> -DOUT=<out.tpg> -DEXIT=<code>
#   [-DMATCH1=<regex>] ... [-DMATCH6=<regex>]
file(REMOVE "${OUT}")
execute_process(COMMAND ${TOOL} play ${DOC} ${SCRIPT} ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT rc STREQUAL "${EXIT}")
  message(FATAL_ERROR "tpgtool play ${SCRIPT}: exit ${rc}, expected ${EXIT}\n${all}")
endif()
if(rc STREQUAL "0")
  execute_process(COMMAND ${TOOL} dump ${OUT} RESULT_VARIABLE drc OUTPUT_VARIABLE dout ERROR_VARIABLE derr)
  if(NOT drc STREQUAL "0")
    message(FATAL_ERROR "tpgtool dump ${OUT}: exit ${drc}\n${dout}${derr}")
  endif()
  set(all "${all}${dout}")
elseif(EXISTS "${OUT}")
  message(FATAL_ERROR "tpgtool play ${SCRIPT} failed but wrote ${OUT}")
endif()
foreach(m MATCH1 MATCH2 MATCH3 MATCH4 MATCH5 MATCH6)
  if(DEFINED ${m} AND NOT all MATCHES "${${m}}")
    message(FATAL_ERROR "tpgtool play ${SCRIPT}: output does not match '${${m}}'\n${all}")
  endif()
endforeach()
