# The test build_descriptions: each build description of the project builds the vorn command from
# the same C and C++ units, and gives it the same version. CMake's is what the configure found
# (CMAKE_SOURCES, CMAKE_PROJECT_VERSION); each other is read from its files by its reader below. A
# new description is one more name in `descriptions` and a function _vorn_read_<name>.
#   cmake -D VORN_SOURCE_DIR=<dir> -D CMAKE_SOURCES=<file> -D CMAKE_PROJECT_VERSION=<version>
#         -P check.cmake
cmake_minimum_required(VERSION 3.25)

set(descriptions cmake meson)

# Each reader sets, in its caller, <name>_units (paths relative to the source directory),
# <name>_version, and <name>_files: what a message names it by.
function(_vorn_read_cmake)
  file(STRINGS "${CMAKE_SOURCES}" units)
  set(cmake_units ${units} PARENT_SCOPE)
  set(cmake_version "${CMAKE_PROJECT_VERSION}" PARENT_SCOPE)
  set(cmake_files "the CMakeLists.txt files (as configured)" PARENT_SCOPE)
endfunction()

# meson.build: every quoted name of a unit outside comments (it holds no '#' in a string), and the
# version: of its project() call.
function(_vorn_read_meson)
  file(READ "${VORN_SOURCE_DIR}/meson.build" text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "'[^'\n]*\\.(c|cc|cpp)'" units "${text}")
  list(TRANSFORM units REPLACE "'" "")
  foreach(unit IN LISTS units)
    if(NOT EXISTS "${VORN_SOURCE_DIR}/${unit}")
      message(SEND_ERROR "meson.build builds ${unit}, which does not exist")
    endif()
  endforeach()
  set(version "")
  if(text MATCHES "project\\([^)]*[(, \n]version: *'([^']*)'")
    set(version "${CMAKE_MATCH_1}")
  endif()
  set(meson_units ${units} PARENT_SCOPE)
  set(meson_version "${version}" PARENT_SCOPE)
  set(meson_files "meson.build" PARENT_SCOPE)
endfunction()

set(all_units "")
foreach(description IN LISTS descriptions)
  cmake_language(CALL _vorn_read_${description})
  # A reader that finds nothing would agree with nothing.
  if(NOT ${description}_units)
    message(FATAL_ERROR "${${description}_files} name no source of the vorn command")
  endif()
  list(APPEND all_units ${${description}_units})
endforeach()
list(REMOVE_DUPLICATES all_units)
list(SORT all_units)

set(failed FALSE)
foreach(unit IN LISTS all_units)
  set(with "")
  set(without "")
  foreach(description IN LISTS descriptions)
    if(unit IN_LIST ${description}_units)
      list(APPEND with "${${description}_files}")
    else()
      list(APPEND without "${${description}_files}")
    endif()
  endforeach()
  if(without)
    list(JOIN with ", " with)
    list(JOIN without ", " without)
    message(SEND_ERROR "${unit} is built by ${with}, and not by ${without}")
    set(failed TRUE)
  endif()
endforeach()
foreach(description IN LISTS descriptions)
  if(NOT "${${description}_version}" STREQUAL "${cmake_version}")
    message(SEND_ERROR "the version of the vorn command is \"${${description}_version}\" in "
                       "${${description}_files}, and ${cmake_version} in ${cmake_files}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  return()
endif()
list(LENGTH all_units count)
list(JOIN descriptions ", " names)
message(STATUS "${names}: the vorn command from the same ${count} units, version ${cmake_version}")
