# vorn_add_build_stamp(), vorn_add_palette() and vorn_add_palette_preview(): the vorn command
# wired into a host target. The same file serves the installed package and a host that adds this
# project with add_subdirectory; both define the command as vorn::vorn before a function is
# called (and check a program given in its place with _vorn_given_program). The header is found
# from where this file is: beside it (installed) or in ../../include/vorn/ (the source tree).
#
# Generated files go to <current binary dir>/vorn-generated/<target>/, a directory of the
# target's own, so targets in one directory never share an output; with a multi-config generator,
# what a configuration makes of its own goes under <Config>/ there (the stamp, and the lists and
# pictures of a vorn built in the tree).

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

# The path `relative` under the generated directory `dir`, in `out_var`, for the stamp, and for
# the lists and pictures of a vorn built in the tree (_vorn_palette_dirs). With a multi-config
# generator every configuration of a build tree links its own libraries and runs its own vorn, so
# each has its own files, under $<CONFIG>/, and a build of one never touches another's; each
# configuration's file goes in `files_var`, for its source properties. Xcode takes no sources that
# vary by configuration: there they share one file. A macro: it sets the two variables in the
# caller's scope, and the caller's _vorn_multi_config.
macro(_vorn_config_path dir relative out_var files_var)
  get_property(_vorn_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(_vorn_multi_config AND NOT CMAKE_GENERATOR STREQUAL "Xcode")
    set(${out_var} "${dir}/$<CONFIG>/${relative}")
    set(${files_var} ${CMAKE_CONFIGURATION_TYPES})
    list(TRANSFORM ${files_var} PREPEND "${dir}/")
    list(TRANSFORM ${files_var} APPEND "/${relative}")
  else()
    set(${out_var} "${dir}/${relative}")
    set(${files_var} "${${out_var}}")
  endif()
endmacro()

# Marks what the functions generate for `target` as units of their own: a unity build that took
# the stamp into its batch would compile the whole batch again for each new stamp, and a
# precompiled header has nothing to give a unit that includes nothing of the host's.
function(_vorn_own_units target)
  set_source_files_properties(${ARGN} TARGET_DIRECTORY "${target}" PROPERTIES
                              SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The program that the cache variable `variable` names instead of a tool of vorn's, in `out_var`
# (empty when it names none), checked at configure so that no build fails for want of it: a path
# must be the full path of a file; a bare name, as a compiler may be given, is looked for on PATH.
function(_vorn_given_program variable out_var)
  set(given "${${variable}}")
  if(NOT given STREQUAL "")
    if(NOT given MATCHES "[/\\\\]")
      find_program(found NAMES "${given}" NO_CACHE NO_PACKAGE_ROOT_PATH NO_CMAKE_PATH
                   NO_CMAKE_ENVIRONMENT_PATH NO_CMAKE_SYSTEM_PATH NO_CMAKE_FIND_ROOT_PATH)
      if(NOT found)
        message(FATAL_ERROR "vorn: ${variable} is \"${given}\", a name found on no directory of "
                            "PATH; set it to the full path of the program")
      endif()
      set(given "${found}")
    elseif(NOT IS_ABSOLUTE "${given}")
      message(FATAL_ERROR "vorn: ${variable} is \"${given}\", a relative path; set it to the full "
                          "path of the program")
    elseif(NOT EXISTS "${given}" OR IS_DIRECTORY "${given}")
      message(FATAL_ERROR "vorn: ${variable} is \"${given}\", which is no file; set it to the "
                          "full path of the program")
    endif()
  endif()
  set(${out_var} "${given}" PARENT_SCOPE)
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

  vorn_add_build_stamp(<target> [OUT_VAR <variable>])
  vorn_add_build_stamp(TARGET <target> [OUT_VAR <variable>])

Compiles the date and time of the build into ``<target>``, as ``char VORN_BUILD_DATE[]`` and
``char VORN_BUILD_TIME[]``, declared by ``#include <vorn/build_stamp.h>``.

``<target>``, ``TARGET <target>``
  An executable or a static, shared, module or object library, created in the directory of the
  call. A call of the one argument reads it as the target, even one named ``TARGET``.

``OUT_VAR <variable>``
  Sets ``<variable>`` in the caller's scope to the path of ``build.c``, for rules of the host's
  own that use it. With a multi-config generator the path holds ``$<CONFIG>``, for a generator
  expression context such as ``add_custom_command(... DEPENDS ...)``.

An unknown keyword, a keyword without its value or an argument too many stops the configure with
the function's own message.

The target gets ``build.c`` from ``vorn stamp``, a unit that declares the names before it defines
them, so a host's ``-Wmissing-variable-declarations`` or ``-Wmissing-declarations`` holds; and a
copy of the header in its generated directory on its include path, not the install prefix's
include directory, so a cross build never reads the build machine's headers. ``build.c`` is a
unit of its own (``SKIP_UNITY_BUILD_INCLUSION`` and ``SKIP_PRECOMPILE_HEADERS``): a unity build
compiles only the stamp again for a new stamp, and it never waits for a precompiled header.

With a multi-config generator (Ninja Multi-Config, Visual Studio) each configuration has its own
``build.c``, in ``$<CONFIG>/`` of the target's generated directory, made after that
configuration's libraries: a build of one configuration never renews another's stamp, nor builds
another's libraries, and ``app:Release`` of a cross-config Ninja Multi-Config build stamps with
Release's libraries. Xcode takes no sources that vary by configuration: there the configurations
share one ``build.c``.

Every stamped target reads its own stamp, in any mix of stamped targets linked into one program.
An executable's stamp keeps the names ``VORN_BUILD_DATE`` and ``VORN_BUILD_TIME``, visible
whatever the host's visibility preset, so code of the program's unstamped shared and static
libraries still reads the program's stamp. A library's sources see the two names through private
compile definitions, as names of that library's own, and where the compiler can (ELF and Mach-O,
with GCC or Clang) those are hidden: a shared or module library neither exports its stamp nor
takes another's. A DLL for MinGW (or Cygwin), linked by GNU ld or LLVM lld through gcc or a
clang of GNU command line, leaves them out of its export table, which otherwise holds every
symbol when the sources mark none for export: through the linker's ``--exclude-symbols`` where it
has it (GNU ld, lld 16 and newer; checked once a build tree, as
``VORN_LINKER_EXCLUDES_SYMBOLS``), else through a unit ``not_exported.c`` that defines the two
names' import pointers, which lld takes to mean that it must not export them. MSVC exports
nothing unasked. A library offers its stamp to the programs that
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

The directory of the call must have C enabled (``project(... LANGUAGES C CXX)`` or
``enable_language(C)``): C enabled by a subproject alone, such as googletest's, stops the
configure with a message that says so.

Limits: one stamp a target; the target must exist before the call.

Example::

  add_executable(game main.c)
  vorn_add_build_stamp(game)
  # or: vorn_add_build_stamp(TARGET game OUT_VAR game_stamp)
#]=======================================================================]
function(vorn_add_build_stamp)
  string(CONCAT usage "vorn_add_build_stamp(<target> [OUT_VAR <variable>]) or "
                      "vorn_add_build_stamp(TARGET <target> [OUT_VAR <variable>])")
  if(ARGC EQUAL 0)
    message(FATAL_ERROR "vorn_add_build_stamp: takes a target; call ${usage}")
  endif()
  # The call of one argument reads as it always has, even for a target named TARGET.
  if(ARGC GREATER 1 AND ARGV0 STREQUAL "TARGET")
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;OUT_VAR" "")
  else()
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUT_VAR" "")
    set(arg_TARGET "${ARGV0}")
  endif()
  _vorn_check_call(vorn_add_build_stamp "TARGET" "${usage}")
  set(target "${arg_TARGET}")
  _vorn_require_target(vorn_add_build_stamp "${target}")
  get_target_property(stamped "${target}" VORN_BUILD_STAMP)
  if(stamped)
    message(FATAL_ERROR "vorn_add_build_stamp: target \"${target}\" already has a build stamp")
  endif()
  # C where the target is, which the call's directory is: the project's list of languages also
  # holds those that a subproject alone enabled, whose compiler this directory does not see.
  if(NOT CMAKE_C_COMPILER_LOADED)
    message(FATAL_ERROR "vorn_add_build_stamp: build.c is C source, and C is not enabled in the "
                        "directory of target \"${target}\"; add it there: "
                        "project(... LANGUAGES C CXX) or enable_language(C)")
  endif()
  _vorn_source_date_epoch(epoch)

  _vorn_generated_dir("${target}" dir)
  _vorn_config_path("${dir}" build.c stamp stamps)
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
    if(type MATCHES "^(SHARED|MODULE)_LIBRARY$")
      _vorn_keep_out_of_exports("${target}" "${dir}" "${date_name}" "${time_name}")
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
  set(sources "$<FILTER:$<TARGET_PROPERTY:${target},SOURCES>,EXCLUDE,/vorn-generated/[^/]+/([^/]+/)?build\\.c$|\\.rule$>")
  set(libraries "$<GENEX_EVAL:$<TARGET_PROPERTY:${target},VORN_STAMP_LIBRARIES>>")
  # vorn::vorn by name, so that a cross build runs one it builds through the target's
  # CROSSCOMPILING_EMULATOR.
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND vorn::vorn stamp ${hidden} ${default_epoch} -- "${stamp}"
    DEPENDS "${sources}" "${libraries}" vorn::vorn "${record}"
    COMMENT "Stamping build.c for ${target}"
    COMMAND_EXPAND_LISTS
    VERBATIM)

  target_sources("${target}" PRIVATE "${stamp}")
  set_source_files_properties(${stamps} TARGET_DIRECTORY "${target}" PROPERTIES LANGUAGE C)
  _vorn_own_units("${target}" ${stamps})
  target_include_directories("${target}" PRIVATE "${dir}/include")
  set_target_properties("${target}" PROPERTIES VORN_BUILD_STAMP ON)
  # The libraries are all defined only once the top directory is done, wherever the host adds
  # them. EVAL puts the name into the deferred call now; it would read variables only when it runs.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                   CALL _vorn_stamp_follows_libraries [[${target}]])")
  if(DEFINED arg_OUT_VAR)
    set(${arg_OUT_VAR} "${stamp}" PARENT_SCOPE)
  endif()
