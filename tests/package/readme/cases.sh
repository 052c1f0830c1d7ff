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

# The README's first screen as a new user reads it: the prerequisites come before the first
# command, name the CMake the project requires, and name the Debian packages that hold the
# programs and the header the build uses; the command it gives for the reasons of skipped checks
# finds the reason in the log that ctest writes of a check that skips.
case_readme_first_screen() {
  local prerequisites first file package packages
  prerequisites=$(grep -n -m 1 -xF '<!-- ci: prerequisites -->' "$root/README.md" | cut -d: -f1)
  first=$(grep -n -m 1 -F 'cmake --preset sample' "$root/README.md" | cut -d: -f1)
  [ -n "$prerequisites" ] || fail "the README has no prerequisites block"
  [ "$prerequisites" -lt "$first" ] ||
    fail "the README's prerequisites (line $prerequisites) come after its first command (line $first)"
  head -n "$prerequisites" "$root/README.md" >"$scratch/before-prerequisites.md"
  expect_text "$scratch/before-prerequisites.md" \
    "CMake $(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)).*/\1/p' "$root/CMakeLists.txt") or newer"
  packages=" $(readme_block '<!-- ci: prerequisites -->' | sed -n 's/^.*apt install //p') "

  say "the packages named hold what the build uses"
  needs dpkg-query cmake ninja g++ gcc
  for file in "$(command -v cmake)" "$(command -v ninja)" "$(command -v g++)" "$(command -v gcc)" \
    /usr/include/gtest/gtest.h; do
    package=$(dpkg-query -S "$file" 2>/dev/null | sed -n '1s/[:,].*//p')
    [ -n "$package" ] || { echo "host check skipped: no Debian package holds $file"; exit 77; }
    case $packages in
      *" $package "*) ;;
      *) fail "the README's prerequisites ($packages) do not name $package, which holds $file" ;;
    esac
  done

  say "the command for the reasons of skipped checks, in a build whose check skips"
  local checkout=$scratch/checkout
  mkdir -p "$checkout/skipping"
  cat >"$checkout/skipping/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(skipping NONE)
enable_testing()
add_test(NAME host.skips COMMAND bash -c "source '$here/lib.sh' && needs no-such-program-here")
set_tests_properties(host.skips PROPERTIES SKIP_RETURN_CODE 77)
CMAKE
  succeeds "$scratch/skipping.log" cmake -S "$checkout/skipping" -B "$checkout/build/release"
  succeeds "$scratch/skipping.log" ctest --test-dir "$checkout/build/release"
  expect_match "$scratch/skipping.log" 'host\.skips .*Skipped'
  readme_block '<!-- ci: skipped checks -->' >"$scratch/skipped.sh"
  (cd "$checkout" && bash -e "$scratch/skipped.sh") >"$scratch/skipped.out" ||
    { cat "$scratch/skipped.out"; fail "the README's command for skipped checks failed"; }
  expect_line "$scratch/skipped.out" "host check skipped: no-such-program-here is not installed"
}
