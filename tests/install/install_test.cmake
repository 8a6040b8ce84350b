# Run by CTest, one CASE at a time (see CMakeLists.txt): "tree" installs the built tree into
# WORK_DIR/prefix and checks it; the others use that prefix (or the source tree) as a project
# outside this one would.
cmake_minimum_required(VERSION 3.25)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
  set(last_error "${err}" PARENT_SCOPE)
endfunction()
# expect_output(<text> <regular expression> <what>)
function(expect_output text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "unexpected output of ${what}: ${text}")
  endif()
endfunction()

string(REPLACE "," ";" PROGRAMS "${PROGRAMS}")
set(prefix ${WORK_DIR}/prefix)
set(compile -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}")
set(work ${WORK_DIR}/${NAME})
file(REMOVE_RECURSE ${work})

if(CASE STREQUAL "tree")
  file(REMOVE_RECURSE ${prefix})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --strip)

  # The installed tree holds the library and its tool, nothing of the tests or examples.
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
      "^bin/brackenmoor-references$")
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
  set(modules platform common ide)
  if(WITH_QT)
    list(APPEND modules qt)
  endif()
  foreach(module IN LISTS modules)
    if(NOT "${LIBDIR}/pkgconfig/brackenmoor-${module}.pc" IN_LIST installed)
      message(FATAL_ERROR "the install holds no pkg-config file brackenmoor-${module}.pc")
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
  expect_output("${last_output}" "^usage: brackenmoor-references" "the installed tool")
  # Below C++20 the headers say so at once.
  execute_process(COMMAND ${CXX_COMPILER} -std=c++17 -fsyntax-only -I${prefix}/include
                          -x c++ ${CONSUMER_DIR}/main.cpp
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(result EQUAL 0 OR NOT err MATCHES "needs C\\+\\+20")
    message(FATAL_ERROR "compiling below C++20 did not stop with the library's message:\n${err}")
  endif()

elseif(CASE STREQUAL "find-package")
  # COMPONENTS asked, and the programs expected: one per component brought.
  run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work} ${compile} -DCMAKE_PREFIX_PATH=${prefix}
      "-DCOMPONENTS=${COMPONENTS}")
  run(${CMAKE_COMMAND} --build ${work})
  foreach(program platform_consumer consumer ide_consumer qt_consumer)
    if(program IN_LIST PROGRAMS)
      run(${work}/${program})
      expect_output("${last_output}" "^${program}: " ${program})
    elseif(EXISTS ${work}/${program})
      message(FATAL_ERROR "COMPONENTS ${COMPONENTS} brought a component they do not need: "
                          "${program} was built")
    endif()
  endforeach()

elseif(CASE STREQUAL "package-cases")
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/package -B ${work} ${compile}
      -DCMAKE_PREFIX_PATH=${prefix} "-DQT_VERSION=${QT_VERSION}")
  message("${last_output}")
  # As find_package shows it when the component is required.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work}/required ${compile}
                          -DCMAKE_PREFIX_PATH=${prefix} -DCOMPONENTS=Qt
                          -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${err}")
  if(result EQUAL 0 OR NOT err MATCHES "Reason given by package:[ \n]+the component Qt")
    message(FATAL_ERROR "a configure that requires the component Qt without Qt did not stop "
                        "saying why")
  endif()

elseif(CASE STREQUAL "application")
  # Installed to a prefix of its own, the program finds the package's libraries by its run path.
  run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${work}/build ${compile} -DCMAKE_PREFIX_PATH=${prefix}
      -DCOMPONENTS=Common)
  run(${CMAKE_COMMAND} --build ${work}/build)
  run(${CMAKE_COMMAND} --install ${work}/build --prefix ${work}/app)
  run(${work}/app/bin/consumer)
  expect_output("${last_output}" "consumer: 3 items" "the installed consumer")
  find_program(READELF readelf REQUIRED)
  run(${READELF} -d ${work}/app/bin/consumer)
  if(NOT last_output MATCHES "(RUNPATH|RPATH)[^\n]*\\[${prefix}/${LIBDIR}\\]")
    message(FATAL_ERROR "the installed consumer's run path is not the package's library "
                        "folder ${prefix}/${LIBDIR}:\n${last_output}")
  endif()

