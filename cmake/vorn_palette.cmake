# Runs palconv for vorn_add_palette at build time: copies the palette to o.pal in the work
# directory, converts it there, and shows palconv's warnings under the palette's name as the host
# gave it, so that a build of many palettes says which one is meant.
#   cmake -D PALCONV=<program> -D PALETTE=<name given> -D SOURCE=<file> -D WORK=<dir> -P vorn_palette.cmake
# A failed conversion, or a palette that changed while it was converted, fails the build and
# leaves no o.c, so that the next build converts again rather than keep an o.c of no version.
cmake_minimum_required(VERSION 3.25)

file(REMOVE "${WORK}/o.c")
file(COPY_FILE "${SOURCE}" "${WORK}/o.pal")
execute_process(COMMAND "${PALCONV}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status ERROR_VARIABLE messages)
string(REPLACE "palconv: o.pal: warning: " "${PALETTE}: warning: " messages "${messages}")
string(REGEX REPLACE "\n$" "" messages "${messages}")
if(NOT status EQUAL 0)
  file(REMOVE "${WORK}/o.c")
  message(FATAL_ERROR "converting ${PALETTE} failed (${status}): ${messages}")
endif()
# The copy converted is the palette as it stands now, or o.c matches no version of it: a copy
# torn by an edit, or one the edit has since replaced.
file(SHA256 "${WORK}/o.pal" converted)
file(SHA256 "${SOURCE}" current)
if(NOT converted STREQUAL current)
  file(REMOVE "${WORK}/o.c")
  message(FATAL_ERROR "${PALETTE} changed while it was converted; build again")
endif()
if(NOT messages STREQUAL "")
  message(NOTICE "${messages}")
endif()
