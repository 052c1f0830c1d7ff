# Packages of an installed tree: `cpack -G DEB` and `cpack -G TGZ` in a build directory, or the
# package presets (`cpack --preset deb`). Built twice with one SOURCE_DATE_EPOCH in the
# environment, a package comes out bit for bit the same. The project is under the MIT license
# (LICENSE); the .deb says so in its machine-readable copyright file.

# Debian keeps a copyright file and a compressed changelog beside each package's documentation.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vorn)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${doc_dir})

if(VORN_INSTALL AND VORN_COMPRESS_MAN_PAGES)
  _vorn_gzip_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging)
  add_custom_target(vorn_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc_dir})
endif()

set(CPACK_PACKAGE_NAME vorn)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_VENDOR "The vorn developers")
set(CPACK_PACKAGE_CONTACT "The vorn developers <maintainers@vorn-tools.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "C source generators for a host's build: build stamp, palette")
# Debian shows the description as it stands: lines under 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "buildstamp writes build.c with the date and time of the build; palconv turns"
       "the plain-text palette o.pal into the C initializer list o.c. The command vorn"
       "does both on files named by paths, for any build system. The CMake package"
       "vorn wires the tools into a host target with vorn_add_build_stamp() and"
       "vorn_add_palette().")
set(CPACK_PACKAGE_FILE_NAME "vorn-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Each package is installed into its staging directory as into /usr, so that vorn.pc, written
# when installing, says /usr in the tarball as in the .deb.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Packages are unpacked anywhere, so their vorn.pc finds the prefix from where it is.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/project/vorn_relocatable_pc.cmake)
set(CPACK_VORN_PC_FILE ${VORN_PKGCONFIG_DIR}/vorn.pc)
file(RELATIVE_PATH CPACK_VORN_PC_TO_PREFIX /prefix/${VORN_PKGCONFIG_DIR} /prefix)
string(REGEX REPLACE "/$" "" CPACK_VORN_PC_TO_PREFIX "${CPACK_VORN_PC_TO_PREFIX}")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
