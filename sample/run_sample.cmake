# Runs the built tools in a fresh scratch directory and prints the files they made.
# Expects BUILDSTAMP, PALCONV, VORN, WORK_DIR and SAMPLE_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SAMPLE_DIR}/o.pal" DESTINATION "${WORK_DIR}")

execute_process(COMMAND "${BUILDSTAMP}" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${PALCONV}" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)

# vorn does both jobs on paths: the same list, and a stamp unit that compiles alone.
execute_process(COMMAND "${VORN}" palette "${SAMPLE_DIR}/o.pal" "${WORK_DIR}/vorn/o.c"
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${VORN}" stamp "${WORK_DIR}/vorn/build.c" COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${WORK_DIR}/o.c" palconv_list)
file(SHA256 "${WORK_DIR}/vorn/o.c" vorn_list)
if(NOT palconv_list STREQUAL vorn_list)
  message(FATAL_ERROR "vorn palette and palconv made different lists of ${SAMPLE_DIR}/o.pal")
endif()

file(READ "${WORK_DIR}/build.c" stamp)
file(READ "${WORK_DIR}/o.c" list)
string(REPLACE "\r" "" list "${list}")
message("buildstamp wrote ${WORK_DIR}/build.c:\n${stamp}")
message("palconv read ${SAMPLE_DIR}/o.pal and wrote ${WORK_DIR}/o.c (CR LF line ends):\n${list}")
file(READ "${WORK_DIR}/vorn/build.c" unit)
message("vorn palette wrote the same list to ${WORK_DIR}/vorn/o.c, and vorn stamp wrote "
        "${WORK_DIR}/vorn/build.c:\n${unit}")
