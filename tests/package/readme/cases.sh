# The README's CMake blocks as written, in a host of another shape than examples/host: the three
# lines against the install, and the FetchContent block with the checkout as its source (the
# override FetchContent documents for a local copy, so nothing is downloaded).

# readme_cmake_host NAME FETCH_MARKER: the host in $scratch/NAME, with the CMake block and, when
# FETCH_MARKER is not empty, the block under it (the CMake block's find_package line then left
# out, since the fetched project defines what it finds).
readme_cmake_host() {
  local source=$scratch/$1 blocks=$scratch/$1-blocks.txt
  cp -R "$root/tests/package/autotools/shaped" "$source"
  if [ -n "$2" ]; then
    { readme_block "$2"; readme_block '<!-- ci: cmake block -->' | grep -v '^find_package(vorn'; } >"$blocks"
  else
    readme_block '<!-- ci: cmake block -->' >"$blocks"
  fi
  put_block "$here/readme/CMakeLists.txt" "$blocks" "$source/CMakeLists.txt"
}

# The program prints its library's line at the level its definitions give, its stamp and its
# palette's entries.
expect_shaped_output() {  # program
  "$1" >"$1.out"
  expect_line "$1.out" "the host's library, level 7"
  expect_line "$1.out" "build date: 29 February 2000"
  expect_line "$1.out" "sky 1: 16 32 48"
}

case_cmake_readme_block() {
  readme_cmake_host cmake-shaped ""
  succeeds "$scratch/configure.log" env SOURCE_DATE_EPOCH=951868799 \
    cmake -S "$scratch/cmake-shaped" -B "$scratch/cmake-shaped-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
  build "$scratch/cmake-shaped-build"
  expect_shaped_output "$scratch/cmake-shaped-build/app"
  build "$scratch/cmake-shaped-build"
  expect_nothing_done "$scratch/cmake-shaped-build"
}

case_cmake_readme_fetch_block() {
  readme_cmake_host fetch-shaped '<!-- ci: fetchcontent block -->'
  succeeds "$scratch/configure.log" env SOURCE_DATE_EPOCH=951868799 \
    cmake -S "$scratch/fetch-shaped" -B "$scratch/fetch-shaped-build" -G Ninja \
    -DFETCHCONTENT_SOURCE_DIR_VORN="$root" -DFETCHCONTENT_FULLY_DISCONNECTED=ON
  build "$scratch/fetch-shaped-build"
  expect_shaped_output "$scratch/fetch-shaped-build/app"
}
