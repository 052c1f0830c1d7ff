# vorn_add_tool(NAME MODULES source... TESTS source... FUZZERS target...)
# One tool in its own directory: its modules as the library NAME_core, the program from main.cpp,
# the man page NAME.1, the test program NAME_tests (which runs the built tool found at TOOL_PATH)
# and one fuzz target per TARGET.cpp.
function(vorn_add_tool name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;TESTS;FUZZERS")

  add_library(${name}_core STATIC ${arg_MODULES})
  target_include_directories(${name}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_core)
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(VORN_BUILD_TESTS)
    add_executable(${name}_tests ${arg_TESTS})
    target_link_libraries(${name}_tests PRIVATE ${name}_core tool_testing GTest::gtest_main)
    target_compile_definitions(${name}_tests
                               PRIVATE TOOL_PATH="${test_path_prefix}$<TARGET_FILE:${name}>")
    add_dependencies(${name}_tests ${name})
    gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120)
  endif()

  if(VORN_BUILD_FUZZERS)
    foreach(target IN LISTS arg_FUZZERS)
      add_executable(${target} ${target}.cpp)
      target_link_libraries(${target} PRIVATE ${name}_core)
      target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    endforeach()
  endif()
endfunction()
