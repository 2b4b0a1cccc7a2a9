# Fails when a source of an engine layer includes a header of a folder that
# is not below it. Run by ctest:
#   cmake -DSRC=<engine src> -DLAYERS="runtime=runtime;json=json,runtime;..." -P check_layers.cmake
# A layer's entry lists the folders it may include from, itself first.
#
# An include is followed as the compiler finds it, in any of its forms: a
# quoted name is looked up beside the including file first and then under
# SRC (the engine's one include directory), an angle-bracket name under SRC
# only, and `..` is resolved, so "runtime/../solve/engine.h",
# "../solve/engine.h" and <solve/engine.h> all name solve. An angle-bracket
# name whose first folder is no layer is a library's (<unicode/uchar.h>,
# <vector>) and is not checked; a quoted one must name an allowed folder. A
# name that leaves SRC through `..` reaches outside the engine and is refused.
cmake_minimum_required(VERSION 3.25)
set(faults "")
set(layers "")
foreach(entry ${LAYERS})
  string(REGEX REPLACE "=.*" "" layer "${entry}")
  list(APPEND layers ${layer})
endforeach()
cmake_path(NORMAL_PATH SRC OUTPUT_VARIABLE src)
string(REGEX REPLACE "/$" "" src "${src}")

foreach(entry ${LAYERS})
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 layer)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${src}/${layer}/*)
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(quoted OFF)
      if(CMAKE_MATCH_1 STREQUAL "\"")
        set(quoted ON)
      endif()
      set(name "${CMAKE_MATCH_2}")
      # Where the compiler finds it: beside the file (quoted, when it is
      # there), else under SRC.
      cmake_path(GET file PARENT_PATH dir)
      cmake_path(APPEND dir "${name}" OUTPUT_VARIABLE beside)
      cmake_path(NORMAL_PATH beside)
      if(quoted AND EXISTS "${beside}")
        set(found "${beside}")
      else()
        cmake_path(APPEND src "${name}" OUTPUT_VARIABLE found)
        cmake_path(NORMAL_PATH found)
      endif()
      file(RELATIVE_PATH rel_file ${src} ${file})
      string(STRIP "${line}" shown)
      string(FIND "${found}" "${src}/" at)
      if(NOT at EQUAL 0)
        if(name MATCHES "(^|/)\\.\\.(/|$)")
          string(APPEND faults "  ${rel_file}: ${shown} (outside the engine)\n")
        endif()
        continue()
      endif()
      file(RELATIVE_PATH rel ${src} ${found})
      if(NOT rel MATCHES "^([^/]+)/")
        continue()  # a header at the top of SRC or a library's: no layer
      endif()
      set(folder "${CMAKE_MATCH_1}")
      if(NOT quoted AND NOT folder IN_LIST layers)
        continue()  # a library's header, <unicode/uchar.h>
      endif()
      if(NOT folder IN_LIST allowed)
        string(APPEND faults "  ${rel_file}: ${shown} (${layer} may include only ${allowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()
# A folder that is no layer would escape the check.
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${src} ${src}/*)
foreach(folder ${folders})
  if(IS_DIRECTORY ${src}/${folder} AND NOT folder IN_LIST layers)
    string(APPEND faults "  ${folder}/ is no layer\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "includes against the direction of the engine's layers:\n${faults}")
endif()
