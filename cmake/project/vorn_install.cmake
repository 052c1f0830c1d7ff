# Install rules: the tools and the vorn command, their man pages, the header, the CMake package
# "vorn" that gives a host vorn::buildstamp, vorn::palconv, vorn::vorn and the functions of
# vorn_functions.cmake, and vorn.pc, which gives a host without CMake the header's directory and
# the programs' paths, and vorn.m4, whose VORN_PROG_VORN finds them for an Autotools host.
include(CMakePackageConfigHelpers)

set(VORN_PACKAGE_DIR ${CMAKE_INSTALL_DATADIR}/cmake/vorn CACHE STRING
    "Where the CMake package files are installed, relative to the prefix")
# Compressed wherever gzip is at hand, so that every package, the .deb among them, is as Debian
# expects with no option given.
find_program(VORN_GZIP gzip)
if(VORN_GZIP)
  set(compress_by_default ON)
else()
  set(compress_by_default OFF)
endif()
option(VORN_COMPRESS_MAN_PAGES "Install the man pages and the changelog gzip-compressed"
       ${compress_by_default})

# The programs that this tree builds: a host that gives its own programs builds none.
set(installed_tools "")
foreach(tool vorn_buildstamp vorn_palconv vorn_vorn)
  if(TARGET ${tool})
    list(APPEND installed_tools ${tool})
  endif()
endforeach()
install(TARGETS ${installed_tools} vorn_headers EXPORT vorn_targets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vorn/build_stamp.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorn)
# A directory that holds the header alone, which vorn.pc names as headerdir: a cross build takes
# the header from the build machine's vorn.pc through it, and so never puts that machine's
# include directory (/usr/include for a system install) on the host machine's compile line.
set(VORN_HEADER_ONLY_DIR ${CMAKE_INSTALL_DATADIR}/vorn/include)
install(FILES ${PROJECT_SOURCE_DIR}/include/vorn/build_stamp.h
        DESTINATION ${VORN_HEADER_ONLY_DIR}/vorn)

# Makes <dir>/<name of file>.gz from `file`: a copy, compressed in place, so that no path goes
# through a shell redirection. -n keeps the name and time out of the file, so packages build bit
# for bit the same.
function(_vorn_gzip_file file dir)
  get_filename_component(name "${file}" NAME)
  add_custom_command(OUTPUT "${dir}/${name}.gz"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${dir}/${name}"
    COMMAND "${VORN_GZIP}" -9nf "${dir}/${name}"
    DEPENDS "${file}"
    VERBATIM)
endfunction()

if(VORN_COMPRESS_MAN_PAGES AND NOT VORN_GZIP)
  message(FATAL_ERROR "VORN_COMPRESS_MAN_PAGES is on, and there is no gzip")
