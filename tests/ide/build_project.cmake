# Run by CTest before the IDE tests: configures and builds the fixture project in BINARY_DIR
# with the File API query of the IDE module in place; configures it with Ninja Multi-Config in
# MULTI_DIR, built in Release only; and configures it in FRESH_DIR without a query, built never.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
endfunction()

function(write_query tree)
  file(WRITE ${tree}/.cmake/api/v1/query/client-brackenmoor/query.json
       "{\"requests\":[{\"kind\":\"codemodel\",\"version\":2}]}\n")
endfunction()

set(options -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}"
    "-DCMAKE_MODULE_LINKER_FLAGS=${LINKER_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}"
    -DBRACKENMOOR_PLATFORM_LIBRARY=${PLATFORM_LIBRARY} -DBRACKENMOOR_COMMON_LIBRARY=${COMMON_LIBRARY} -DBRACKENMOOR_INCLUDE_DIR=${INCLUDE_DIR})

file(REMOVE_RECURSE ${BINARY_DIR} ${MULTI_DIR} ${FRESH_DIR})
write_query(${BINARY_DIR})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Debug ${options})
run(${CMAKE_COMMAND} --build ${BINARY_DIR})

write_query(${MULTI_DIR})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${MULTI_DIR} -G "Ninja Multi-Config" ${options})
run(${CMAKE_COMMAND} --build ${MULTI_DIR} --config Release)

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${FRESH_DIR} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=Debug ${options})
