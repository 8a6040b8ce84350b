# Run by CTest before the IDE tests: configures and builds the fixture project in BINARY_DIR
# with the File API query of the IDE module in place.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${BINARY_DIR})
file(WRITE ${BINARY_DIR}/.cmake/api/v1/query/client-brackenmoor/query.json
     "{\"requests\":[{\"kind\":\"codemodel\",\"version\":2}]}\n")
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${LINKER_FLAGS}"
    -DBRACKENMOOR_PLATFORM_LIBRARY=${PLATFORM_LIBRARY} -DBRACKENMOOR_COMMON_LIBRARY=${COMMON_LIBRARY} -DBRACKENMOOR_INCLUDE_DIR=${INCLUDE_DIR})
run(${CMAKE_COMMAND} --build ${BINARY_DIR})