endif()
foreach(page buildstamp/buildstamp.1 palconv/palconv.1 vorn/vorn.1)
  get_filename_component(page_name ${page} NAME)
  if(VORN_COMPRESS_MAN_PAGES)
    _vorn_gzip_file(${PROJECT_SOURCE_DIR}/${page} ${PROJECT_BINARY_DIR}/man)
    list(APPEND compressed_pages ${PROJECT_BINARY_DIR}/man/${page_name}.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page_name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${PROJECT_SOURCE_DIR}/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()
if(VORN_COMPRESS_MAN_PAGES)
  add_custom_target(vorn_man_pages ALL DEPENDS ${compressed_pages})
endif()

# The tools run on the build machine whatever a host compiles for, so the package fits hosts of
# any architecture (a cross build points vorn_DIR at a native install).
install(EXPORT vorn_targets NAMESPACE vorn:: DESTINATION ${VORN_PACKAGE_DIR}
        FILE vornTargets.cmake)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/host/vornConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/vornConfig.cmake
                              INSTALL_DESTINATION ${VORN_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vornConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
# The functions copy the header from beside them, so the CMake package holds all it uses wherever
# the include directory is.
install(FILES ${PROJECT_BINARY_DIR}/vornConfig.cmake ${PROJECT_BINARY_DIR}/vornConfigVersion.cmake
              ${PROJECT_SOURCE_DIR}/cmake/host/vorn_functions.cmake
              ${PROJECT_SOURCE_DIR}/include/vorn/build_stamp.h
        DESTINATION ${VORN_PACKAGE_DIR})

# pkg-config's file, where pkg-config looks under the prefix; architecture-independent, so in
# share. It is written when installing, with the prefix installed to; the packages then make its
# prefix relative to where the file is (vorn_package.cmake), so they work wherever unpacked.
set(VORN_PKGCONFIG_DIR ${CMAKE_INSTALL_DATADIR}/pkgconfig)
# The directories as pkg-config variables: under the prefix, or as given when GNUInstallDirs was
# given absolute ones.
function(_vorn_pc_dir variable dir base)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  else()
    set(${variable} "\${${base}}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
_vorn_pc_dir(pc_bindir "${CMAKE_INSTALL_BINDIR}" exec_prefix)
_vorn_pc_dir(pc_includedir "${CMAKE_INSTALL_INCLUDEDIR}" prefix)
_vorn_pc_dir(pc_headerdir "${VORN_HEADER_ONLY_DIR}" prefix)
# Where SCons hosts' tool is installed (below).
set(VORN_SCONS_DIR ${CMAKE_INSTALL_DATADIR}/vorn/scons)
_vorn_pc_dir(pc_sconsdir "${VORN_SCONS_DIR}" prefix)
install(CODE "
  set(pc_prefix \"\${CMAKE_INSTALL_PREFIX}\")
  set(pc_bindir [[${pc_bindir}]])
  set(pc_includedir [[${pc_includedir}]])
  set(pc_headerdir [[${pc_headerdir}]])
  set(pc_sconsdir [[${pc_sconsdir}]])
  set(pc_version [[${PROJECT_VERSION}]])
  configure_file([[${PROJECT_SOURCE_DIR}/cmake/host/vorn.pc.in]] [[${PROJECT_BINARY_DIR}/vorn.pc]] @ONLY)
")
install(FILES ${PROJECT_BINARY_DIR}/vorn.pc DESTINATION ${VORN_PKGCONFIG_DIR})

# SCons hosts' tool, in the directory that vorn.pc names as sconsdir. It finds its vorn and the
# header's directory from its own, so the packages work wherever they are unpacked; absolute
# install directories are written in full.
function(_vorn_scons_path variable dir)
  if(IS_ABSOLUTE "${dir}")
    set(${variable} "${dir}" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "${VORN_SCONS_DIR}")
    set(${variable} "\${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH relative "/prefix/${VORN_SCONS_DIR}" "/prefix/${dir}")
    set(${variable} "${relative}" PARENT_SCOPE)
  endif()
endfunction()
_vorn_scons_path(scons_to_bindir "${CMAKE_INSTALL_BINDIR}")
_vorn_scons_path(scons_to_headerdir "${VORN_HEADER_ONLY_DIR}")
# SCons looks in /usr/share/scons/site_scons/site_tools by itself: an install into /usr (the
# .deb's) links the tool there, so env.Tool('vorn') needs no toolpath.
set(VORN_SCONS_SITE_TOOLS /usr/share/scons/site_scons/site_tools)
install(CODE "
  set(scons_to_bindir \"${scons_to_bindir}\")
  set(scons_to_headerdir \"${scons_to_headerdir}\")
  configure_file([[${PROJECT_SOURCE_DIR}/cmake/host/vorn.py.in]] [[${PROJECT_BINARY_DIR}/scons/vorn.py]] @ONLY)
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(tool [[${VORN_SCONS_DIR}/vorn.py]])
    if(NOT IS_ABSOLUTE \"\${tool}\")
      set(tool \"/usr/\${tool}\")
    endif()
    file(RELATIVE_PATH tool [[${VORN_SCONS_SITE_TOOLS}]] \"\${tool}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${VORN_SCONS_SITE_TOOLS}\")
    file(CREATE_LINK \"\${tool}\" \"\$ENV{DESTDIR}${VORN_SCONS_SITE_TOOLS}/vorn.py\" SYMBOLIC)
    message(STATUS \"Installing: \$ENV{DESTDIR}${VORN_SCONS_SITE_TOOLS}/vorn.py -> \${tool}\")
  endif()
")
install(FILES ${PROJECT_BINARY_DIR}/scons/vorn.py DESTINATION ${VORN_SCONS_DIR})

# Autotools hosts' macro VORN_PROG_VORN, where aclocal looks for the macros of a prefix.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/host/vorn.m4 DESTINATION ${CMAKE_INSTALL_DATADIR}/aclocal)
