# Fails when a source of the tree includes a header of a room it may not
# reach. Run by ctest:
#   cmake -DROOT=<tree> "-DROOMS=<room>;<room>..." "-DROOM_PARENTS=qd-engine/src,tests"
#         "-DEXEMPT=tests/layers" -P check_layers.cmake
# A room is `name|folders|include folders|rooms it may include from`, the
# lists separated by commas and the folders relative to ROOT: an engine
# layer (`solve|qd-engine/src/solve|qd-engine/src|solve,pack,json,runtime`),
# the model, the desktop, a test folder. A room may include from itself and
# from the rooms its entry names, nothing else.
#
# An include is followed as the compiler finds it, in any of its forms: a
# quoted name is looked up beside the including file first, an angle-bracket
# name never; then in the room's include folders, then in every other
# room's (a name that only a widened include path would reach is still the
# other room's header), and `..` is resolved. So "runtime/../solve/engine.h",
# "../solve/engine.h" and <solve/engine.h> all name solve, and
# "../../desktop/src/app.h" or "app.h" from the model name the desktop. A
# quoted name found nowhere is judged where the room's first include folder
# would hold it; an angle-bracket name found nowhere is a library's
# (<vector>, <unicode/uchar.h>). A quoted name that leaves ROOT through `..`
# is refused, and so is a header of the tree that lies in no room.
#
# Every folder directly under a folder of ROOM_PARENTS is a room's or
# EXEMPT's (the fixtures of these checks): a new folder would escape the
# check otherwise.
cmake_minimum_required(VERSION 3.25)
cmake_path(NORMAL_PATH ROOT OUTPUT_VARIABLE root)
string(REGEX REPLACE "/$" "" root "${root}")

# The rooms, and which room holds each folder.
set(rooms "")
set(owned_folders "")  # absolute folders, each with owner_<folder> set
set(every_include "")
foreach(entry ${ROOMS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 folders)
  list(GET parts 2 includes)
  list(GET parts 3 allowed)
  string(REPLACE "," ";" folders "${folders}")
  string(REPLACE "," ";" includes "${includes}")
  string(REPLACE "," ";" allowed "${allowed}")
  list(APPEND rooms ${name})
  set(folders_${name} "")
  foreach(f ${folders})
    list(APPEND folders_${name} "${root}/${f}")
    list(APPEND owned_folders "${root}/${f}")
    set("owner_${root}/${f}" ${name})
  endforeach()
  set(includes_${name} "")
  foreach(f ${includes})
    list(APPEND includes_${name} "${root}/${f}")
  endforeach()
  list(APPEND every_include ${includes_${name}})
  set(allowed_${name} ${name} ${allowed})
  list(REMOVE_DUPLICATES allowed_${name})
endforeach()
list(REMOVE_DUPLICATES every_include)
set(exempt "")
string(REPLACE "," ";" exempt_list "${EXEMPT}")
foreach(f ${exempt_list})
  list(APPEND exempt "${root}/${f}")
endforeach()

# The room whose folder holds `path` (the deepest such folder), or "".
function(owner_of path out)
  set(best "")
  set(best_length 0)
  foreach(folder ${owned_folders})
    string(LENGTH "${folder}" n)
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0 AND n GREATER best_length)
      set(best "${owner_${folder}}")
      set(best_length ${n})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(inside path folders out)
  set(${out} OFF PARENT_SCOPE)
  foreach(folder ${folders})
    string(FIND "${path}/" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(faults "")
foreach(room ${rooms})
  set(files "")
  foreach(folder ${folders_${room}})
    file(GLOB_RECURSE found LIST_DIRECTORIES false
         ${folder}/*.h ${folder}/*.hpp ${folder}/*.c ${folder}/*.cc ${folder}/*.cpp ${folder}/*.cxx ${folder}/*.inl)
    list(APPEND files ${found})
  endforeach()
  foreach(file ${files})
    inside("${file}" "${exempt}" skipped)
    owner_of("${file}" file_room)
    if(skipped OR NOT file_room STREQUAL room)
      continue()  # a fixture, or a deeper folder of another room
    endif()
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
      file(RELATIVE_PATH rel_file ${root} ${file})
      string(STRIP "${line}" shown)
      # Where the compiler finds it.
      set(found "")
      if(quoted)
        cmake_path(GET file PARENT_PATH dir)
        cmake_path(APPEND dir "${name}" OUTPUT_VARIABLE beside)
        cmake_path(NORMAL_PATH beside)
        if(EXISTS "${beside}" AND NOT IS_DIRECTORY "${beside}")
          set(found "${beside}")
        else()
          string(FIND "${beside}/" "${root}/" at)
          if(NOT at EQUAL 0 AND name MATCHES "(^|/)\\.\\.(/|$)")
            string(APPEND faults "  ${rel_file}: ${shown} (outside the tree)\n")
            continue()
          endif()
        endif()
      endif()
      if(NOT found)
        foreach(dir ${includes_${room}} ${every_include})
          cmake_path(APPEND dir "${name}" OUTPUT_VARIABLE candidate)
          cmake_path(NORMAL_PATH candidate)
          if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
            set(found "${candidate}")
            break()
          endif()
        endforeach()
      endif()
      if(NOT found)
        if(NOT quoted)
          continue()  # a library's header
        endif()
        list(GET includes_${room} 0 dir)
        cmake_path(APPEND dir "${name}" OUTPUT_VARIABLE found)
        cmake_path(NORMAL_PATH found)
        owner_of("${found}" to_room)
        if(NOT to_room)
          continue()  # a header the build makes, or none: the compiler says which
        endif()
      endif()
      owner_of("${found}" to_room)
      inside("${found}" "${exempt}" to_exempt)
      if(to_exempt)
        string(APPEND faults "  ${rel_file}: ${shown} (a fixture of the checks)\n")
        continue()
      endif()
      if(NOT to_room)
        string(FIND "${found}/" "${root}/" at)
        if(at EQUAL 0)
          string(APPEND faults "  ${rel_file}: ${shown} (in no room)\n")
        endif()
        continue()  # a library's header outside the tree
      endif()
      if(NOT to_room IN_LIST allowed_${room})
        list(JOIN allowed_${room} ", " may)
        string(APPEND faults "  ${rel_file}: ${shown} (${room} may include only ${may})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# A folder that is no room's would escape the check.
string(REPLACE "," ";" parents "${ROOM_PARENTS}")
foreach(parent ${parents})
  file(GLOB children LIST_DIRECTORIES true ${root}/${parent}/*)
  foreach(child ${children})
    if(NOT IS_DIRECTORY ${child})
      continue()
    endif()
    inside("${child}" "${exempt}" skipped)
    owner_of("${child}" child_room)
    if(NOT skipped AND NOT child_room)
      file(RELATIVE_PATH rel ${root} ${child})
      string(APPEND faults "  ${rel}/ is no room's\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes against the direction of the tree's rooms:\n${faults}")
endif()
