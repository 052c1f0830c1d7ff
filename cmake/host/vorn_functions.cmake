# vorn_add_build_stamp() and vorn_add_palette(): the vorn command wired into a host target. The
# same file serves the installed package and a host that adds this project with add_subdirectory;
# both give the command as vorn::vorn before including this one. The header is found from where
# this file is: beside it (installed) or in ../../include/vorn/ (the source tree).
#
# Generated files go to <current binary dir>/vorn-generated/<target>/, a directory of the
# target's own, so targets in one directory never share an output.

include_guard(GLOBAL)

# The functions keep the policies they are defined under, so they run the same whatever policies
# the host's cmake_minimum_required() sets.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# A palette that vorn warns of is most likely one that a checkout changed, and its list is then
# wrong: by default the build fails on it. A host that has to build such a palette turns this off.
option(VORN_FATAL_WARNINGS "vorn_add_palette: a palette that vorn warns of fails the build" ON)

# The checks that every call makes of its target: one built here, of a type that compiles
# sources, defined in the directory of the call (where the generated files are made).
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
  get_target_property(type "${target}" TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    message(FATAL_ERROR "${function}: \"${target}\" has type ${type}; it works for "
                        "executables and static, shared, module and object libraries")
  endif()
  get_target_property(target_dir "${target}" SOURCE_DIR)
  if(NOT target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "${function}: call it in the directory that creates target "
                        "\"${target}\", ${target_dir}, not in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
endfunction()

function(_vorn_generated_dir target out_var)
  set(${out_var} "${CMAKE_CURRENT_BINARY_DIR}/vorn-generated/${target}" PARENT_SCOPE)
endfunction()

# SOURCE_DATE_EPOCH by buildstamp's own rule, checked at configure rather than at the first build:
# decimal digits (leading zeros allowed) from 0 to 4294967295; empty means unset.
function(_vorn_check_epoch epoch)
  string(REGEX REPLACE "^0+(.)" "\\1" significant "${epoch}")
  string(LENGTH "${significant}" digits)
  if(NOT epoch MATCHES "^[0-9]+$" OR digits GREATER 10
     OR (digits EQUAL 10 AND significant STRGREATER "4294967295"))
    message(FATAL_ERROR "vorn_add_build_stamp: SOURCE_DATE_EPOCH \"${epoch}\" must be decimal "
                        "digits with a value from 0 to 4294967295")
  endif()
endfunction()

# The SOURCE_DATE_EPOCH this build tree stamps, in `out_var`: the environment's when the configure
# sees one set (empty clears it), kept in the cache for CMake's own re-runs, which see the build's
# environment; otherwise the value kept.
function(_vorn_source_date_epoch out_var)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  else()
    set(epoch "$CACHE{VORN_SOURCE_DATE_EPOCH}")
  endif()
  if(NOT epoch STREQUAL "")
    _vorn_check_epoch("${epoch}")
  endif()
  set(VORN_SOURCE_DATE_EPOCH "${epoch}" CACHE STRING
      "The SOURCE_DATE_EPOCH that the build stamps (empty: the clock); set from the environment by every configure that has one" FORCE)
  set(${out_var} "${epoch}" PARENT_SCOPE)
endfunction()

# The header <vorn/build_stamp.h>: beside this file once installed, in ../../include/vorn/ in the
# source tree.
function(_vorn_header out_var)
  set(header "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/build_stamp.h")
  if(NOT EXISTS "${header}")
    set(header "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../include/vorn/build_stamp.h")
  endif()
  set(${out_var} "${header}" PARENT_SCOPE)
endfunction()

#[=======================================================================[.rst:
vorn_add_build_stamp
--------------------

::

  vorn_add_build_stamp(<target>)

Compiles the date and time of the build into ``<target>``, as ``char VORN_BUILD_DATE[]`` and
``char VORN_BUILD_TIME[]``, declared by ``#include <vorn/build_stamp.h>``.

``<target>``
  An executable or a static, shared, module or object library, created in the directory of the
  call.

The target gets ``build.c`` from ``vorn stamp``, a unit that declares the names before it defines
them, so a host's ``-Wmissing-variable-declarations`` or ``-Wmissing-declarations`` holds; and a
copy of the header in its generated directory on its include path, not the install prefix's
include directory, so a cross build never reads the build machine's headers.

Every stamped target reads its own stamp, in any mix of stamped targets linked into one program.
An executable's stamp keeps the names ``VORN_BUILD_DATE`` and ``VORN_BUILD_TIME``, visible
whatever the host's visibility preset, so code of the program's unstamped shared and static
libraries still reads the program's stamp. A library's sources see the two names through private
compile definitions, as names of that library's own, and where the compiler can (ELF and Mach-O,
with GCC or Clang) those are hidden: a shared or module library neither exports its stamp nor
takes another's. A DLL that MinGW's GNU ld links, which exports every symbol when the sources
mark none, leaves them out of its export table. A library offers its stamp to the programs that
link it through a function of its own, for example
``const char *mylib_build_date(void) { return VORN_BUILD_DATE; }``.

What renews ``build.c``: a change to any source of the target (its palettes included), to a
library built in this project that it links, directly or through other libraries, wherever in
the project that library is defined, or to vorn; and a configure with another
``SOURCE_DATE_EPOCH``. Static libraries that link each other are followed too, and the stamp
never waits for its own target.

``SOURCE_DATE_EPOCH`` is read from the environment whenever CMake configures, its own re-runs
during a build included, and checked then by buildstamp's rule: decimal digits from 0 to
4294967295. A configure that sees it set keeps that value, in the cache variable
``VORN_SOURCE_DATE_EPOCH``, for that build tree; one that does not see it keeps the value kept
before. The build stamps the value kept, unless ``SOURCE_DATE_EPOCH`` is set in the build's own
environment, which wins. Set and empty, as in ``SOURCE_DATE_EPOCH= cmake <build dir>``, it
clears the value, and the build stamps the clock. ``cmake --fresh`` forgets the value kept with
the rest of the cache: that configure keeps what its own environment says.

Limits: one stamp a target; the target must exist before the call.

Example::

  add_executable(game main.c)
  vorn_add_build_stamp(game)
#]=======================================================================]
function(vorn_add_build_stamp)
  if(NOT ARGC EQUAL 1)
    message(FATAL_ERROR "vorn_add_build_stamp: takes one target: vorn_add_build_stamp(<target>)")
  endif()
  set(target "${ARGV0}")
  _vorn_require_target(vorn_add_build_stamp "${target}")
  get_target_property(stamped "${target}" VORN_BUILD_STAMP)
  if(stamped)
    message(FATAL_ERROR "vorn_add_build_stamp: target \"${target}\" already has a build stamp")
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  if(NOT "C" IN_LIST languages)
    message(FATAL_ERROR "vorn_add_build_stamp: build.c is C source; enable C in the project "
                        "(for example project(... LANGUAGES C CXX))")
  endif()
  _vorn_source_date_epoch(epoch)

  _vorn_generated_dir("${target}" dir)
  set(stamp "${dir}/build.c")
  _vorn_header(header)
  file(MAKE_DIRECTORY "${dir}/include/vorn")
  file(COPY_FILE "${header}" "${dir}/include/vorn/build_stamp.h" ONLY_IF_DIFFERENT)
  # A library's stamp goes under names of its own, hidden where the compiler can; an executable's
  # keeps the names and stays visible to the libraries that read it.
  set(hidden "")
  get_target_property(type "${target}" TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    _vorn_library_stamp_names("${target}" date_name time_name)
    target_compile_definitions("${target}" PRIVATE "VORN_BUILD_DATE=${date_name}"
                                                   "VORN_BUILD_TIME=${time_name}")
    set(hidden --hidden)
    # MinGW's GNU ld exports every symbol of a DLL that marks none for export, the stamp too.
    if(MINGW AND CMAKE_C_COMPILER_ID STREQUAL "GNU" AND type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      target_link_options("${target}" PRIVATE "LINKER:--exclude-symbols=${date_name}"
                                               "LINKER:--exclude-symbols=${time_name}")
    endif()
  endif()

  # The epoch kept for this tree is stamped unless the build's own environment has one; the record
  # file, rewritten only when it changes, renews the stamp when a configure changes it.
  set(default_epoch "")
  if(NOT epoch STREQUAL "")
    set(default_epoch "--default-epoch=${epoch}")
  endif()
  set(record "${dir}/source_date_epoch.txt")
  file(CONFIGURE OUTPUT "${record}" CONTENT "${epoch}")

  # Every source of the target but the stamp (and the .rule files CMake lists for the outputs of
  # custom commands); then the libraries, which are known only at the end (see below).
  set(sources "$<FILTER:$<TARGET_PROPERTY:${target},SOURCES>,EXCLUDE,/vorn-generated/[^/]+/build\\.c$|\\.rule$>")
  set(libraries "$<GENEX_EVAL:$<TARGET_PROPERTY:${target},VORN_STAMP_LIBRARIES>>")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND $<TARGET_FILE:vorn::vorn> stamp ${hidden} ${default_epoch} "${stamp}"
    DEPENDS "${sources}" "${libraries}" vorn::vorn "${record}"
    COMMENT "Stamping build.c for ${target}"
    COMMAND_EXPAND_LISTS
    VERBATIM)

  target_sources("${target}" PRIVATE "${stamp}")
  set_source_files_properties("${stamp}" TARGET_DIRECTORY "${target}" PROPERTIES LANGUAGE C)
  target_include_directories("${target}" PRIVATE "${dir}/include")
  set_target_properties("${target}" PROPERTIES VORN_BUILD_STAMP ON)
  # The libraries are all defined only once the top directory is done, wherever the host adds
  # them. EVAL puts the name into the deferred call now; it would read variables only when it runs.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                   CALL _vorn_stamp_follows_libraries [[${target}]])")
endfunction()

# The C names that a library's stamp takes instead of VORN_BUILD_DATE and VORN_BUILD_TIME: the
# target's name made an identifier, and a hash of the project's and the target's names, so that
# no two targets share them, however alike their names.
function(_vorn_library_stamp_names target date_var time_var)
  string(MAKE_C_IDENTIFIER "${target}" identifier)
  string(TOUPPER "${identifier}" identifier)
  string(MD5 hash "${PROJECT_NAME}/${target}")
  string(SUBSTRING "${hash}" 0 8 hash)
  string(TOUPPER "${hash}" hash)
  set(${date_var} "VORN_BUILD_DATE_${identifier}_${hash}" PARENT_SCOPE)
  set(${time_var} "VORN_BUILD_TIME_${identifier}_${hash}" PARENT_SCOPE)
endfunction()

# The libraries built in this project that `target` links, directly or through other libraries,
# in `out_var`: each once, aliases resolved, imported ones left out, and never `target` itself,
# which static libraries that link each other lead back to.
function(_vorn_linked_libraries target out_var)
  set(found "")
  set(seen "${target}")
  set(pending "${target}")
  while(pending)
    list(POP_FRONT pending current)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items "${current}" ${property})
      if(NOT items)
        continue()
      endif()
      # A library may stand inside generator expressions: $<LINK_ONLY:a> (a static library's
      # private links, as its interface has them), $<BUILD_INTERFACE:a>,
      # $<LINK_LIBRARY:WHOLE_ARCHIVE,a,b> and the like. Every name in them that is a target is
      # followed, whatever the expression's condition: the stamp may be renewed once too often,
      # never once too few.
      # A namespace's :: (mylib::core) is kept while the expressions are taken apart.
      string(REPLACE "::" "@vorn-namespace@" names "${items}")
      string(REGEX REPLACE "[$<>:,]" ";" names "${names}")
      string(REPLACE "@vorn-namespace@" "::" names "${names}")
      foreach(item IN LISTS names)
        if(item STREQUAL "" OR NOT TARGET "${item}")
          continue()
        endif()
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
          set(item "${aliased}")
        endif()
        get_target_property(imported "${item}" IMPORTED)
        if(imported OR item IN_LIST seen)
          continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(type "${item}" TYPE)
        if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
          list(APPEND found "${item}")
        endif()
        list(APPEND pending "${item}")
      endforeach()
    endforeach()
  endwhile()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

# What of this project's libraries `target` links, a change to which must renew its stamp: a
# built library by its name, which a custom command's DEPENDS takes as its file; an object
# library by its object files, which the build knows however its sources are named or made. The
# target itself is never among them, even when libraries link it back.
function(_vorn_stamp_follows_libraries target)
  set(depends "")
  _vorn_linked_libraries("${target}" libraries)
  foreach(library IN LISTS libraries)
    get_target_property(type "${library}" TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      list(APPEND depends "$<TARGET_OBJECTS:${library}>")
    else()
      list(APPEND depends "${library}")
    endif()
  endforeach()
  set_target_properties("${target}" PROPERTIES VORN_STAMP_LIBRARIES "${depends}")
endfunction()

#[=======================================================================[.rst:
vorn_add_palette
----------------

::

  vorn_add_palette(<target> <name> <palette file>)

Converts a palette with ``vorn palette``, as palconv converts ``o.pal``, into a C initializer list
that the target's sources include as ``#include "<name>/o.c"``.

``<target>``
  An executable or a static, shared, module or object library, created in the directory of the
  call.

``<name>``
  The palette's name within the target: letters, digits, ``_``, ``.`` and ``-``, not starting
  with ``.`` or ``-``. Each target has its own names; two targets may use the same one.

``<palette file>``
  The palette text, absolute or relative: a relative one is the file in the current source
  directory, or else a file of that name that the build makes in the current binary directory, as
  CMake resolves a source. It must exist at configure time, unless the build makes it: a file
  marked ``GENERATED``, such as the output of an ``add_custom_command()`` in the same directory,
  or one in the build tree. Its path may hold neither ``;`` nor ``\``.

What renews ``o.c``: a change to the palette file (a palette the build makes is converted after
the command that makes it, and again each time that command runs), to vorn, or to
``VORN_FATAL_WARNINGS``. A conversion that fails, or a palette that changes while it is
converted, fails that build with no ``o.c`` left, so the next build converts it again; a stopped
build leaves the old ``o.c`` or none.

A palette that vorn warns of (lines with LF ends, as a checkout that changes line ends leaves a
CR LF palette; a byte order mark) fails the build too, with no ``o.c``: vorn runs with
``--fatal-warnings``. The build output names the palette file as the call gave it, and the line,
as compilers do, such as ``palettes/sea.pal:1: error: ...``, with how to mend the file.

``VORN_FATAL_WARNINGS``
  A ``BOOL`` cache variable, ``ON`` unless set, for installed and in-tree hosts alike. ``OFF``
  (``cmake -DVORN_FATAL_WARNINGS=OFF <build dir>``) lets such a palette through: it is converted
  as vorn reads it, and the message shows as ``palettes/sea.pal:1: warning: ...``. The function
  reads the variable when it is called, so a host may also set it in its own code, before
  ``find_package(vorn)`` or ``add_subdirectory()``: ``set(VORN_FATAL_WARNINGS OFF CACHE BOOL "")``.

Limits: the target must exist before the call; a name once a target.

Example::

  add_executable(game main.c)
  vorn_add_palette(game sea palettes/sea.pal)   # main.c: #include "sea/o.c"
#]=======================================================================]
function(vorn_add_palette)
  if(NOT ARGC EQUAL 3)
    message(FATAL_ERROR "vorn_add_palette: takes a target, a name and a palette file: "
                        "vorn_add_palette(<target> <name> <palette file>)")
  endif()
  set(target "${ARGV0}")
  set(name "${ARGV1}")
  set(palette "${ARGV2}")
  _vorn_require_target(vorn_add_palette "${target}")
  if(NOT name MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
    message(FATAL_ERROR "vorn_add_palette: \"${name}\" is not a palette name: use letters, "
                        "digits, _ . and -, not starting with . or -")
  endif()
  # One property a name, so that a call costs the same however many palettes the target has.
  get_property(taken TARGET "${target}" PROPERTY "VORN_PALETTE_${name}" SET)
  if(taken)
    message(FATAL_ERROR "vorn_add_palette: target \"${target}\" already has a palette named "
                        "\"${name}\"")
  endif()
  # A ; splits the path in every list it goes through, and a \ is a separator on Windows only.
  string(FIND "${palette}" ";" semicolon)
  string(FIND "${palette}" "\\" backslash)
  if(NOT semicolon EQUAL -1 OR NOT backslash EQUAL -1)
    message(FATAL_ERROR "vorn_add_palette: palette file \"${palette}\" has a ; or a \\ in its "
                        "path; rename it, and write / between directories")
  endif()
  # vorn names the palette in its warnings as given, so it runs where the given name leads: the
  # source directory, or the binary directory for a relative palette the build makes there.
  set(base "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(source "${palette}" ABSOLUTE BASE_DIR "${base}")
  if(NOT IS_ABSOLUTE "${palette}" AND NOT EXISTS "${source}")
    get_filename_component(made "${palette}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
    get_source_file_property(made_here "${made}" GENERATED)
    if(made_here)
      set(base "${CMAKE_CURRENT_BINARY_DIR}")
      set(source "${made}")
    endif()
  endif()
  if(IS_DIRECTORY "${source}" OR NOT EXISTS "${source}")
    get_source_file_property(generated "${source}" GENERATED)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE in_build_tree)
    if(IS_DIRECTORY "${source}" OR NOT (generated OR (in_build_tree AND
                                        NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)))
      message(FATAL_ERROR "vorn_add_palette: palette file \"${source}\" not found")
    endif()
  endif()

  _vorn_generated_dir("${target}" dir)
  set(list "${dir}/palettes/${name}/o.c")
  # A changed command line converts the palette again (Ninja and the Makefile generators keep a
  # hash of each rule), so a new VORN_FATAL_WARNINGS takes effect at the next build.
  set(fatal "")
  if(VORN_FATAL_WARNINGS)
    set(fatal --fatal-warnings)
  endif()
  add_custom_command(
    OUTPUT "${list}"
    COMMAND $<TARGET_FILE:vorn::vorn> palette ${fatal} -- "${palette}" "${list}"
    WORKING_DIRECTORY "${base}"
    DEPENDS "${source}" vorn::vorn
    COMMENT "Converting palette ${name} for ${target}"
    VERBATIM)

  target_sources("${target}" PRIVATE "${list}")
  set_source_files_properties("${list}" TARGET_DIRECTORY "${target}"
                              PROPERTIES HEADER_FILE_ONLY ON)
  get_property(palettes_included TARGET "${target}" PROPERTY VORN_PALETTES_INCLUDED SET)
  if(NOT palettes_included)
    target_include_directories("${target}" PRIVATE "${dir}/palettes")
    set_property(TARGET "${target}" PROPERTY VORN_PALETTES_INCLUDED ON)
  endif()
  set_property(TARGET "${target}" PROPERTY "VORN_PALETTE_${name}" ON)
endfunction()

cmake_policy(POP)
