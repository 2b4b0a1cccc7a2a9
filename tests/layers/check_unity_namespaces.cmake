# Fails when a test file does not open its unity-build namespace. The test
# files of a folder are compiled up to 32 to a unit, so each keeps its own
# names in `namespace { namespace QD_UNITY_ID {` (the build makes the id
# unique per file); a file whose helpers sit in a plain unnamed namespace
# builds today and clashes with the first file of its unit that uses the
# same name. Run by ctest:
#   cmake "-DFOLDERS=<test folder>;<test folder>..." -P check_unity_namespaces.cmake
cmake_minimum_required(VERSION 3.25)
set(faults "")
foreach(folder ${FOLDERS})
  file(GLOB files ${folder}/*_test.cpp)
  foreach(file ${files})
    file(STRINGS ${file} opened REGEX "namespace[ \t]*{[ \t]*namespace[ \t]+QD_UNITY_ID[ \t]*{")
    if(NOT opened)
      string(APPEND faults "  ${file}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "test files that do not open `namespace { namespace QD_UNITY_ID {`:\n${faults}")
endif()
