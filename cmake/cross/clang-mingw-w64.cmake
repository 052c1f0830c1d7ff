# Cross-build C for 64-bit Windows with clang 14 targeting MinGW-w64, on Debian's MinGW-w64
# headers and libraries (POSIX threads variant); C++ is not set up. The linker is GNU ld, or LLVM
# lld with -DVORN_MINGW_LINKER=lld. Programs are linked statically, and DLLs with libgcc inside,
# so they run under Wine with no extra DLLs (see wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_C_COMPILER_TARGET ${mingw_prefix})
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# clang looks for GCC's run-time libraries (libgcc) under a directory named by a version alone;
# Debian names it for the threads variant too (12-posix).
file(GLOB gcc_dirs /usr/lib/gcc/${mingw_prefix}/*-posix)
list(SORT gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_dirs 0 gcc_dir)
set(link_flags "-L${gcc_dir}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORN_MINGW_LINKER)
if(VORN_MINGW_LINKER)
  string(APPEND link_flags " -fuse-ld=${VORN_MINGW_LINKER}")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${link_flags} -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${link_flags} -static-libgcc")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${link_flags} -static-libgcc")
# Unless the command line names another, or none (-DCMAKE_CROSSCOMPILING_EMULATOR=).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
endif()
