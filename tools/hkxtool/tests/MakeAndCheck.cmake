# Makes a physics file with the tool, then checks it with the tool.
execute_process(COMMAND ${TOOL} make ${SOURCE} ${OUT} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "make failed: ${made}")
endif()
execute_process(COMMAND ${TOOL} check ${OUT} RESULT_VARIABLE checked OUTPUT_VARIABLE summary)
if(NOT checked EQUAL 0 OR NOT summary MATCHES "ok: version 1\\.4, 1 systems, 2 bodies, 0 phantoms, 2 shapes")
  message(FATAL_ERROR "check failed: ${checked} ${summary}")
endif()