elseif(CASE STREQUAL "pkg-config")
  find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  # Clean paths into the prefix, and no flags that are the consumer's to choose (the language
  # standard, a run path): the README's command chooses them.
  set(modules platform common ide)
  if(WITH_QT)
    list(APPEND modules qt)
  endif()
  foreach(module IN LISTS modules)
    run(${PKG_CONFIG} --cflags --libs brackenmoor-${module})
    string(STRIP "${last_output}" flags)
    message("pkg-config --cflags --libs brackenmoor-${module}: ${flags}")
    if(flags MATCHES "-std=|rpath|/\\.\\./|/\\./")
      message(FATAL_ERROR "unexpected pkg-config flags of brackenmoor-${module}: ${flags}")
    endif()
    if(NOT flags MATCHES "(^| )-I${prefix}/include( |$)" OR
       NOT flags MATCHES "(^| )-L${prefix}/${LIBDIR}( |$)" OR
       NOT flags MATCHES "-lbrackenmoor-${module}( |$)")
      message(FATAL_ERROR "pkg-config does not name the prefix's folders and module: ${flags}")
    endif()
  endforeach()
  separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS} ${LINKER_FLAGS}")
  set(pairs "common|main.cpp|consumer")
  if(WITH_QT)
    list(APPEND pairs "qt|qt.cpp|qt_consumer")
  endif()
  foreach(pair IN LISTS pairs)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 module)
    list(GET pair 1 source)
    list(GET pair 2 program)
    run(${PKG_CONFIG} --cflags --libs brackenmoor-${module})
    separate_arguments(flags UNIX_COMMAND "${last_output}")
    run(${CXX_COMPILER} -std=c++20 ${extra} ${CONSUMER_DIR}/${source} ${flags}
        -Wl,-rpath,${prefix}/${LIBDIR} -o ${work}-${program})
    run(${work}-${program})
    expect_output("${last_output}" "^${program}: " "the pkg-config ${program}")
  endforeach()
  # A copy of the prefix elsewhere: pkg-config --define-prefix finds it from the files' place.
  if(LIBDIR STREQUAL "lib")
    file(COPY ${prefix}/ DESTINATION ${work}/moved)
    set(ENV{PKG_CONFIG_PATH} ${work}/moved/lib/pkgconfig)
    run(${PKG_CONFIG} --define-prefix --cflags --libs brackenmoor-common)
    expect_output("${last_output}" "^-I${work}/moved/include -L${work}/moved/lib "
                  "pkg-config --define-prefix in a moved prefix")
  endif()

elseif(CASE STREQUAL "subproject")
  # The library built from its source inside another project: its tests and examples stay off.
  run(${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/subproject -B ${work} ${compile}
      "-DCMAKE_SHARED_LINKER_FLAGS=${SHARED_LINKER_FLAGS}" -DHOW=${HOW}
      -DBRACKENMOOR_SOURCE_DIR=${SOURCE_DIR} -DBRACKENMOOR_BUILD_QT=OFF)
  foreach(folder tests examples)
    file(GLOB configured ${work}/brackenmoor/${folder} ${work}/_deps/*-build/${folder})
    if(configured)
      message(FATAL_ERROR "${HOW} configured the library's ${folder}: ${configured}")
    endif()
  endforeach()
  run(${CMAKE_COMMAND} --build ${work} --target consumer --parallel 4)
  run(${work}/consumer)
  expect_output("${last_output}" "consumer: 3 items" "the ${HOW} consumer")

else()
  message(FATAL_ERROR "unknown CASE ${CASE}")
endif()
