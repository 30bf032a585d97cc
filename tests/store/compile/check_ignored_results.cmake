# Compiles ignored_results.cpp twice: as written it must compile without a
# warning; with DROP_RESULTS each dropped answer must be reported.
# Called by CTest with CXX, SOURCE and INCLUDES (a |-separated list).
string(REPLACE "|" ";" include_dirs "${INCLUDES}")
set(flags -std=c++20 -fPIC -fsyntax-only -Werror=unused-result)
foreach(dir IN LISTS include_dirs)
  list(APPEND flags "-I${dir}")
endforeach()

execute_process(COMMAND ${CXX} ${flags} ${SOURCE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the probe does not compile when every answer is used:\n${out}")
endif()

execute_process(COMMAND ${CXX} ${flags} -DDROP_RESULTS ${SOURCE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "dropped answers compiled without a warning")
endif()
foreach(call setFilter setOrder seek locate goTo replace append mark run commit)
  if(NOT out MATCHES "ignoring return value of [^\n]*::${call}\\(")
    message(FATAL_ERROR "no warning for a dropped answer of ${call}:\n${out}")
  endif()
endforeach()
