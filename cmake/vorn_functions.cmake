# vorn_add_build_stamp(<target>) and vorn_add_palette(<target> <name> <palette file>): the vorn
# tools wired into a host target. The same file serves the installed package and a host that adds
# this project with add_subdirectory; both give the tools as vorn::buildstamp and vorn::palconv.
#
# Generated files go to <current binary dir>/vorn-generated/<target>/, a directory of the
# target's own, so targets in one directory never share an output.

include_guard(GLOBAL)

function(_vorn_require_target function target)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "${function}: no target named \"${target}\" (create it before this call)")
  endif()
  get_target_property(aliased "${target}" ALIASED_TARGET)
  get_target_property(imported "${target}" IMPORTED)
  if(aliased OR imported)
    message(FATAL_ERROR "${function}: \"${target}\" is an alias or imported target; "
                        "name the target that is built here")
  endif()
endfunction()

# In this tree a tool must be built before the target's generated files; an imported one is simply
# there.
function(_vorn_build_tool_first target tool)
  get_target_property(imported ${tool} IMPORTED)
  if(NOT imported)
    get_target_property(built ${tool} ALIASED_TARGET)
    add_dependencies("${target}" ${built})
  endif()
endfunction()

function(_vorn_generated_dir target out_var)
  set(${out_var} "${CMAKE_CURRENT_BINARY_DIR}/vorn-generated/${target}" PARENT_SCOPE)
endfunction()

# vorn_add_build_stamp(<target>)
# Compiles a build.c with VORN_BUILD_DATE and VORN_BUILD_TIME into <target> and puts
# <vorn/build_stamp.h> on its include path. build.c is made again when a source of the target
# (palettes included), a library of this project that it links, or buildstamp changes.
# SOURCE_DATE_EPOCH is read from the environment when CMake configures: set or change it, then
# configure again, and the next build stamps the new value.
function(vorn_add_build_stamp target)
  _vorn_require_target(vorn_add_build_stamp "${target}")
  if(ARGN)
    message(FATAL_ERROR "vorn_add_build_stamp: takes one target, not \"${ARGN}\"")
  endif()
  get_target_property(stamped "${target}" VORN_BUILD_STAMP)
  if(stamped)
    message(FATAL_ERROR "vorn_add_build_stamp: target \"${target}\" already has a build stamp")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT "C" IN_LIST languages)
    message(FATAL_ERROR "vorn_add_build_stamp: build.c is C source; enable C in the project "
                        "(for example project(... LANGUAGES C CXX))")
  endif()

  _vorn_generated_dir("${target}" dir)
  set(stamp "${dir}/build.c")
  file(MAKE_DIRECTORY "${dir}")

  # The epoch in force at configure time, baked into the command so that the build stamps exactly
  # what was configured; the record file renews the stamp when a new configure changes it.
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    set(environment --unset=SOURCE_DATE_EPOCH)
  else()
    set(environment "SOURCE_DATE_EPOCH=${epoch}")
  endif()
  set(record "${dir}/source_date_epoch.txt")
  set(recorded "")
  if(EXISTS "${record}")
    file(READ "${record}" recorded)
  endif()
  if(NOT recorded STREQUAL "${epoch}" OR NOT EXISTS "${record}")
    file(WRITE "${record}" "${epoch}")
  endif()

  # Every source of the target but the stamp itself (and the .rule files CMake lists for the
  # outputs of custom commands).
  set(sources "$<FILTER:$<TARGET_PROPERTY:${target},SOURCES>,EXCLUDE,(/vorn-generated/${target}/build\\.c|\\.rule)$>")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E env ${environment} $<TARGET_FILE:vorn::buildstamp>
    WORKING_DIRECTORY "${dir}"
    DEPENDS "${sources}" $<TARGET_FILE:vorn::buildstamp> "${record}"
    COMMENT "Stamping build.c for ${target}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  _vorn_build_tool_first("${target}" vorn::buildstamp)

  target_sources("${target}" PRIVATE "${stamp}")
  set_source_files_properties("${stamp}" TARGET_DIRECTORY "${target}" PROPERTIES LANGUAGE C)
  target_include_directories("${target}" PRIVATE
                             $<TARGET_PROPERTY:vorn::headers,INTERFACE_INCLUDE_DIRECTORIES>)
  set_target_properties("${target}" PROPERTIES VORN_BUILD_STAMP ON)
  # The libraries are known only once the directory is done: target_link_libraries may follow.
  # EVAL puts the names into the deferred call now; it would read variables only when it runs.
  cmake_language(EVAL CODE "
    cmake_language(DEFER CALL _vorn_stamp_follows_libraries [[${target}]] [[${stamp}]])")
endfunction()

# The library files of this project that `target` links, directly or through other libraries.
function(_vorn_project_library_files target out_var)
  set(files "")
  set(seen "")
  set(pending "${target}")
  while(pending)
    list(POP_FRONT pending current)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items "${current}" ${property})
      if(NOT items)
        continue()
      endif()
      foreach(item IN LISTS items)
        if(NOT TARGET "${item}" OR item IN_LIST seen)
          continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(imported "${item}" IMPORTED)
        get_target_property(type "${item}" TYPE)
        if(imported)
          continue()
        endif()
        if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
          list(APPEND files "$<TARGET_FILE:${item}>")
        elseif(type STREQUAL "OBJECT_LIBRARY")
          list(APPEND files "$<TARGET_OBJECTS:${item}>")
        endif()
        list(APPEND pending "${item}")
      endforeach()
    endforeach()
  endwhile()
  set(${out_var} "${files}" PARENT_SCOPE)
