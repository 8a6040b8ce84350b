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
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --strip)

# The installed tree holds the library and nothing of its tests or examples.
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
list(JOIN installed "\n  " listing)
message("installed files:\n  ${listing}")
set(allowed
    "^include/brackenmoor/(platform|common|qt|ide)(/[a-z_]+)*/[a-z_]+\\.h$"
    "^include/brackenmoor/(platform|common)\\.h$"
    "^${LIBDIR}/libbrackenmoor-[a-z]+\\.so(\\.[0-9]+)*$"
    "^${LIBDIR}/cmake/BrackenmoorCommon/[A-Za-z-]+\\.cmake$"
    "^${LIBDIR}/pkgconfig/brackenmoor-[a-z]+\\.pc$"
    "^share/locale/[A-Za-z_@.]+/LC_MESSAGES/brackenmoor-[a-z]+\\.mo$"
    "^share/doc/BrackenmoorCommon/LICENSE$"
    "^bin/brackenmoor-[a-z]+$")
foreach(file IN LISTS installed)
  set(known FALSE)
  foreach(pattern IN LISTS allowed)
    if(file MATCHES "${pattern}")
      set(known TRUE)
    endif()
  endforeach()
  if(NOT known)
    message(FATAL_ERROR "installed a file that is not the library's: ${file}")
  endif()
endforeach()
# --strip leaves no debug information in the installed modules.
find_program(READELF readelf)
if(READELF)
  file(GLOB libraries ${prefix}/${LIBDIR}/libbrackenmoor-*.so.*.*.*)
  foreach(library IN LISTS libraries)
    run(${READELF} -S ${library})
    if(last_output MATCHES "\\.debug_info")
      message(FATAL_ERROR "${library} still holds debug information after --strip")
    endif()
  endforeach()
endif()

# The installed tool finds the installed modules.
run(${prefix}/bin/brackenmoor-references --help)
if(NOT last_output MATCHES "^usage: brackenmoor-references")
  message(FATAL_ERROR "unexpected output of the installed brackenmoor-references: ${last_output}")
endif()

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
# The flags name no language standard and no run path: the consumer chooses both, as the
# README shows.
run(${PKG_CONFIG} --cflags --libs brackenmoor-common)
string(STRIP "${last_output}" flags)
if(flags MATCHES "-std=|rpath")
  message(FATAL_ERROR "pkg-config gives flags that are the consumer's to choose: ${flags}")
endif()
if(NOT flags MATCHES "-lbrackenmoor-common" OR NOT flags MATCHES "-lbrackenmoor-platform")
  message(FATAL_ERROR "pkg-config does not link both modules: ${flags}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
run(${CXX_COMPILER} -std=c++20 ${extra} ${CONSUMER_DIR}/main.cpp ${flags}
    -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/pc-consumer)
run(${WORK_DIR}/pc-consumer)
if(NOT last_output MATCHES "consumer: 3 items")
  message(FATAL_ERROR "unexpected output of the pkg-config consumer: ${last_output}")
endif()

# The other modules' pkg-config files, likewise without the consumer's flags.
foreach(module platform ide)
  run(${PKG_CONFIG} --cflags --libs brackenmoor-${module})
  if(last_output MATCHES "-std=|rpath" OR NOT last_output MATCHES "-lbrackenmoor-${module}")
    message(FATAL_ERROR "unexpected pkg-config flags of brackenmoor-${module}: ${last_output}")
  endif()
endforeach()

# Below C++20 the headers say so at once.
execute_process(COMMAND ${CXX_COMPILER} -std=c++17 -fsyntax-only -I${prefix}/include
                        -x c++ ${CONSUMER_DIR}/main.cpp
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0 OR NOT err MATCHES "needs C\\+\\+20")
  message(FATAL_ERROR "compiling below C++20 did not stop with the library's message:\n${err}")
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
  if(flags MATCHES "-std=|rpath")
    message(FATAL_ERROR "pkg-config gives flags that are the consumer's to choose: ${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX_COMPILER} -std=c++20 ${extra} ${CONSUMER_DIR}_qt/main.cpp ${flags}
      -Wl,-rpath,${prefix}/${LIBDIR} -o ${WORK_DIR}/pc-consumer-qt)
  run(${WORK_DIR}/pc-consumer-qt)
  if(NOT last_output MATCHES "consumer_qt: 2 rows, b")
    message(FATAL_ERROR "unexpected output of the pkg-config Qt consumer: ${last_output}")
  endif()
endif()
