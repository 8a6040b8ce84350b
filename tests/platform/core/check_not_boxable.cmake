# Compiles not_boxable.cpp, whose registered property has a value type that cannot be boxed: the
# compiler must stop with one error, the first, whose line holds the registration's message, the
# type named before the next error could come. With MAKE_BOXABLE the file must compile.
#
#   cmake -DCOMPILER=... -DFLAGS=... -DINCLUDE=<include dir> -DSOURCE=<not_boxable.cpp> -P ...
separate_arguments(_flags UNIX_COMMAND "${FLAGS}")
set(_compile ${COMPILER} ${_flags} -std=c++20 -fsyntax-only -I${INCLUDE} ${SOURCE})

execute_process(COMMAND ${_compile} RESULT_VARIABLE _result OUTPUT_VARIABLE _out
                ERROR_VARIABLE _out)
if(_result EQUAL 0)
  message(FATAL_ERROR "A property of a type that cannot be boxed compiled.")
endif()
set(_message "the property's value type V cannot be boxed: declare a specialisation brackenmoor::platform::Boxing<V> for it")
string(REGEX MATCHALL "[^\n]*error:[^\n]*" _errors "${_out}")
list(LENGTH _errors _count)
if(NOT _count EQUAL 1)
  message(FATAL_ERROR "Expected one error, got ${_count}:\n${_out}")
endif()
list(GET _errors 0 _first)
string(FIND "${_first}" "${_message}" _at)
if(_at EQUAL -1)
  message(FATAL_ERROR "The first error does not give the message:\n${_first}")
endif()
# The type: GCC names it in the instantiation line before the error, Clang in a note after it.
string(FIND "${_out}" "shop::Money" _named)
if(_named EQUAL -1)
  message(FATAL_ERROR "The compiler's output does not name the type:\n${_out}")
endif()

execute_process(COMMAND ${_compile} -DMAKE_BOXABLE RESULT_VARIABLE _result OUTPUT_VARIABLE _out
                ERROR_VARIABLE _out)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "The type made boxable does not compile:\n${_out}")
endif()
