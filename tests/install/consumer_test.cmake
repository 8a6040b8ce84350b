# Run by CTest: install, then build and run the consumer both ways.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# find_package
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cmake-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
run(${WORK_DIR}/cmake-build/consumer)
if(NOT last_output MATCHES "consumer: 3 items")
  message(FATAL_ERROR "unexpected output of the CMake consumer: ${last_output}")
endif()

# pkg-config
find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
file(GLOB_RECURSE pc_file ${prefix}/*/brackenmoor-common.pc)
get_filename_component(pc_dir "${pc_file}" DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(${PKG_CONFIG} --cflags --libs brackenmoor-common)
string(STRIP "${last_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run(${CXX_COMPILER} ${extra} ${CONSUMER_DIR}/main.cpp ${flags} -o ${WORK_DIR}/pc-consumer)
run(${WORK_DIR}/pc-consumer)
if(NOT last_output MATCHES "consumer: 3 items")
  message(FATAL_ERROR "unexpected output of the pkg-config consumer: ${last_output}")
endif()

# The Qt module, where it was built: the component Qt, then pkg-config brackenmoor-qt.
if(WITH_QT)
  run(${CMAKE_COMMAND} -S ${CONSUMER_DIR}_qt -B ${WORK_DIR}/qt-build -G ${GENERATOR}
      -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
      "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/qt-build)
  run(${WORK_DIR}/qt-build/consumer_qt)
  if(NOT last_output MATCHES "consumer_qt: 2 rows, b")
    message(FATAL_ERROR "unexpected output of the CMake Qt consumer: ${last_output}")
  endif()
  run(${PKG_CONFIG} --cflags --libs brackenmoor-qt)
  string(STRIP "${last_output}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX_COMPILER} ${extra} ${CONSUMER_DIR}_qt/main.cpp ${flags} -o ${WORK_DIR}/pc-consumer-qt)
  run(${WORK_DIR}/pc-consumer-qt)
  if(NOT last_output MATCHES "consumer_qt: 2 rows, b")
    message(FATAL_ERROR "unexpected output of the pkg-config Qt consumer: ${last_output}")
  endif()
endif()