endfunction()

function(_vorn_stamp_follows_libraries target stamp)
  _vorn_project_library_files("${target}" files)
  if(files)
    add_custom_command(OUTPUT "${stamp}" APPEND DEPENDS ${files})
  endif()
endfunction()

# vorn_add_palette(<target> <name> <palette file>)
# Converts the palette file (relative to the current source directory) into <name>/o.c, on the
# target's include path: the target's sources say #include "<name>/o.c". Made again when the
# palette or palconv changes.
function(vorn_add_palette target name palette)
  _vorn_require_target(vorn_add_palette "${target}")
  if(ARGN)
    message(FATAL_ERROR "vorn_add_palette: takes a target, a name and a palette file; "
                        "\"${ARGN}\" is more")
  endif()
  if(NOT name MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
    message(FATAL_ERROR "vorn_add_palette: \"${name}\" is not a palette name: use letters, "
                        "digits, _ . and -, not starting with . or -")
  endif()
  get_target_property(names "${target}" VORN_PALETTES)
  if(names AND name IN_LIST names)
    message(FATAL_ERROR "vorn_add_palette: target \"${target}\" already has a palette named "
                        "\"${name}\"")
  endif()
  get_filename_component(source "${palette}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT EXISTS "${source}" OR IS_DIRECTORY "${source}")
    message(FATAL_ERROR "vorn_add_palette: palette file \"${source}\" not found")
  endif()

  _vorn_generated_dir("${target}" dir)
  set(work "${dir}/palettes/${name}")
  # Made now: not every generator makes a command's working directory.
  file(MAKE_DIRECTORY "${work}")
  # palconv reads o.pal in its working directory: a copy of the palette is put there.
  add_custom_command(
    OUTPUT "${work}/o.c"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${work}/o.pal"
    COMMAND $<TARGET_FILE:vorn::palconv>
    WORKING_DIRECTORY "${work}"
    DEPENDS "${source}" $<TARGET_FILE:vorn::palconv>
    COMMENT "Converting palette ${name} for ${target}"
    VERBATIM)
  _vorn_build_tool_first("${target}" vorn::palconv)

  target_sources("${target}" PRIVATE "${work}/o.c")
  set_source_files_properties("${work}/o.c" TARGET_DIRECTORY "${target}"
                              PROPERTIES HEADER_FILE_ONLY ON)
  target_include_directories("${target}" PRIVATE "${dir}/palettes")
  set_property(TARGET "${target}" APPEND PROPERTY VORN_PALETTES "${name}")
endfunction()
