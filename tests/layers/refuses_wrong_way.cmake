# Shows that the tree's checks refuse what they are for and pass the rest:
# check_layers.cmake over the fixture tree wrong_way/, each of whose
# refused.h files includes against the rooms on every line (the desktop's
# platform reaching its form or top, the form its top, among them) and whose
# allowed.h files never do, and whose engine has a folder that is no layer;
# check_unity_namespaces.cmake over unity/, where one test file forgets its
# namespace. Run by ctest:
#   cmake -DLAYERS=<check_layers.cmake> -DUNITY=<check_unity_namespaces.cmake>
#         -DFIXTURE=<wrong_way folder> -DUNITY_FIXTURE=<unity folder> -P refuses_wrong_way.cmake
cmake_minimum_required(VERSION 3.25)
set(faults "")

set(rooms
    "runtime|qd-engine/src/runtime|qd-engine/src|runtime"
    "sym|qd-engine/src/sym|qd-engine/src|runtime"
    "solve|qd-engine/src/solve|qd-engine/src|runtime"
    "model|cell-molecular-biology|cell-molecular-biology/src,qd-engine/src|runtime,sym,solve"
    "desktop_platform|desktop/src/platform|desktop/src,cell-molecular-biology/src,qd-engine/src|model,runtime,sym,solve"
    "desktop_form|desktop/src/form|desktop/src,cell-molecular-biology/src,qd-engine/src|desktop_platform,model,runtime,sym,solve"
    "desktop|desktop|desktop/src,cell-molecular-biology/src,qd-engine/src|desktop_form,desktop_platform,model,runtime,sym,solve")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} "-DROOMS=${rooms}" -DROOM_PARENTS=qd-engine/src,desktop/src
          -P ${LAYERS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(code EQUAL 0)
  string(APPEND faults "  the layer check passed the fixture\n")
endif()
set(n 0)
file(GLOB_RECURSE refused_files RELATIVE ${FIXTURE} ${FIXTURE}/*/refused.h)
foreach(rel ${refused_files})
  file(STRINGS ${FIXTURE}/${rel} refused REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${refused})
    string(STRIP "${line}" line)
    math(EXPR n "${n} + 1")
    string(FIND "${out}" "${rel}: ${line} (" at)
    if(at EQUAL -1)
      string(APPEND faults "  not refused: ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(out MATCHES "([^ \n]*allowed.h: [^\n]*)")
  string(APPEND faults "  refused a right include: ${CMAKE_MATCH_1}\n")
endif()
string(FIND "${out}" "qd-engine/src/stray/ is no room's" at)
if(at EQUAL -1)
  string(APPEND faults "  the engine's folder that is no layer was not named\n")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -DFOLDERS=${UNITY_FIXTURE} -P ${UNITY}
  RESULT_VARIABLE unity_code OUTPUT_VARIABLE unity_out ERROR_VARIABLE unity_err)
string(APPEND unity_out "${unity_err}")
if(unity_code EQUAL 0 OR NOT unity_out MATCHES "forgets_test.cpp")
  string(APPEND faults "  the namespace check passed a test file without its namespace\n")
endif()
if(unity_out MATCHES "opens_test.cpp")
  string(APPEND faults "  the namespace check refused a test file that opens its namespace\n")
endif()

if(faults)
  message(FATAL_ERROR "the tree's checks misjudged their fixtures:\n${faults}"
                      "layer check's output:\n${out}\nnamespace check's output:\n${unity_out}")
endif()
message(STATUS "the layer check refused all ${n} wrong-way includes and passed the right ones; "
               "the namespace check named the test file without its namespace")
