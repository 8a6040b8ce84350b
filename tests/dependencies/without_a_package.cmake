# Takes nlohmann-json3-dev out of a copy of the README's first install line: the check must fail
# and name it with what needs it.
file(READ ${ROOT}/README.md readme)
string(REGEX REPLACE "(\napt-get install [^\n]*) nlohmann-json3-dev" "\\1" copy "${readme}")
if(copy STREQUAL readme)
  message(FATAL_ERROR "the README's first install line holds no nlohmann-json3-dev to take out")
endif()
file(WRITE ${WORK_DIR}/README-without-a-package.md "${copy}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DREADME=${WORK_DIR}/README-without-a-package.md
          -P ${CMAKE_CURRENT_LIST_DIR}/check_dependencies.cmake
  RESULT_VARIABLE result ERROR_VARIABLE err)
message("${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a README without nlohmann-json3-dev")
endif()
if(NOT err MATCHES "lack nlohmann-json3-dev, which is needed by find_package\\(nlohmann_json\\) in src/CMakeLists.txt")
  message(FATAL_ERROR "the check failed without naming nlohmann-json3-dev and what needs it")
endif()
