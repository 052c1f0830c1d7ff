# vorn_add_tool(NAME MODULES source... TESTS source... [TEST_LIBRARIES library...])
# One tool in its own directory: its modules as the library NAME_core, the program from main.cpp,
# and the test program NAME_tests, which links TEST_LIBRARIES and runs the built tool found at
# TOOL_PATH.
function(vorn_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;TESTS;TEST_LIBRARIES")

  add_library(${name}_core STATIC ${arg_MODULES})
  target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                                 ${PROJECT_SOURCE_DIR}/common)
  target_link_libraries(${name}_core PRIVATE vorn_warnings)

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_core vorn_warnings)
  target_compile_definitions(${name} PRIVATE VORN_VERSION="${PROJECT_VERSION}")
  # The tools use no C++ run-time library code, so they need only the C library when the linker
  # drops what is unused (not every toolchain's default).
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT WIN32)
    target_link_options(${name} PRIVATE LINKER:--as-needed)
  endif()

  if(VORN_BUILD_TESTS)
    add_executable(${name}_tests ${arg_TESTS})
    target_link_libraries(${name}_tests PRIVATE ${name}_core ${arg_TEST_LIBRARIES} vorn_tool_run
                                                GTest::gtest_main vorn_warnings)
    target_compile_definitions(${name}_tests PRIVATE
                               TOOL_PATH="${test_path_prefix}$<TARGET_FILE:${name}>"
                               VORN_VERSION="${PROJECT_VERSION}")
    add_dependencies(${name}_tests ${name})
    # Listed when the tests run, not while building: a Windows build would start Wine to compile.
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  endif()
endfunction()