endfunction()

# The checks of a call's arguments, after cmake_parse_arguments() with the prefix arg: no argument
# left over, every keyword given a value, and each of `required` given.
macro(_vorn_check_call function required usage)
  if(DEFINED arg_UNPARSED_ARGUMENTS)
    list(GET arg_UNPARSED_ARGUMENTS 0 _vorn_stray)
    message(FATAL_ERROR "${function}: unexpected argument \"${_vorn_stray}\" (an unknown keyword, "
                        "or one argument too many); call ${usage}")
  endif()
  if(DEFINED arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${function}: ${arg_KEYWORDS_MISSING_VALUES} takes a value; call ${usage}")
  endif()
  foreach(_vorn_keyword IN ITEMS ${required})
    if(NOT DEFINED arg_${_vorn_keyword})
      message(FATAL_ERROR "${function}: ${_vorn_keyword} is missing; call ${usage}")
    endif()
  endforeach()
endmacro()

# A DLL that GNU ld or LLVM lld links for MinGW (or Cygwin) exports every symbol when its sources
# mark none for export, the stamp's too. The linker does it, driven by gcc or by a clang of GNU
# command-line: its --exclude-symbols leaves the two names out, and lld before version 16, which
# lacks the option, leaves out a name whose import pointer __imp_<name> the DLL defines (and the
# pointer itself, by its prefix).
function(_vorn_keep_out_of_exports target dir date_name time_name)
  if(NOT (MINGW OR CYGWIN) OR NOT (CMAKE_C_COMPILER_ID STREQUAL "GNU"
                                   OR CMAKE_C_COMPILER_FRONTEND_VARIANT STREQUAL "GNU"))
    return()
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(C "LINKER:--exclude-symbols=vorn_probe" VORN_LINKER_EXCLUDES_SYMBOLS)
  if(VORN_LINKER_EXCLUDES_SYMBOLS)
    target_link_options("${target}" PRIVATE "LINKER:--exclude-symbols=${date_name}"
                                             "LINKER:--exclude-symbols=${time_name}")
  else()
    set(unit "${dir}/not_exported.c")
    set(text "/* The stamp's import pointers: lld exports no name whose pointer the DLL defines. */\n")
    foreach(name IN ITEMS "${date_name}" "${time_name}")
      string(APPEND text "extern char ${name}[];\nextern char *__imp_${name};\n"
                         "char *__imp_${name} = ${name};\n")
    endforeach()
    file(CONFIGURE OUTPUT "${unit}" CONTENT "${text}")
    target_sources("${target}" PRIVATE "${unit}")
    set_source_files_properties("${unit}" TARGET_DIRECTORY "${target}" PROPERTIES LANGUAGE C)
    _vorn_own_units("${target}" "${unit}")
  endif()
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
# built library by its file, an object library by its object files, which the build knows however
# its sources are named or made; each of the stamp's own configuration (a target's bare name in
# DEPENDS would be that of the build file in use, with Ninja Multi-Config's cross-config builds:
# app:Release from build-Debug.ninja). Linked, each is built before the target's own rules. The
# target itself is never among them, even when libraries link it back.
function(_vorn_stamp_follows_libraries target)
  set(depends "")
  _vorn_linked_libraries("${target}" libraries)
  foreach(library IN LISTS libraries)
    get_target_property(type "${library}" TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
      list(APPEND depends "$<TARGET_OBJECTS:${library}>")
    else()
      list(APPEND depends "$<TARGET_FILE:${library}>")
    endif()
  endforeach()
  set_target_properties("${target}" PROPERTIES VORN_STAMP_LIBRARIES "${depends}")
endfunction()

#[=======================================================================[.rst:
vorn_add_palette
----------------

::

  vorn_add_palette(<target> <name> <palette file> [FORMAT <format>] [LEVELS 6]
                   [OUT_VAR <variable>])
  vorn_add_palette(TARGET <target> NAME <name> PALETTE <palette file> [FORMAT <format>]
                   [LEVELS 6] [OUT_VAR <variable>])

Converts a palette with ``vorn palette``, as palconv converts ``o.pal``, into a C initializer list
that the target's sources include as ``#include "<name>/o.c"``.

``<target>``, ``TARGET <target>``
  An executable or a static, shared, module or object library, created in the directory of the
  call. A call of three arguments reads them in place, even for a target named ``TARGET``.

``<name>``, ``NAME <name>``
  The palette's name within the target: letters, digits, ``_``, ``.`` and ``-``, not starting
  with ``.`` or ``-``. Each target has its own names; two targets may use the same one.

``<palette file>``, ``PALETTE <palette file>``
  The palette text, absolute or relative: a relative one is the file in the current source
  directory, or else a file of that name that the build makes in the current binary directory, as
  CMake resolves a source. It must exist at configure time, unless the build makes it: a file
  marked ``GENERATED``, such as the output of an ``add_custom_command()`` in the same directory,
  or one in the build tree. Its path may hold neither ``;`` nor ``\``, and may start with ``-``
  (vorn's options end before it). vorn reads it by its name's end: a GIMP palette (``.gpl``), an
  Adobe colour table (``.act``), a list of hex colours (``.hex``) or an indexed PNG (``.png``);
  a palette of any other name is the classic format.

``FORMAT <format>``
  Reads the palette in ``<format>`` whatever its name: ``gpl``, ``jasc`` (JASC-PAL, which a
  ``.pal`` name does not select), ``act``, ``hex``, ``png`` or ``raw`` (byte triples), passed to
  vorn as ``--from=<format>``. Any other format stops the configure.

``LEVELS 6``
  Writes each 8-bit colour value as a 6-bit level, as a VGA palette register takes it, passed
  to vorn as ``--levels=6``. Without it the values are written as they are. Any other count
  stops the configure.

``OUT_VAR <variable>``
  Sets ``<variable>`` in the caller's scope to the path of ``o.c``, for rules of the host's own
  that use it. When each configuration has its own ``o.c`` (below), the path holds
  ``$<CONFIG>``, for a generator expression context such as ``add_custom_command(... DEPENDS
  ...)``.

An unknown keyword, a keyword without its value, a keyword form without ``TARGET``, ``NAME`` or
``PALETTE``, or an argument too many stops the configure with the function's own message.

``o.c`` is a header-only source, never compiled alone nor taken into a unity batch. With a
multi-config generator (not Xcode) and vorn built in the same tree, each configuration has its
own, in ``$<CONFIG>/`` of the target's generated directory, converted by that configuration's
vorn, so a build of one configuration never converts another's. With an installed vorn, or one
given by ``VORN_EXECUTABLE``, which is the same program for every configuration, the
configurations share one ``o.c``: the first configuration built converts it, and the others find
it up to date.

What renews ``o.c``: a change to the palette file (a palette the build makes is converted after the
command that makes it, and again each time that command runs), to vorn, to the call's ``FORMAT`` or
``LEVELS``, or to ``VORN_FATAL_WARNINGS``. A conversion that fails, or a palette that changes while
it is converted, fails that build with no ``o.c`` left, so the next build converts it again; a
stopped build leaves the old ``o.c`` or none.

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
  # or: vorn_add_palette(TARGET game NAME sea PALETTE palettes/sea.pal OUT_VAR sea_list)
  vorn_add_palette(game sky art/sky.gpl)        # a GIMP palette, by its name
  vorn_add_palette(game dos art/dos.pal FORMAT jasc LEVELS 6)
#]=======================================================================]
function(vorn_add_palette)
  _vorn_palette_arguments(vorn_add_palette "FORMAT;LEVELS;OUT_VAR")
  # The target's checks and the include directory once a target: a target's name, type and
  # directory never change, so a call in the directory where they held holds too. The record, the
  # target's palette directories, is kept by the name the call gave and the directory of the
  # call, so an alias of a checked target, or a call in another directory, is checked anew.
  set(record "_VORN_PALETTE_DIRS_OF_${target}_IN_${CMAKE_CURRENT_SOURCE_DIR}")
  get_property(palette_dirs GLOBAL PROPERTY "${record}")
  if(NOT palette_dirs)
    _vorn_require_target(vorn_add_palette "${target}")
    _vorn_palette_dirs("${target}" palette_dirs)
    list(GET palette_dirs 0 include_dir)
    target_include_directories("${target}" PRIVATE "${include_dir}")
    set_property(GLOBAL PROPERTY "${record}" "${palette_dirs}")
  endif()
  # One property a name, so that a call costs the same however many palettes the target has.
  get_property(taken TARGET "${target}" PROPERTY "VORN_PALETTE_${name}" SET)
  if(taken)
    message(FATAL_ERROR "vorn_add_palette: target \"${target}\" already has a palette named "
                        "\"${name}\"")
  endif()
  # A palette of the source tree, as most are, needs none of _vorn_palette_file's other checks.
  set(base "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(source "${palette}" ABSOLUTE BASE_DIR "${base}")
  if(palette MATCHES "[;\\]" OR NOT EXISTS "${source}" OR IS_DIRECTORY "${source}")
    _vorn_palette_file(vorn_add_palette "${palette}" base source)
  endif()

  # The list's path, and each file of it (each configuration's, where it has its own).
  list(POP_FRONT palette_dirs list)
  string(APPEND list "/${name}/o.c")
  set(lists "${list}")
  if(palette_dirs)
    set(lists ${palette_dirs})
    list(TRANSFORM lists APPEND "/${name}/o.c")
  endif()
  # A changed command line converts the palette again (Ninja and the Makefile generators keep a
  # hash of each rule), so a new VORN_FATAL_WARNINGS takes effect at the next build.
  if(VORN_FATAL_WARNINGS)
    set(fatal --fatal-warnings)
  else()
    set(fatal "")
  endif()
  add_custom_command(
    OUTPUT "${list}"
    COMMAND vorn::vorn palette ${fatal} ${format} ${levels} -- "${palette}" "${list}"
    WORKING_DIRECTORY "${base}"
    DEPENDS "${source}" vorn::vorn
    COMMENT "Converting palette ${name} for ${target}"
    VERBATIM)

  target_sources("${target}" PRIVATE "${list}")
  # A header-only source, and a unit of its own as _vorn_own_units makes it, in one call.
  # The call's directory is the target's.
  set_source_files_properties(${lists} PROPERTIES HEADER_FILE_ONLY ON
                              SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  set_property(TARGET "${target}" PROPERTY "VORN_PALETTE_${name}" ON)
  if(NOT out_var STREQUAL "")
    set(${out_var} "${list}" PARENT_SCOPE)
  endif()
endfunction()

# The arguments of a call of vorn_add_palette() or vorn_add_palette_preview(), `function`, which
# take the same ones: a target, a name and a palette file, by place or by keyword, then the keywords
# of `keywords` (of FORMAT, LEVELS, OUT_VAR, OUT_TARGET), and checks them and the name. Sets target,
# name and palette; out_var and out_target, the variables named; and format and levels, the options
# that pass FORMAT and LEVELS on to vorn; each empty when not given. The call of three arguments, as
# most hosts write it, reads them in place, even for a target named TARGET. A macro, so that it
# reads the calling function's own arguments (a macro's ${ARGV0} would be its own) and sets its
# variables in the function's scope; it sets every one, so none is read from the caller's.
macro(_vorn_palette_arguments function keywords)
  set(out_var "")
  set(out_target "")
  set(format "")
  set(levels "")
  # The calling function's ARGV0, ARGV1 and ARGV2, by a name made at run time.
  set(_vorn_argv ARGV)
  if(ARGC EQUAL 3)
    set(target "${${_vorn_argv}0}")
    set(name "${${_vorn_argv}1}")
    set(palette "${${_vorn_argv}2}")
  else()
    _vorn_palette_keywords(${function} "${keywords}")
  endif()
  # The name makes one directory.
  if(NOT name MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
    message(FATAL_ERROR "${function}: \"${name}\" is not a palette name: use letters, digits, _ . "
                        "and -, not starting with . or -")
  endif()
endmacro()

# The keyword form of _vorn_palette_arguments(), and the positional form with keywords after the
# three arguments: a macro of its own, which the call of three arguments never expands. It sets
# the variables of the keywords given, over the empty values that _vorn_palette_arguments() set.
macro(_vorn_palette_keywords function keywords)
  _vorn_palette_usage(${function} "${keywords}" _vorn_usage)
  if(ARGC GREATER 0 AND ARGV0 STREQUAL "TARGET")
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;NAME;PALETTE;${keywords}" "")
  elseif(ARGC LESS 3)
    message(FATAL_ERROR "${function}: takes a target, a name and a palette file; call "
                        "${_vorn_usage}")
  else()
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "${keywords}" "")
    set(arg_TARGET "${${_vorn_argv}0}")
    set(arg_NAME "${${_vorn_argv}1}")
    set(arg_PALETTE "${${_vorn_argv}2}")
  endif()
  _vorn_check_call(${function} "TARGET;NAME;PALETTE" "${_vorn_usage}")
  set(target "${arg_TARGET}")
  set(name "${arg_NAME}")
  set(palette "${arg_PALETTE}")
  if(DEFINED arg_OUT_VAR)
    set(out_var "${arg_OUT_VAR}")
  endif()
  if(DEFINED arg_OUT_TARGET)
    set(out_target "${arg_OUT_TARGET}")
  endif()
  if(DEFINED arg_FORMAT)
    # The formats of vorn's --from. Without FORMAT vorn reads a palette by its name's end (.gpl,
    # .act, .hex, .png), and one of any other name in the classic format.
    if(NOT arg_FORMAT MATCHES "^(gpl|jasc|act|hex|png|raw)$")
      message(FATAL_ERROR "${function}: FORMAT is \"${arg_FORMAT}\", which vorn does not read; "
                          "use gpl, jasc, act, hex, png or raw, or leave FORMAT out to read the "
                          "palette by its name's end")
    endif()
    set(format "--from=${arg_FORMAT}")
  endif()
  if(DEFINED arg_LEVELS)
    if(NOT arg_LEVELS STREQUAL "6")
      message(FATAL_ERROR "${function}: LEVELS is \"${arg_LEVELS}\"; vorn writes 6-bit levels "
                          "with LEVELS 6, and the values as they are without LEVELS")
    endif()
    set(levels "--levels=6")
  endif()
endmacro()

# The usage of `function` with the keywords `keywords`, in `out_var`, for its messages.
function(_vorn_palette_usage function keywords out_var)
  set(options "")
  foreach(keyword IN LISTS keywords)
    if(keyword STREQUAL "FORMAT")
      string(APPEND options " [FORMAT <format>]")
    elseif(keyword STREQUAL "LEVELS")
      string(APPEND options " [LEVELS 6]")
    else()
      string(APPEND options " [${keyword} <variable>]")
    endif()
  endforeach()
  string(CONCAT usage "${function}(<target> <name> <palette file>${options}) or ${function}("
                      "TARGET <target> NAME <name> PALETTE <palette file>${options})")
  set(${out_var} "${usage}" PARENT_SCOPE)
endfunction()

# Where `target`'s lists and pictures go, in `out_var`: the directory of the paths that a call
# gives, then, when it holds $<CONFIG>, each configuration's. With a multi-config generator and a
# vorn built in this tree, each configuration converts with a vorn of its own, so each has its own
# files, as it has its own stamp (_vorn_config_path). A vorn imported or given is one program for
# every configuration, whose files are then the same bytes in each: they share one, which the
# build of the first configuration makes and the others find up to date.
function(_vorn_palette_dirs target out_var)
  _vorn_generated_dir("${target}" dir)
  get_target_property(imported vorn::vorn IMPORTED)
  if(imported)
    set(${out_var} "${dir}/palettes" PARENT_SCOPE)
    return()
  endif()
  _vorn_config_path("${dir}" palettes path paths)
  if(path STREQUAL paths)
    set(${out_var} "${path}" PARENT_SCOPE)
  else()
    set(${out_var} "${path}" ${paths} PARENT_SCOPE)
  endif()
endfunction()

# The palette file of a call, as vorn_add_palette() takes it: in `source_var` its full path, and in
# `base_var` the directory that vorn runs in, so it names the palette as the call gave it: the
# source directory, or the binary directory for a relative palette the build makes there. Stops
# the configure on a path that no list carries whole, or on a palette that is not there and that
# the build does not make.
function(_vorn_palette_file function palette base_var source_var)
  # A ; splits the path in every list it goes through, and a \ is a separator on Windows only.
  if(palette MATCHES "[;\\]")
    message(FATAL_ERROR "${function}: palette file \"${palette}\" has a ; or a \\ in its path; "
                        "rename it, and write / between directories")
  endif()
  set(base "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(source "${palette}" ABSOLUTE BASE_DIR "${base}")
  # Most palettes are files of the source tree.
  if(EXISTS "${source}" AND NOT IS_DIRECTORY "${source}")
    set(${base_var} "${base}" PARENT_SCOPE)
    set(${source_var} "${source}" PARENT_SCOPE)
    return()
  endif()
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
      message(FATAL_ERROR "${function}: palette file \"${source}\" not found")
    endif()
  endif()
  set(${base_var} "${base}" PARENT_SCOPE)
  set(${source_var} "${source}" PARENT_SCOPE)
endfunction()

#[=======================================================================[.rst:
vorn_add_palette_preview
------------------------

::

  vorn_add_palette_preview(<target> <name> <palette file> [FORMAT <format>] [LEVELS 6]
                           [OUT_VAR <variable>] [OUT_TARGET <variable>])
  vorn_add_palette_preview(TARGET <target> NAME <name> PALETTE <palette file>
                           [FORMAT <format>] [LEVELS 6] [OUT_VAR <variable>]
                           [OUT_TARGET <variable>])

Draws a palette with ``vorn preview`` into ``preview.svg``, an SVG image of one swatch per entry
for a host's docs, beside the list that ``vorn_add_palette()`` makes of the same name
(``palettes/<name>/`` of the target's generated directory). The picture is drawn by a target of
its own, ``<target>_preview_<name>``, which ``<target>`` depends on, so it is made with the
target. It is no source of the target and is not installed. A host's docs rule takes its path
through ``OUT_VAR`` and waits for it through ``OUT_TARGET``::

  add_custom_command(OUTPUT manual/sea.svg
    COMMAND ${CMAKE_COMMAND} -E copy ${sea_picture} manual/sea.svg
    DEPENDS ${sea_picture})
  add_custom_target(docs ALL DEPENDS manual/sea.svg)
  add_dependencies(docs ${sea_drawn})

The rule may be in this directory or in any directory added after the call, and the picture is drawn
once, by its own target, however many rules wait for it. Without ``add_dependencies()``, the
Makefile generators have no rule for the picture in another directory ("No rule to make target"),
and in the picture's directory they may draw it a second time, in the docs rule's target.

``<target>``, ``TARGET <target>``
  An executable or a static, shared, module or object library, created in the directory of the
  call, that builds the picture. A call of three arguments reads them in place.

``<name>``, ``NAME <name>``
  The palette's name within the target, as for ``vorn_add_palette()``: letters, digits, ``_``,
  ``.`` and ``-``, not starting with ``.`` or ``-``; one picture a name. The target need not
  have a list of that name.

``<palette file>``, ``PALETTE <palette file>``
  The palette text, taken as ``vorn_add_palette()`` takes it: relative to the current source
  directory, or a file of that name that the build makes in the current binary directory, and
  read by its name's end. The picture names it by the last part of its path.

``FORMAT <format>``, ``LEVELS 6``
  As for ``vorn_add_palette()``, passed to ``vorn preview`` as ``--from=<format>`` and
  ``--levels=6``, so a picture and a list of one palette take the same keywords.

``OUT_VAR <variable>``
  Sets ``<variable>`` in the caller's scope to the path of ``preview.svg``. Each configuration
  has its own picture where it has its own list (see ``vorn_add_palette()``), and then the path
  holds ``$<CONFIG>``, for a generator expression context.

``OUT_TARGET <variable>``
  Sets ``<variable>`` in the caller's scope to the name of the target that draws the picture, for
  ``add_dependencies()``. A target of that name made before the call stops the configure.

An unknown keyword, a keyword without its value, a keyword form without ``TARGET``, ``NAME`` or
``PALETTE``, or an argument too many stops the configure with the function's own message.

What renews ``preview.svg``: a change to the palette file, to vorn, to the call's ``FORMAT`` or
``LEVELS``, or to ``VORN_FATAL_WARNINGS``, which it follows as ``vorn_add_palette()`` does: a
palette that vorn warns of fails the build, with no picture left, unless it is ``OFF``. A palette
that is no regular file (a device, a pipe) fails the build: the picture reads it twice.

Example::

  add_executable(game main.c)
  vorn_add_palette(game sea palettes/sea.pal)
  vorn_add_palette_preview(game sea palettes/sea.pal OUT_VAR sea_picture OUT_TARGET sea_drawn)
  # or: vorn_add_palette_preview(TARGET game NAME sea PALETTE palettes/sea.pal)
#]=======================================================================]
function(vorn_add_palette_preview)
  _vorn_palette_arguments(vorn_add_palette_preview "FORMAT;LEVELS;OUT_VAR;OUT_TARGET")
  _vorn_require_target(vorn_add_palette_preview "${target}")
  get_property(taken TARGET "${target}" PROPERTY "VORN_PALETTE_PREVIEW_${name}" SET)
  if(taken)
    message(FATAL_ERROR "vorn_add_palette_preview: target \"${target}\" already has a preview "
                        "of a palette named \"${name}\"")
  endif()
  set(picture_target "${target}_preview_${name}")
  if(TARGET "${picture_target}")
    message(FATAL_ERROR "vorn_add_palette_preview: the picture's target \"${picture_target}\" "
                        "is a target of the host's already; rename that target")
  endif()
  _vorn_palette_file(vorn_add_palette_preview "${palette}" base source)

  _vorn_palette_dirs("${target}" palette_dirs)
  list(GET palette_dirs 0 picture)
  string(APPEND picture "/${name}/preview.svg")
  set(fatal "")
  if(VORN_FATAL_WARNINGS)
    set(fatal --fatal-warnings)
  endif()
  add_custom_command(
    OUTPUT "${picture}"
    COMMAND vorn::vorn preview ${fatal} ${format} ${levels} -- "${palette}" "${picture}"
    WORKING_DIRECTORY "${base}"
    DEPENDS "${source}" vorn::vorn
    COMMENT "Drawing palette ${name} for ${target}"
    VERBATIM)
  # The picture's rule belongs to its own target alone, so that no two targets draw it: the host's
  # target and a docs rule anywhere wait for that target, and a docs rule then finds the picture
  # made, where a rule in another directory has no way to make it (Unix Makefiles).
  add_custom_target("${picture_target}" DEPENDS "${picture}")
  add_dependencies("${target}" "${picture_target}")
  set_property(TARGET "${target}" PROPERTY "VORN_PALETTE_PREVIEW_${name}" ON)
  if(NOT out_var STREQUAL "")
    set(${out_var} "${picture}" PARENT_SCOPE)
  endif()
  if(NOT out_target STREQUAL "")
    set(${out_target} "${picture_target}" PARENT_SCOPE)
  endif()
endfunction()

cmake_policy(POP)
