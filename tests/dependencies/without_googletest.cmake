# Configures the tree as a machine without GoogleTest would, once with the tests on (the
# configure must stop with one line that names the packages and the option) and once with them
# off (it must go through).
set(build ${WORK_DIR}/without-googletest)
file(REMOVE_RECURSE ${build})
set(configure ${CMAKE_COMMAND} -S ${ROOT} -B ${build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DBRACKENMOOR_BUILD_QT=OFF -DBRACKENMOOR_BUILD_EXAMPLES=OFF)
execute_process(COMMAND ${configure} RESULT_VARIABLE result OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "the configure went through without GoogleTest:\n${out}")
endif()
string(REGEX MATCH "CMake Error at [^\n]*\n +([^\n]*)" stop "${err}")
set(line "${CMAKE_MATCH_1}")
message("the configure stopped with: ${line}")
if(NOT line MATCHES "libgtest-dev libgmock-dev" OR NOT line MATCHES "-DBRACKENMOOR_BUILD_TESTS=OFF")
  message(FATAL_ERROR "the configure stopped without one line naming libgtest-dev, "
                      "libgmock-dev and -DBRACKENMOOR_BUILD_TESTS=OFF:\n${err}")
endif()
file(REMOVE_RECURSE ${build})
execute_process(COMMAND ${configure} -DBRACKENMOOR_BUILD_TESTS=OFF RESULT_VARIABLE result
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configure with -DBRACKENMOOR_BUILD_TESTS=OFF failed:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE ${build})
