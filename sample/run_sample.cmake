# Runs the built tools in a fresh scratch directory and prints the files they made.
# Expects BUILDSTAMP, WORK_DIR and SAMPLE_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

execute_process(COMMAND "${BUILDSTAMP}" WORKING_DIRECTORY "${WORK_DIR}" COMMAND_ERROR_IS_FATAL ANY)
file(READ "${WORK_DIR}/build.c" stamp)
message("buildstamp wrote ${WORK_DIR}/build.c:\n${stamp}")
