# Run by CPack on each package's staged files, before it packs them: vorn.pc's prefix becomes the
# directory two levels above the file, so a package unpacked anywhere (dpkg -x, a .tar.gz under any
# path) gives its own programs and header. CPACK_VORN_PC_FILE is vorn.pc's path in the prefix, and
# CPACK_VORN_PC_TO_PREFIX the way from its directory up to the prefix.
file(GLOB_RECURSE staged LIST_DIRECTORIES false
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_VORN_PC_FILE}")
if(NOT staged)
  message(FATAL_ERROR "vorn: no ${CPACK_VORN_PC_FILE} staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(pc IN LISTS staged)
  file(READ "${pc}" text)
  string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=\${pcfiledir}/${CPACK_VORN_PC_TO_PREFIX}"
         text "${text}")
  file(WRITE "${pc}" "${text}")
endforeach()
