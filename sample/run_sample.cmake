# Runs the built tools in a fresh scratch directory and prints the files they made.
# Expects BUILDSTAMP, PALCONV, WORK_DIR and SAMPLE_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SAMPLE_DIR}/o.pal" DESTINATION "${WORK_DIR}")

execute_process(COMMAND "${BUILDSTAMP}" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${PALCONV}" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)

file(READ "${WORK_DIR}/build.c" stamp)
file(READ "${WORK_DIR}/o.c" list)
string(REPLACE "\r" "" list "${list}")
message("buildstamp wrote ${WORK_DIR}/build.c:\n${stamp}")
message("palconv read ${SAMPLE_DIR}/o.pal and wrote ${WORK_DIR}/o.c (CR LF line ends):\n${list}")
