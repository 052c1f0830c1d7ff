# The host layouts: a program, libraries of every kind and names that need care, built with each
# generator and compiler, with VORN_EXECUTABLE given, and cross-built for Windows with GCC and with
# clang.

# layout GENERATOR MODE COMPILER: the host layouts of tests/package/layouts, built with the C
# compiler COMPILER and strict warning flags on every C file.
layout() {
  local generator=$1 mode=$2 compiler=$3 source build
  needs_generator "$generator"
  say "layouts, $mode, $generator, $compiler"
  host layouts "$(printf 'layouts-%s-%s-%s' "$mode" "$generator" "$compiler" | tr ' ' '_')" \
    "$generator" "$mode" CC="$compiler"
  expect_match "$build.log" '(^|[] ])palettes/sea\.pal:1: warning: an LF that follows no CR'
  expect_no_match "$build.log" 'palconv: o\.pal'
  "$build/app/app++" >"$build.out"
  expect_match "$build.out" '^app\+\+ hello: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
  expect_line "$build.out" "sky 10 20 30, sea 1 2 0"
  build "$build"
  expect_nothing_done "$build"
  # The library is defined after the program's directory, and its change renews the stamp.
  printf '/* changed */\n' >>"$source/lib/greet.c"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app\+\+'
  expect_no_match "$build.log" 'Stamping build.c for (demo|a\.b|plugin|objects)'
}

case_layouts_ninja_install_gcc() { layout Ninja install gcc; }
case_layouts_ninja_in_tree_clang() { needs clang; layout Ninja in-tree clang; }
case_layouts_makefiles_install_clang() { needs clang; layout "Unix Makefiles" install clang; }
case_layouts_makefiles_in_tree_gcc() { layout "Unix Makefiles" in-tree gcc; }

case_given_executable() {
  say "the package with VORN_EXECUTABLE given"
  for tool in vorn; do
    printf '#!/bin/sh\necho %s >>"%s"\nexec "%s" "$@"\n' "$tool" "$scratch/given-runs.txt" \
      "$prefix/bin/$tool" >"$scratch/given-$tool"
    chmod +x "$scratch/given-$tool"
  done
  cp -R "$here/layouts" "$scratch/given-source"
  cmake -S "$scratch/given-source" -B "$scratch/given" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DVORN_EXECUTABLE="$scratch/given-vorn" >/dev/null
  build "$scratch/given"
  expect_line "$scratch/given-runs.txt" vorn
  "$scratch/given/app/app++" >"$scratch/given.out"
  expect_line "$scratch/given.out" "sky 10 20 30, sea 1 2 0"
}

# examples/host and the layouts cross-built for Windows, against the native install and in-tree
# with the native tools given, run under Wine.
case_windows() {
  needs x86_64-w64-mingw32-gcc x86_64-w64-mingw32-objdump "${WINE_LOADER:-/usr/lib/wine/wine64}"
  say "examples/host cross-built for Windows against the native install, run under Wine"
  cmake -S "$root/examples/host" -B "$scratch/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/cross/mingw-w64.cmake" \
    -Dvorn_DIR="$prefix/share/cmake/vorn" >/dev/null
  build "$scratch/windows"
  "$root/cmake/cross/wine-run.sh" "$scratch/windows/palette_demo.exe" | tr -d '\r' >"$scratch/windows.out"
  expect_match "$scratch/windows.out" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  expect_line "$scratch/windows.out" "sky 1: 32 64 128"
  expect_line "$scratch/windows.out" "fire 2: 255 128 0"

  say "layouts cross-built for Windows in-tree, with the native tools given, run under Wine"
  cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/cross/mingw-w64.cmake" -DVORN_SOURCE_DIR="$root")
  # With no emulator to run the tools it would build (see case_cross_emulator_in_tree).
  if cmake -S "$here/layouts" -B "$scratch/cross-unset" "${cross[@]}" -DCMAKE_CROSSCOMPILING_EMULATOR= \
       >"$scratch/cross-unset.log" 2>&1; then
    fail "a cross build in-tree without the native tools or an emulator configured"
  fi
  expect_text "$scratch/cross-unset.log" 'set VORN_EXECUTABLE to' "the message naming VORN_EXECUTABLE"
  # With no emulator, the tools that are not given are not built either: they could not run.
  cmake -S "$here/layouts" -B "$scratch/cross" "${cross[@]}" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DVORN_EXECUTABLE="$prefix/bin/vorn" >/dev/null
  build "$scratch/cross"
  for tool in buildstamp palconv vorn; do
    [ ! -e "$scratch/cross/vorn/$tool/$tool.exe" ] || fail "$tool was built for Windows"
  done
  # GNU ld exports every symbol of a DLL whose sources mark none, but not the stamp.
  for dll in "liba.b+c.dll" libplugin.dll; do
    x86_64-w64-mingw32-objdump -p "$scratch/cross/app/$dll" >"$scratch/cross-exports.txt"
    expect_match "$scratch/cross-exports.txt" '\] stamp_date$'
    expect_no_match "$scratch/cross-exports.txt" 'VORN'
  done
  "$root/cmake/cross/wine-run.sh" "$scratch/cross/app/app++.exe" | tr -d '\r' >"$scratch/cross.out"
  expect_line "$scratch/cross.out" "sky 10 20 30, sea 1 2 0"
}

# The layouts cross-built for Windows by clang against the native install, linked by GNU ld and by
# LLVM lld: both export every symbol of a DLL whose sources mark none, but not the stamp.
case_clang_mingw() {
  local linker build linker_version
  needs clang-14 ld.lld-14 x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-objdump \
    "${WINE_LOADER:-/usr/lib/wine/wine64}"
  cp -R "$here/layouts" "$scratch/clang-mingw-source"
  for linker in ld lld; do
    say "layouts cross-built for Windows by clang, linked by $linker, run under Wine"
    build=$scratch/clang-mingw-$linker
    linker_version=2  # GNU ld's version (binutils 2.x), in the DLL's header; lld writes its own
    [ "$linker" = ld ] || linker_version=14
    succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$scratch/clang-mingw-source" -B "$build" \
      -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/cross/clang-mingw-w64.cmake" \
      -DVORN_MINGW_LINKER="${linker#ld}" -Dvorn_DIR="$prefix/share/cmake/vorn"
    build "$build"
    for dll in "liba.b+c.dll" libplugin.dll; do
      x86_64-w64-mingw32-objdump -p "$build/app/$dll" >"$build.exports"
      expect_match "$build.exports" "^MajorLinkerVersion[[:space:]]+$linker_version\$"
      expect_match "$build.exports" '\] stamp_date$'
      expect_no_match "$build.exports" 'VORN'
    done
    "$root/cmake/cross/wine-run.sh" "$build/app/app++.exe" | tr -d '\r' >"$build.out"
    expect_match "$build.out" '^app\+\+ hello: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} '
    expect_line "$build.out" "sky 10 20 30, sea 1 2 0"
  done
}
