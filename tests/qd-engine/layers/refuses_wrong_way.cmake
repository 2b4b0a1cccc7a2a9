# Shows that check_layers.cmake refuses every form of a wrong-way include and
# passes the right ones: runs it over the fixture folder wrong_way/, whose
# runtime/refused.h includes upwards on every line and runtime/allowed.h
# never does. Run by ctest:
#   cmake -DCHECK=<check_layers.cmake> -DFIXTURE=<wrong_way folder> -P refuses_wrong_way.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSRC=${FIXTURE} "-DLAYERS=runtime=runtime;sym=sym,runtime;solve=solve,runtime"
          -P ${CHECK}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
set(faults "")
if(code EQUAL 0)
  string(APPEND faults "  the check passed the fixture\n")
endif()
file(STRINGS ${FIXTURE}/runtime/refused.h refused REGEX "^[ \t]*#[ \t]*include")
foreach(line ${refused})
  string(STRIP "${line}" line)
  string(FIND "${out}" "runtime/refused.h: ${line} (" at)
  if(at EQUAL -1)
    string(APPEND faults "  not refused: ${line}\n")
  endif()
endforeach()
if(out MATCHES "allowed.h: ([^\n]*)")
  string(APPEND faults "  refused a right include: ${CMAKE_MATCH_1}\n")
endif()
if(faults)
  message(FATAL_ERROR "the layer check misjudged the fixtures:\n${faults}check's output:\n${out}")
endif()
list(LENGTH refused n)
message(STATUS "the layer check refused all ${n} wrong-way includes and passed the right ones")
