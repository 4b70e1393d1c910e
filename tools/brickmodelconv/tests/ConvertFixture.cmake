# Converts a copy of the fixture model in the resource folder and checks that both files are there, the
# render model a glTF binary and the physics model a physics file; a missing model fails with its text.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${MODEL} DESTINATION ${OUT})
get_filename_component(_name ${MODEL} NAME_WE)
execute_process(COMMAND ${TOOL} ${OUT}/${_name}.QBXML WORKING_DIRECTORY ${RES} RESULT_VARIABLE _result
                OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "brickmodelconv failed (${_result}): ${_out}${_err}")
endif()
foreach(_file ${_name}.glb ${_name}.hkx)
  if(NOT EXISTS ${OUT}/${_file})
    message(FATAL_ERROR "${_file} was not written")
  endif()
endforeach()
file(READ ${OUT}/${_name}.glb _glb LIMIT 4 HEX)
file(READ ${OUT}/${_name}.hkx _hkx LIMIT 6 HEX)
# "glTF" and "KYNHKX"
if(NOT _glb STREQUAL "676c5446" OR NOT _hkx STREQUAL "4b594e484b58")
  message(FATAL_ERROR "unexpected files: '${_glb}' '${_hkx}'")
endif()
execute_process(COMMAND ${TOOL} ${OUT}/Missing WORKING_DIRECTORY ${RES} RESULT_VARIABLE _result
                ERROR_VARIABLE _err)
if(_result EQUAL 0 OR NOT _err MATCHES "Failed to load QBXML")
  message(FATAL_ERROR "a missing model was not refused: ${_result} ${_err}")
endif()
