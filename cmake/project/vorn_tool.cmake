# _vorn_add_tool(NAME GIVEN_BY variable MODULES source... [LIBRARIES library...]
#                TESTS source... [TEST_LIBRARIES library...])
# One program in its own directory: its modules as the layer vorn_NAME_core (_vorn_add_layer),
# which links LIBRARIES (other programs' cores) and is built only for what links it; the program
# NAME from main.cpp as the target vorn_NAME, known as vorn::NAME; and the test program
# vorn_NAME_tests, which links TEST_LIBRARIES and runs the built program found at TOOL_PATH. In a
# host's tree, the cache variable GIVEN_BY names a program to use as vorn::NAME instead of
# building one (a full path, or a name on PATH, checked at configure), and a cross build defines
# no vorn::NAME that it could not run: one it builds runs through CMAKE_CROSSCOMPILING_EMULATOR,
# when that is set. Every target name starts with vorn_, so that none meets a host's own in its
# tree.
function(_vorn_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GIVEN_BY" "MODULES;LIBRARIES;TESTS;TEST_LIBRARIES")

  set(core vorn_${name}_core)
  set(program vorn_${name})
  _vorn_add_layer(${name}_core MODULES ${arg_MODULES} LIBRARIES ${arg_LIBRARIES})

  if(NOT PROJECT_IS_TOP_LEVEL)
    _vorn_given_program(${arg_GIVEN_BY} given)
    if(given)
      add_executable(vorn::${name} IMPORTED GLOBAL)
      set_target_properties(vorn::${name} PROPERTIES IMPORTED_LOCATION "${given}")
      return()
    endif()
    if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
      return()
    endif()
  endif()

  add_executable(${program} main.cpp)
  set_target_properties(${program} PROPERTIES OUTPUT_NAME ${name} EXPORT_NAME ${name})
  target_link_libraries(${program} PRIVATE ${core} vorn_warnings)
  target_compile_definitions(${program} PRIVATE VORN_VERSION="${PROJECT_VERSION}")
  # The tools use no C++ run-time library code, so they need only the C library when the linker
  # drops what is unused (not every toolchain's default).
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT APPLE AND NOT WIN32)
    target_link_options(${program} PRIVATE LINKER:--as-needed)
  endif()
  add_executable(vorn::${name} ALIAS ${program})

  if(VORN_BUILD_TESTS)
    set(tests vorn_${name}_tests)
    add_executable(${tests} ${arg_TESTS})
    target_link_libraries(${tests} PRIVATE ${core} ${arg_TEST_LIBRARIES} vorn_tool_run
                                           GTest::gtest_main vorn_warnings)
    target_compile_definitions(${tests} PRIVATE
                               TOOL_PATH="${test_path_prefix}$<TARGET_FILE:${program}>"
                               VORN_VERSION="${PROJECT_VERSION}")
    add_dependencies(${tests} ${program})
    # Listed when the tests run, not while building: a Windows build would start Wine to compile.
    gtest_discover_tests(${tests} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

# _vorn_add_layer(NAME MODULES source... LIBRARIES library... [TESTS source...]
#                 [TEST_LIBRARIES library...])
# One layer of a program's modules in its own directory: the library vorn_NAME, included by its
# headers' names alone and built only for what links it, on LIBRARIES (the layers below it); and,
# with tests, the test program vorn_NAME_tests, which runs in-process and needs no built program.
function(_vorn_add_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;LIBRARIES;TESTS;TEST_LIBRARIES")

  set(library vorn_${name})
  add_library(${library} STATIC EXCLUDE_FROM_ALL ${arg_MODULES})
  target_include_directories(${library} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC vorn_common ${arg_LIBRARIES} PRIVATE vorn_warnings)

  if(VORN_BUILD_TESTS AND arg_TESTS)
    set(tests vorn_${name}_tests)
    add_executable(${tests} ${arg_TESTS})
    target_link_libraries(${tests} PRIVATE ${library} ${arg_TEST_LIBRARIES} vorn_tool_run
                                           GTest::gtest_main vorn_warnings)
    gtest_discover_tests(${tests} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  endif()
endfunction()
