# Fails when a program source file is not named in docs/ARCHITECTURE.md, and lists those files.
#   cmake -DSOURCE_DIR=<repository> -P ArchitectureMap.cmake
# A file counts as named when the map shows its unit in backticks: `ItemsPage`, `ItemsPage.cpp`,
# `items/ItemsPage.h` or `ItemsPage.h/.cpp` all name items/ItemsPage.h and items/ItemsPage.cpp.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(_map ${SOURCE_DIR}/docs/ARCHITECTURE.md)
if(NOT EXISTS ${_map})
  message(FATAL_ERROR "${_map} does not exist")
endif()

file(READ ${_map} _text)
# Semicolons would split CMake lists; they never belong to a unit name.
string(REPLACE ";" " " _text "${_text}")
string(REGEX MATCHALL "`[^`\n]+`" _spans "${_text}")
set(_named "")
foreach(_span IN LISTS _spans)
  string(REGEX REPLACE "^`(.*)`$" "\\1" _span "${_span}")
  string(REGEX REPLACE "^.*/([^/]+\\.(h|cpp))$" "\\1" _span "${_span}")  # folder before a file
  string(REGEX REPLACE "^(.*/)?([^/]+)\\.h/\\.cpp$" "\\2" _span "${_span}")
  string(REGEX REPLACE "^([^/]+)\\.(h|cpp)$" "\\1" _span "${_span}")
  list(APPEND _named "${_span}")
endforeach()

file(GLOB_RECURSE _sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/inventory/*.h ${SOURCE_DIR}/inventory/*.cpp
  ${SOURCE_DIR}/updater/core/*.h ${SOURCE_DIR}/updater/core/*.cpp
  ${SOURCE_DIR}/updater/window/*.h ${SOURCE_DIR}/updater/window/*.cpp)
list(APPEND _sources updater/main.cpp)
list(SORT _sources)

set(_missing "")
foreach(_file IN LISTS _sources)
  get_filename_component(_unit ${_file} NAME_WLE)
  list(FIND _named "${_unit}" _at)
  if(_at LESS 0)
    string(APPEND _missing "\n  ${_file}")
  endif()
endforeach()

if(_missing)
  message(FATAL_ERROR "Not named in docs/ARCHITECTURE.md:${_missing}")
endif()
list(LENGTH _sources _count)
message(STATUS "docs/ARCHITECTURE.md names all ${_count} program source files")
