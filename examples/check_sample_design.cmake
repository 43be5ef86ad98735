# Regenerates the sample design from the bundled card into OUT and compares it with the bundled
# one byte for byte.  cmake -DTOOL=<make_sample_card> -DDATA=<data dir> -DOUT=<scratch dir> -P ...
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${TOOL} ${OUT} ${DATA}/sample_well.dyn RESULT_VARIABLE made ERROR_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "make_sample_card failed (${made})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/sample_well.json ${DATA}/sample_well.json
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${OUT}/sample_well.json differs from ${DATA}/sample_well.json: "
                      "make_sample_card no longer writes the bundled design from the bundled card")
endif()
