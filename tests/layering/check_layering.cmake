# Checks the platform layer's rooms: a file of a room includes only the headers of its own room
# and of the rooms before it in ROOMS, no other room's detail/, and nothing of the modules built
# on the platform. Every platform header and source lies in a room. Given the rooms' objects, it
# also reads their symbols: a room needs nothing that only a room after it defines, and defines
# no member of a class of a room before it, except where the list of completions below says why.
#   cmake -DROOT=<source tree> -DROOMS=core|collections|...
#         [-DOBJECTS=<file naming the objects, one a line> -DNM=<nm>] -P check_layering.cmake
# Prints each violation and fails when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT ROOMS)
  message(FATAL_ERROR "usage: cmake -DROOT=<dir> -DROOMS=<room>|<room>... -P check_layering.cmake")
endif()
string(REPLACE "|" ";" ROOMS "${ROOMS}")
set(violations 0)
macro(violation text)
  message("${text}")
  math(EXPR violations "${violations} + 1")
endmacro()

foreach(tree include/brackenmoor/platform src/platform)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${ROOT}/${tree} ${ROOT}/${tree}/*)
  foreach(entry IN LISTS entries)
    if(IS_DIRECTORY ${ROOT}/${tree}/${entry})
      if(NOT entry IN_LIST ROOMS)
        violation("${tree}/${entry}: a folder that is not one of the rooms")
      endif()
    elseif(entry MATCHES "\\.(h|cpp)$")
      violation("${tree}/${entry}: a file outside the rooms")
    endif()
  endforeach()
endforeach()

set(rank 0)
foreach(room IN LISTS ROOMS)
  set(rank_${room} ${rank})
  math(EXPR rank "${rank} + 1")
endforeach()

foreach(room IN LISTS ROOMS)
  file(GLOB_RECURSE files RELATIVE ${ROOT}
       ${ROOT}/include/brackenmoor/platform/${room}/*.h ${ROOT}/src/platform/${room}/*.h
       ${ROOT}/src/platform/${room}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
      if(path MATCHES "^brackenmoor/platform/([^/]+)/(.*)$")
        set(target ${CMAKE_MATCH_1})
        set(rest ${CMAKE_MATCH_2})
        if(NOT DEFINED rank_${target})
          violation("${file}: includes ${path}, which is in no room")
        elseif(rank_${target} GREATER rank_${room})
          violation("${file}: room ${room} includes ${path} of room ${target}, which lies above it")
        elseif(NOT target STREQUAL room AND rest MATCHES "^detail/")
          violation("${file}: room ${room} includes ${path}, the detail/ of room ${target}")
        endif()
      elseif(path MATCHES "^platform/([^/]+)/(.*)$")
        # A room's own headers under src/platform/<room>/: those outside detail/ are what it
        # offers the rooms above it inside the module.
        set(target ${CMAKE_MATCH_1})
        set(rest ${CMAKE_MATCH_2})
        if(NOT target STREQUAL room AND rest MATCHES "^detail/")
          violation("${file}: room ${room} includes ${path}, the detail/ of room ${target}")
        elseif(NOT DEFINED rank_${target})
          violation("${file}: includes ${path}, which is in no room")
        elseif(rank_${target} GREATER rank_${room})
          violation("${file}: room ${room} includes ${path} of room ${target}, which lies above it")
        endif()
      elseif(path MATCHES "^brackenmoor/")
        violation("${file}: the platform includes ${path}, which is not the platform's")
      endif()
    endforeach()
  endforeach()
endforeach()

# Symbols. With OBJECTS (a file naming the rooms' object files, one a line; an object's room is
# the folder after "platform/" in its path, as the build mirrors src/platform) and NM, the check
# also reads what each room's objects define and need: a room needs no symbol that only a room
# above it defines, and a room above defines no member of a class of a room below it (out of
# line, as a strong symbol: inline and template members are made wherever they are used).
# Exceptions, each a room above and a regular expression for the demangled symbols that cross:
# the few places where the platform's design has a class of a lower room completed by a higher
# one. Nothing else may cross.
set(completions
    # Type answers its properties as PropertyInfo objects, which are reflection's: the members
    # of Type that list them, and the making of a PropertyInfo when a type is registered, are
    # defined beside PropertyInfo.
    "reflection:^brackenmoor::platform::Type::GetProperties\\("
    "reflection:^brackenmoor::platform::detail::MakePropertyInfo\\("
    # A boxed number is IFormattable: its format-aware ToString and its Parse are the number
    # formatting's, so the base class that gives Boxed<number> these members is defined there.
    "formatting:^(vtable for |typeinfo for |)brackenmoor::platform::detail::FormattableNumber<")

if(OBJECTS)
  if(NOT NM)
    message(FATAL_ERROR "OBJECTS needs NM, the toolchain's nm")
  endif()
  file(STRINGS ${OBJECTS} objects)
  # The classes that each room's headers define, as a mangled name begins them: the
  # namespaces inside brackenmoor::platform and the class, each as its length and its name
  # ("4Type", "6detail17FormattableNumber").
  foreach(room IN LISTS ROOMS)
    set(classes_${room} "")
    file(GLOB_RECURSE headers ${ROOT}/include/brackenmoor/platform/${room}/*.h
         ${ROOT}/src/platform/${room}/*.h)
    foreach(header IN LISTS headers)
      # The lines that open and close namespaces (a namespace of one line, which holds a
      # declaration only, dropped whole: it closes without a comment) and that begin classes;
      # semicolons read as "@".
      file(READ ${header} text)
      string(REPLACE ";" "@" text "\n${text}")
      string(REGEX REPLACE "\nnamespace [A-Za-z_:]* {\n[^\n]*\n}\n" "\n" text "${text}")
      string(REGEX MATCHALL "\n(namespace [A-Za-z_:]* {|}  // namespace|(class|struct) [^\n]*)"
             lines "${text}")
      set(scopes "")  # one entry per open namespace line: its names, joined by "/"
      foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line MATCHES "^namespace ([A-Za-z_:]*) *{")
          string(REPLACE "::" "/" names "${CMAKE_MATCH_1}")
          list(APPEND scopes "${names}")
        elseif(line MATCHES "^}  // namespace")
          list(POP_BACK scopes)
        # A definition, not a declaration such as "class Type;".
        elseif(line MATCHES "^(class|struct) +(BRACKENMOOR_[A-Z]+_API +)?([A-Za-z_][A-Za-z0-9_]*)([^@]*)$")
          list(JOIN scopes "/" path)
          string(REPLACE "/" ";" path "${path}/${CMAKE_MATCH_3}")
          set(prefix "")
          foreach(name IN LISTS path)
            string(LENGTH "${name}" length)
            string(APPEND prefix "${length}${name}")
          endforeach()
          if(prefix MATCHES "^11brackenmoor8platform(.+)$")
            list(APPEND classes_${room} "${CMAKE_MATCH_1}")
          endif()
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES classes_${room})
  endforeach()

  foreach(object IN LISTS objects)
    set(room "")
    string(REGEX REPLACE "^.*\\.dir/" "" inside "${object}")
    if(inside MATCHES "(^|/)platform/([^/]+)/")
      set(room ${CMAKE_MATCH_2})
    endif()
    if(NOT room OR NOT DEFINED rank_${room})
      violation("${object}: an object outside the rooms")
      continue()
    endif()
    execute_process(COMMAND ${NM} -P -p ${object} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${NM} could not read ${object}")
    endif()
    string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
    foreach(line IN LISTS symbols)
      if(NOT line MATCHES "^([^ ]+) ([A-Za-z])")
        continue()
      endif()
      set(symbol ${CMAKE_MATCH_1})
      set(kind ${CMAKE_MATCH_2})
      if(kind STREQUAL "U")
        if(NOT DEFINED needed_${room}_${symbol})
          set(needed_${room}_${symbol} ${object})
          list(APPEND needed_${room} ${symbol})
        endif()
      elseif(kind MATCHES "^[A-MO-TV-Zui]$")  # defined and seen from other objects
        if(NOT DEFINED lowest_${symbol} OR lowest_${symbol} GREATER rank_${room})
          set(lowest_${symbol} ${rank_${room}})
          set(definer_${symbol} ${room})
        endif()
        if(kind MATCHES "^[BCDGRST]$" AND NOT DEFINED defined_${room}_${symbol})
          set(defined_${room}_${symbol} ${object})
          list(APPEND defined_${room} ${symbol})
        endif()
      endif()
    endforeach()
  endforeach()

  # The demangled name of `symbol` as `object` lists it.
  function(demangle object symbol out)
    execute_process(COMMAND ${NM} -P -p ${object} OUTPUT_VARIABLE plain)
    execute_process(COMMAND ${NM} -P -p -C ${object} OUTPUT_VARIABLE readable)
    string(REGEX MATCHALL "[^\n]+" plain "${plain}")
    string(REGEX MATCHALL "[^\n]+" readable "${readable}")
    foreach(mangled demangled IN ZIP_LISTS plain readable)
      if(mangled MATCHES "^([^ ]+)( .*)$" AND CMAKE_MATCH_1 STREQUAL symbol)
        string(LENGTH "${CMAKE_MATCH_2}" tail)
        string(LENGTH "${demangled}" length)
        math(EXPR length "${length} - ${tail}")
        string(SUBSTRING "${demangled}" 0 ${length} name)
        set(${out} "${name}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
    set(${out} "${symbol}" PARENT_SCOPE)
  endfunction()

  # Whether the room `above` may define `name` for a room below it.
  function(completes above name out)
    set(${out} FALSE PARENT_SCOPE)
    foreach(entry IN LISTS completions)
      string(FIND "${entry}" ":" colon)
      string(SUBSTRING "${entry}" 0 ${colon} room)
      math(EXPR colon "${colon} + 1")
      string(SUBSTRING "${entry}" ${colon} -1 pattern)
      if(room STREQUAL above AND name MATCHES "${pattern}")
        set(${out} TRUE PARENT_SCOPE)
      endif()
    endforeach()
  endfunction()

  foreach(room IN LISTS ROOMS)
    foreach(symbol IN LISTS needed_${room})
      if(DEFINED lowest_${symbol} AND lowest_${symbol} GREATER rank_${room})
        set(above ${definer_${symbol}})
        demangle(${needed_${room}_${symbol}} ${symbol} name)
        completes(${above} "${name}" allowed)
        if(NOT allowed)
          get_filename_component(file ${needed_${room}_${symbol}} NAME)
          violation("${file}: room ${room} needs ${name}, which only room ${above} above it defines")
        endif()
      endif()
    endforeach()
  endforeach()

  set(lower "")
  foreach(room IN LISTS ROOMS)
    foreach(below IN LISTS lower)
      if(NOT classes_${below})
        continue()
      endif()
      list(JOIN classes_${below} "|" names)
      set(member "^_Z(T[VIS])?N[rVKRO]*11brackenmoor8platform(${names})[0-9CDIE]")
      foreach(symbol IN LISTS defined_${room})
        if(symbol MATCHES "${member}")
          demangle(${defined_${room}_${symbol}} ${symbol} name)
          completes(${room} "${name}" allowed)
          # The constructors and destructors that the compiler makes twice read as one.
          list(FIND reported_${room} "${name}" seen)
          if(NOT allowed AND seen EQUAL -1)
            list(APPEND reported_${room} "${name}")
            get_filename_component(file ${defined_${room}_${symbol}} NAME)
            violation("${file}: room ${room} defines ${name}, a member of a class of room ${below} below it")
          endif()
        endif()
      endforeach()
    endforeach()
    list(APPEND lower ${room})
  endforeach()
endif()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} layering violation(s)")
endif()
message("The rooms are layered as listed: ${ROOMS}")
