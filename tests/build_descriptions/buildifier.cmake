# The test buildifier (tests/CMakeLists.txt includes this file beside the test
# build_descriptions): the project's Bazel files, formatted and linted by buildifier, npm's
# @bazel/buildifier; skipped, with the reason, where it is not installed.
find_program(VORN_BUILDIFIER NAMES buildifier DOC "buildifier, for the test of the Bazel files")
add_test(NAME buildifier
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/buildifier.sh ${VORN_BUILDIFIER} ${PROJECT_SOURCE_DIR})
set_tests_properties(buildifier PROPERTIES LABELS build_descriptions SKIP_RETURN_CODE 77)
