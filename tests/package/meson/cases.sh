# The Meson host checks of cross builds, of vorn taken as a subproject and of the README's Meson
# lines in a host of another shape. Sourced by check.sh, after tests/package/cases.sh.
meson_here=$here/meson

# meson_without_project FILE: a meson.build without its project() call, the lines a host copies
# into its own; fails the case when there is none.
meson_without_project() {
  awk '
    !done && /^project\(/ { skipping = 1 }
    skipping {
      depth += gsub(/\(/, "("); depth -= gsub(/\)/, ")")
      if (depth == 0) { skipping = 0; done = 1 }
      next
    }
    { print }
    END { exit done ? 0 : 1 }
  ' "$1" || fail "$1 has no project() call to take out"
}

# meson_needs_cross: skips the case without MinGW-w64's C compiler or Wine.
meson_needs_cross() {
  needs meson ninja x86_64-w64-mingw32-gcc "${WINE_LOADER:-/usr/lib/wine/wine64}"
}

# meson_cross_setup LOG BUILD SOURCE [OPTION...]: meson setup of a build for Windows with the cross
# file beside this file, whose programs run under Wine.
meson_cross_setup() {
  local log=$1 build=$2 source=$3
  shift 3
  succeeds "$log" meson setup --fatal-meson-warnings --cross-file "$meson_here/mingw-w64.ini" \
    "$@" "$build" "$source"
}

# expect_demo_output OUTPUT: what examples/meson-host prints of its palettes, with a stamp.
expect_demo_output() {
  expect_match "$1" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  expect_line "$1" "sky 1: 32 64 128"
  expect_line "$1" "fire 2: 255 128 0"
}

# run_under_wine PROGRAM OUTPUT: runs a Windows program, its output with LF ends in OUTPUT.
run_under_wine() {
  "$root/cmake/cross/wine-run.sh" "$1" >"$2.crlf" || { cat "$2.crlf"; fail "$1 under Wine"; }
  tr -d '\r' <"$2.crlf" >"$2"
}

# expect_build_machine_program FILE: FILE is a program of the build machine (ELF), not a Windows
# one.
expect_build_machine_program() {
  [ -x "$1" ] || fail "no program $1"
  [ "$(head -c 4 "$1" | tail -c 3)" = ELF ] || fail "$1 is not a program of the build machine"
}

# No vorn installed: no vorn.pc that pkg-config could find, on either machine.
meson_no_installed_vorn() {
  unset PKG_CONFIG_PATH PKG_CONFIG_PATH_FOR_BUILD CMAKE_PREFIX_PATH
  mkdir -p "$scratch/no-packages"
  export PKG_CONFIG_LIBDIR=$scratch/no-packages
}

# meson_vorn_tree DIR: what the project's meson.build builds from, copied into DIR, as a release
# tarball of the sources holds it.
meson_vorn_tree() {
  local path
  mkdir -p "$1"
  for path in meson.build LICENSE include common buildstamp palconv vorn; do
    cp -R "$root/$path" "$1/"
  done
}

# examples/meson-host cross-built for Windows against the install: vorn from the build machine's
# vorn.pc (PKG_CONFIG_PATH_FOR_BUILD), the header from the host machine's (PKG_CONFIG_PATH), which
# here belongs to a package for Windows whose vorn the build machine cannot run. Run under Wine.
case_meson_host_cross() {
  meson_needs_cross
  needs pkg-config
  local source=$scratch/cross-source build=$scratch/cross windows=$scratch/windows-package
  cp -R "$root/examples/meson-host" "$source"
  mkdir -p "$windows/share/pkgconfig" "$windows/include"
  cp -R "$prefix/include/vorn" "$windows/include/"
  sed "s|^prefix=.*|prefix=$windows|" "$prefix/share/pkgconfig/vorn.pc" \
    >"$windows/share/pkgconfig/vorn.pc"
  succeeds "$build.log" env PKG_CONFIG_PATH="$windows/share/pkgconfig" \
    PKG_CONFIG_PATH_FOR_BUILD="$prefix/share/pkgconfig" \
    meson setup --fatal-meson-warnings --cross-file "$meson_here/mingw-w64.ini" "$build" "$source"
  succeeds "$build.log" ninja -C "$build"
  grep -qF "$prefix/bin/vorn" "$build/build.ninja" || fail "the build does not run the install's vorn"
  grep -qF -- "-I$windows/include" "$build/compile_commands.json" ||
    fail "main.c is not compiled with the host machine's header"
  run_under_wine "$build/palette_demo.exe" "$build.out"
  expect_demo_output "$build.out"
}

# examples/meson-host, with a C++ source of its own too, cross-built for Windows with the build
# machine's vorn alone installed and a cross file with no pkg-config for the host machine (the
# README's, less its pkg-config lines), as MinGW cross files often are: the header comes from the
# build machine's vorn.pc, from the directory that holds it alone, and the install's include
# directory, which would give the build machine's headers, stays off the compile line. Both
# programs run under Wine.
case_meson_host_cross_build_vorn() {
  meson_needs_cross
  needs pkg-config x86_64-w64-mingw32-g++
  local source=$scratch/build-vorn-source build=$scratch/build-vorn cross=$scratch/no-pkg-config.ini
  cp -R "$root/examples/meson-host" "$source"
  sed -i "s/^project('palette_demo', 'c',/project('palette_demo', 'c', 'cpp',/" "$source/meson.build"
  grep -q "^project('palette_demo', 'c', 'cpp'," "$source/meson.build" || fail "no C++ in the host"
  printf '%s\n' "executable('stamp_cpp', 'stamp.cpp', stamp, dependencies: vorn_dep)" >>"$source/meson.build"
  printf '%s\n' '#include <cstdio>' '#include <vorn/build_stamp.h>' \
    'int main() { std::printf("C++ build date: %s\n", VORN_BUILD_DATE); }' >"$source/stamp.cpp"
  sed -e '/^pkgconfig *=/d' -e '/^pkg_config_libdir *=/d' -e "s|@DIRNAME@/../../..|$root|" \
    "$meson_here/mingw-w64.ini" >"$cross"
  expect_no_match "$cross" '^(pkgconfig|pkg_config_libdir) *='
  printf '#error "the build machine include directory is on the compile line"\n' >"$prefix/include/stdio.h"
  succeeds "$build.log" env -u PKG_CONFIG_PATH PKG_CONFIG_PATH_FOR_BUILD="$prefix/share/pkgconfig" \
    meson setup --fatal-meson-warnings --cross-file "$cross" "$build" "$source"
  succeeds "$build.log" ninja -C "$build"
  grep -qF -- "-I$prefix/share/vorn/include" "$build/compile_commands.json" ||
    fail "main.c is not compiled with the header of the build machine's vorn.pc"
  expect_no_match "$build/compile_commands.json" "-I$prefix/include( |\")"
  run_under_wine "$build/palette_demo.exe" "$build.out"
  expect_demo_output "$build.out"
  run_under_wine "$build/stamp_cpp.exe" "$build-cpp.out"
  expect_match "$build-cpp.out" '^C\+\+ build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
}

# examples/meson-host cross-built for Windows against a vorn unpacked inside the host's own source
# tree (a vendored copy under subprojects/), with a cross file with no pkg-config for the host
# machine: the header comes from that vorn.pc's headerdir, an absolute path into the source tree,
# which include_directories() would refuse; the vendored include directory stays off the line.
case_meson_host_cross_vendored() {
  meson_needs_cross
  needs pkg-config
  local source=$scratch/vendored-source build=$scratch/vendored cross=$scratch/no-pkg-config.ini
  local vendored=$scratch/vendored-source/subprojects/vorn-1.0.0
  cp -R "$root/examples/meson-host" "$source"
  mkdir -p "$source/subprojects"
  cp -R "$prefix" "$vendored"
  sed -i "s|^prefix=.*|prefix=$vendored|" "$vendored/share/pkgconfig/vorn.pc"
  printf '#error "the vendored include directory is on the compile line"\n' >"$vendored/include/stdio.h"
  sed -e '/^pkgconfig *=/d' -e '/^pkg_config_libdir *=/d' -e "s|@DIRNAME@/../../..|$root|" \
    "$meson_here/mingw-w64.ini" >"$cross"
  succeeds "$build.log" env -u PKG_CONFIG_PATH PKG_CONFIG_PATH_FOR_BUILD="$vendored/share/pkgconfig" \
    meson setup --fatal-meson-warnings --cross-file "$cross" "$build" "$source"
  succeeds "$build.log" ninja -C "$build"
  grep -qF -- "-I$vendored/share/vorn/include" "$build/compile_commands.json" ||
    fail "main.c is not compiled with the header of the vendored vorn.pc"
  grep -qF "$vendored/bin/vorn" "$build/build.ninja" || fail "the build does not run the vendored vorn"
  run_under_wine "$build/palette_demo.exe" "$build.out"
  expect_demo_output "$build.out"
}

# vorn found as a CMake package only (CMAKE_PREFIX_PATH, no vorn.pc on PKG_CONFIG_PATH): the
# configure of examples/meson-host stops with a message that names what to set.
case_meson_host_cmake_package() {
  needs meson ninja cc cmake
  local source=$scratch/cmake-package-source build=$scratch/cmake-package
  cp -R "$root/examples/meson-host" "$source"
  meson_no_installed_vorn
  fails "$build.log" env CMAKE_PREFIX_PATH="$prefix" meson setup "$build" "$source"
  expect_text "$build.log" \
    'vorn was found as a cmake package, which names no command for Meson: put the directory of vorn.pc' \
    "the message that names vorn.pc"
}

# examples/meson-host with no vorn installed and this checkout as subprojects/vorn, a directory
# with no wrap: Meson falls back to it for dependency('vorn'), and it builds vorn, warning-free;
# and the host tests/package/meson/by_name, which calls subproject('vorn') itself.
case_meson_subproject() {
  needs meson ninja cc c++
  local source=$scratch/subproject-source build=$scratch/subproject version
  cp -R "$root/examples/meson-host" "$source"
  mkdir "$source/subprojects"
  ln -s "$root" "$source/subprojects/vorn"
  meson_no_installed_vorn
  cp -R "$meson_here/by_name" "$scratch/by-name-source"
  cp -R "$source/subprojects" "$scratch/by-name-source/"
  succeeds "$scratch/by-name.log" meson setup --fatal-meson-warnings "$scratch/by-name" \
    "$scratch/by-name-source"
  succeeds "$scratch/by-name.log" ninja -C "$scratch/by-name"
  expect_build_machine_program "$scratch/by-name/subprojects/vorn/vorn"
  "$scratch/by-name/by_name" >"$scratch/by-name.out"
  expect_match "$scratch/by-name.out" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'

  say "examples/meson-host, falling back to subprojects/vorn"
  succeeds "$build.log" meson setup --fatal-meson-warnings -Dvorn:werror=true "$build" "$source"
  succeeds "$build.log" ninja -C "$build"
  expect_build_machine_program "$build/subprojects/vorn/vorn"
  "$build/palette_demo" >"$build.out"
  expect_demo_output "$build.out"
  succeeds "$build.log" ninja -C "$build"
  expect_match "$build.log" 'no work to do'
  # The version that CMake's build gives the command.
  version=$(sed -n 's/^project(vorn VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  [ "$("$build/subprojects/vorn/vorn" --version)" = "vorn $version" ] ||
    fail "the subproject's vorn is not version $version"
}

# meson_readme_wrap SOURCE: the README's vorn.wrap in SOURCE/subprojects, and the release tarball
# of this checkout that it names in subprojects/packagefiles; `directory` is the wrap's directory.
meson_readme_wrap() {
  local wrap=$1/subprojects/vorn.wrap tarball
  mkdir -p "$1/subprojects/packagefiles"
  readme_block '<!-- ci: meson vorn.wrap -->' >"$wrap"
  directory=$(sed -n 's/^directory *= *//p' "$wrap")
  tarball=$(sed -n 's/^source_filename *= *//p' "$wrap")
  [ -n "$directory" ] || fail "the README's vorn.wrap names no directory"
  [ -n "$tarball" ] || fail "the README's vorn.wrap names no source_filename"
  meson_vorn_tree "$scratch/release/$directory"
  tar -C "$scratch/release" -czf "$1/subprojects/packagefiles/$tarball" "$directory"
}

# A host whose first word of vorn is find_program('vorn', native: true), with no vorn installed:
# the README's wrap provides the program, so Meson falls back to the subproject for it, and then
# dependency('vorn') for the header.
case_meson_wrap_program() {
  needs meson ninja cc c++
  local source=$scratch/by-program-source build=$scratch/by-program directory
  mkdir -p "$source"
  cp "$meson_here/by_name/main.c" "$source/"
  cat >"$source/meson.build" <<'MESON'
project('by_program', 'c', meson_version: '>= 0.56.0',
        default_options: ['c_std=c89', 'warning_level=3', 'werror=true'])

vorn = find_program('vorn', native: true)
stamp = custom_target('by_program-stamp.c', input: 'main.c', output: 'by_program-stamp.c',
                      command: [vorn, 'stamp', '@OUTPUT@'])
executable('by_program', 'main.c', stamp, dependencies: dependency('vorn'))
MESON
  meson_readme_wrap "$source"
  meson_no_installed_vorn
  # No vorn on PATH either, so that only the wrap can answer find_program().
  succeeds "$build.log" env PATH="$(meson_path_without_vorn)" \
    meson setup --fatal-meson-warnings "$build" "$source"
  expect_text "$build.log" "Executing subproject vorn" "the wrap's program"
  succeeds "$build.log" ninja -C "$build"
  expect_build_machine_program "$build/subprojects/$directory/vorn"
  "$build/by_program" >"$build.out"
  expect_match "$build.out" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
}

# meson_path_without_vorn: PATH without any directory that holds a vorn.
meson_path_without_vorn() {
  local directory directories kept=()
  IFS=: read -ra directories <<<"$PATH"
  for directory in "${directories[@]}"; do
    [ -e "$directory/vorn" ] || kept+=("$directory")
  done
  (IFS=:; printf '%s' "${kept[*]}")
}

# examples/meson-host cross-built for Windows with no vorn installed, taking vorn from a release
# tarball through the README's vorn.wrap (subprojects/packagefiles, no download): vorn is built
# for the build machine, and only the program for Windows, which runs under Wine. A change to
# vorn's sources rebuilds it, and the lists and the stamp are made again.
case_meson_subproject_cross() {
  meson_needs_cross
  needs c++
  local source=$scratch/wrap-source build=$scratch/wrap directory list
  cp -R "$root/examples/meson-host" "$source"
  meson_readme_wrap "$source"
  meson_no_installed_vorn
  meson_cross_setup "$build.log" "$build" "$source" -Dvorn:werror=true
  succeeds "$build.log" ninja -C "$build"
  expect_build_machine_program "$build/subprojects/$directory/vorn"
  [ -z "$(find "$build" -name 'vorn.exe')" ] || fail "vorn was built for Windows"
  run_under_wine "$build/palette_demo.exe" "$build.out"
  expect_demo_output "$build.out"
  succeeds "$build.log" ninja -C "$build"
  expect_match "$build.log" 'no work to do'
  touch "$source/subprojects/$directory/vorn/main.cpp"
  succeeds "$build.log" ninja -C "$build"
  list=$(find "$build" -name sky.inc)
  [ -n "$list" ] || fail "no sky.inc"
  [ "$list" -nt "$source/subprojects/$directory/vorn/main.cpp" ] ||
    fail "a rebuilt vorn did not convert the palettes again"
  [ "$build/palette_demo-stamp.c" -nt "$source/subprojects/$directory/vorn/main.cpp" ] ||
    fail "a rebuilt vorn did not stamp again"
}

# The README's meson.build block, as written but for its project() call, in the host
# tests/package/meson/lib_and_app (a library and a program with their own include directories,
# palettes, stamps and flags) against the install; its meson_options.txt block is the example's.
case_meson_readme_block() {
  needs meson ninja cc pkg-config
  local source=$scratch/lib-and-app-source build=$scratch/lib-and-app
  cp -R "$meson_here/lib_and_app" "$source"
  mkdir "$source/readme"
  cp -R "$root/examples/meson-host/"*.[ch] "$root/examples/meson-host/palettes" "$source/readme/"
  readme_block '<!-- examples/meson-host/meson.build -->' >"$scratch/readme-meson.build"
  meson_without_project "$scratch/readme-meson.build" >"$source/readme/meson.build"
  readme_block '<!-- examples/meson-host/meson_options.txt -->' >"$source/meson_options.txt"
  diff "$source/meson_options.txt" "$root/examples/meson-host/meson_options.txt" ||
    fail "docs/meson.md's meson_options.txt block and examples/meson-host/meson_options.txt differ"
  succeeds "$build.log" meson setup --fatal-meson-warnings "$build" "$source"
  succeeds "$build.log" ninja -C "$build"
  "$build/readme/palette_demo" >"$build.out"
  expect_demo_output "$build.out"
  # Each target has its own list of its own palette named sky, and its own stamp.
  "$build/app/lib_and_app" >"$build-app.out"
  expect_match "$build-app.out" '^lib_and_app date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  expect_match "$build-app.out" '^shapes date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  expect_line "$build-app.out" "app sky 0: 7 8 9"
  expect_no_match "$build-app.out" '^app sky 1:'
  expect_line "$build-app.out" "shapes sea 1: 4 5 6"
  succeeds "$build.log" ninja -C "$build"
  expect_match "$build.log" 'no work to do'
}

# examples/meson-host's pattern for many palettes, a static library for each source that includes
# lists, with just those lists, whose objects the program takes: each list is an order-only input
# of the one compile step that includes it, not of every step of the program, and a changed
# palette converts and compiles again only what includes it. Then docs/meson.md's short form for
# a handful of palettes, one executable() with every list, in place of the example's last lines.
case_meson_many_palettes() {
  needs meson ninja cc pkg-config
  local source=$scratch/many-source build=$scratch/many
  cp -R "$root/examples/meson-host" "$source"
  succeeds "$build.log" meson setup --fatal-meson-warnings "$build" "$source"
  succeeds "$build.log" ninja -C "$build"
  "$build/palette_demo" >"$build.out"
  expect_demo_output "$build.out"
  grep '^build [^:]*sky\.c\.o:' "$build/build.ninja" >"$build.sky-step"
  expect_match "$build.sky-step" 'sky\.inc'
  expect_no_match "$build.sky-step" 'fire\.inc'
  sed 's/^32 64 128/32 65 128/' "$source/palettes/sky.pal" >"$scratch/sky.pal"
  cp "$scratch/sky.pal" "$source/palettes/sky.pal"
  succeeds "$build.log" ninja -C "$build"
  expect_match "$build.log" 'sky\.c\.o'
  expect_no_match "$build.log" 'fire\.(c\.o|inc)'
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 1: 32 65 128"

  say "the short form for a handful of palettes"
  local short=$scratch/short-source short_build=$scratch/short
  cp -R "$root/examples/meson-host" "$short"
  awk '/^# Each source that includes lists/ { exit } { print }' "$root/examples/meson-host/meson.build" \
    >"$short/meson.build"
  readme_block '<!-- ci: meson one executable block -->' >>"$short/meson.build"
  succeeds "$short_build.log" meson setup --fatal-meson-warnings "$short_build" "$short"
  succeeds "$short_build.log" ninja -C "$short_build"
  "$short_build/palette_demo" >"$short_build.out"
  expect_demo_output "$short_build.out"
  succeeds "$short_build.log" ninja -C "$short_build"
  expect_match "$short_build.log" 'no work to do'
}
