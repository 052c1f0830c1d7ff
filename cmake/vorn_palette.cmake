# Runs palconv for vorn_add_palette at build time: copies the palette to o.pal in the work
# directory, converts it there, and shows palconv's warnings under the palette's name as the host
# gave it, so that a build of many palettes says which one is meant.
#   cmake -D PALCONV=<program> -D PALETTE=<name given> -D SOURCE=<file> -D WORK=<dir> -P vorn_palette.cmake
file(COPY_FILE "${SOURCE}" "${WORK}/o.pal")
execute_process(COMMAND "${PALCONV}" WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE status ERROR_VARIABLE messages)
string(REPLACE "palconv: o.pal: warning: " "${PALETTE}: warning: " messages "${messages}")
string(REGEX REPLACE "\n$" "" messages "${messages}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "converting ${PALETTE} failed (${status}): ${messages}")
elseif(NOT messages STREQUAL "")
  message(NOTICE "${messages}")
endif()
