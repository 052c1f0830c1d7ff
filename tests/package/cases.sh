# The install as hosts get it, and the example hosts built against it: a case is a function
# case_NAME, which check.sh runs in a scratch directory of its own.

# A tools-only build: CC points nowhere and GoogleTest may not be found, so neither is needed.
case_tools_only() {
  needs pkg-config
  local prefix=$scratch/tools-prefix
  say "tools-only build and install"
  CC=/bin/false cmake -S "$root" -B "$scratch/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    -DVORN_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
  cmake --build "$scratch/tools" >/dev/null
  cmake --install "$scratch/tools" --prefix "$prefix" >/dev/null
  for file in bin/buildstamp bin/palconv bin/vorn share/man/man1/buildstamp.1.gz \
              share/man/man1/palconv.1.gz share/man/man1/vorn.1.gz \
              include/vorn/build_stamp.h share/vorn/include/vorn/build_stamp.h \
              share/cmake/vorn/vornConfig.cmake \
              share/cmake/vorn/vornConfigVersion.cmake share/cmake/vorn/vorn_functions.cmake \
              share/pkgconfig/vorn.pc share/aclocal/vorn.m4 share/doc/vorn/copyright \
              share/doc/vorn/changelog.gz share/vorn/scons/vorn.py; do
    [ -f "$prefix/$file" ] || fail "not installed: $file"
  done

  say "the installed programs need the C library alone"
  if command -v readelf >/dev/null; then
    local tool needed
    for tool in buildstamp palconv vorn; do
      needed=$(readelf -d "$prefix/bin/$tool" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
      [ "$needed" = "libc.so.6 " ] || fail "bin/$tool needs $needed"
    done
  fi

  say "an install into the system prefix gives vorn.pc the usual paths"
  DESTDIR=$scratch/stage cmake --install "$scratch/tools" --prefix /usr >/dev/null
  expect_line "$scratch/stage/usr/share/pkgconfig/vorn.pc" "prefix=/usr"
  system_pc=(env PKG_CONFIG_PATH="$scratch/stage/usr/share/pkgconfig" pkg-config)
  [ "$("${system_pc[@]}" --variable=palconv vorn)" = /usr/bin/palconv ] || fail "system vorn.pc: palconv"
  [ -z "$("${system_pc[@]}" --cflags vorn | tr -d ' ')" ] || fail "system vorn.pc: Cflags"
  [ "$("${system_pc[@]}" --variable=headerdir vorn)" = /usr/share/vorn/include ] ||
    fail "system vorn.pc: headerdir"
  # SCons's tool: linked where SCons looks by itself for an install into /usr alone.
  [ "$("${system_pc[@]}" --variable=sconsdir vorn)" = /usr/share/vorn/scons ] || fail "system vorn.pc: sconsdir"
  [ "$(readlink "$scratch/stage/usr/share/scons/site_scons/site_tools/vorn.py")" = ../../../vorn/scons/vorn.py ] ||
    fail "the install into /usr links no SCons tool into site_tools"
  [ ! -e "$prefix/share/scons" ] || fail "an install into $prefix made share/scons"

  say "absolute install directories give vorn.pc full paths; the package rules without an install"
  cmake "$scratch/tools" -DCMAKE_INSTALL_BINDIR=/opt/vorn/bin -DCMAKE_INSTALL_INCLUDEDIR=/opt/vorn/include \
    >/dev/null
  DESTDIR=$scratch/absolute cmake --install "$scratch/tools" --prefix /usr >/dev/null
  expect_line "$scratch/absolute/usr/share/pkgconfig/vorn.pc" "bindir=/opt/vorn/bin"
  expect_line "$scratch/absolute/usr/share/pkgconfig/vorn.pc" "includedir=/opt/vorn/include"
  [ -x "$scratch/absolute/opt/vorn/bin/vorn" ] || fail "not installed: /opt/vorn/bin/vorn"
  expect_line "$scratch/absolute/usr/share/vorn/scons/vorn.py" '_TOOL_TO_BINDIR = "/opt/vorn/bin"'
  CC=/bin/false cmake -S "$root" -B "$scratch/no-install" -G Ninja -DVORN_BUILD_TESTS=OFF \
    -DVORN_INSTALL=OFF -DVORN_COMPRESS_MAN_PAGES=ON --no-warn-unused-cli >"$scratch/no-install.log" 2>&1 ||
    { cat "$scratch/no-install.log"; fail "VORN_INSTALL=OFF with VORN_COMPRESS_MAN_PAGES=ON"; }
}

case_pkg_config() {
  needs pkg-config
  [ "$(pkg-config --variable=palconv vorn)" = "$prefix/bin/palconv" ] || fail "vorn.pc: palconv"
  [ "$(pkg-config --variable=buildstamp vorn)" = "$prefix/bin/buildstamp" ] || fail "vorn.pc: buildstamp"
  [ "$(pkg-config --variable=vorn vorn)" = "$prefix/bin/vorn" ] || fail "vorn.pc: vorn"
  read -r cflags < <(pkg-config --cflags vorn)
  [ "$cflags" = "-I$prefix/include" ] || fail "vorn.pc: Cflags $cflags"
  # headerdir holds the header alone, the same as the include directory's.
  local headerdir
  headerdir=$(pkg-config --variable=headerdir vorn)
  [ "$headerdir" = "$prefix/share/vorn/include" ] || fail "vorn.pc: headerdir $headerdir"
  [ "$(cd "$headerdir" && find . ! -type d)" = ./vorn/build_stamp.h ] ||
    fail "vorn.pc's headerdir holds more than the header"
  cmp "$headerdir/vorn/build_stamp.h" "$prefix/include/vorn/build_stamp.h"
  [ "$(pkg-config --modversion vorn)" = 1.0.0 ] || fail "vorn.pc: version"
}

# examples/make-host: then without vorn.pc, and built in place in a checkout of its own, where
# git must see nothing new.
case_make_host() {
  needs make cc pkg-config
  make_host make-host
  no_pc=(env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR="$scratch/no-pkgconfig")
  if "${no_pc[@]}" make -C "$scratch/make-host" >"$scratch/no-pc.log" 2>&1; then
    fail "make without vorn.pc succeeded"
  fi
  expect_match "$scratch/no-pc.log" 'vorn\.pc not found: set PKG_CONFIG_PATH'
  [ "$(grep -c . "$scratch/no-pc.log")" -le 3 ] || { cat "$scratch/no-pc.log"; fail "more than one message"; }
  "${no_pc[@]}" make -C "$scratch/make-host" clean >"$scratch/no-pc.log" 2>&1
  expect_no_match "$scratch/no-pc.log" 'vorn|Package'
  if command -v git >/dev/null; then
    local checkout=$scratch/checkout
    mkdir -p "$checkout/examples"
    cp "$root/.gitignore" "$checkout/"
    cp -R "$root/examples/make-host" "$checkout/examples/"
    git -C "$checkout" init -q
    git -C "$checkout" add -A
    git -C "$checkout" -c user.name=check -c user.email=check@localhost commit -qm host
    make -C "$checkout/examples/make-host" >/dev/null
    git -C "$checkout" status --porcelain >"$scratch/status.txt"
    [ ! -s "$scratch/status.txt" ] ||
      { cat "$scratch/status.txt"; fail "make in examples/make-host left files that git sees"; }
  fi
}

case_make_host_clang() {
  needs make clang pkg-config
  make_host make-host-clang clang
}

case_autotools_host() {
  needs autoreconf make cc pkg-config
  autotools_host autotools-host
}

case_meson_host() {
  needs meson ninja cc pkg-config
  meson_host meson-host
}

case_meson_host_clang() {
  needs meson ninja clang pkg-config
  meson_host meson-host-clang CC=clang CFLAGS=-Wmissing-variable-declarations
}

# A palette whose CR LF ends a checkout turned into LF (as Git's text=auto does) fails each example
# host's build, which names the palette and the line and leaves no list; the host's own way of
# letting warnings through builds it, the message then a warning and the list the one entry vorn
# reads.
lf_ends() {  # palette
  tr -d '\r' <"$1" >"$1.lf"
  mv "$1.lf" "$1"
}

# expect_one_sky_entry OUTPUT: the program's output of the palette read as one line.
expect_one_sky_entry() {
  expect_line "$1" "sky 0: 0 0 0"
  expect_no_match "$1" '^sky 1:'
}

# cmake_lf_palette GENERATOR: examples/host against the install; VORN_FATAL_WARNINGS=OFF lets the
# palette through, and ON again converts it again, so that the build fails again.
cmake_lf_palette() {
  local generator=$1 source build
  needs_generator "$generator"
  build=$scratch/cmake-lf-${generator// /_}
  source=$build-source
  cp -R "$root/examples/host" "$source"
  lf_ends "$source/palettes/sky.pal"
  cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  build_fails "$build" "palettes/sky.pal:1: error: an LF that follows no CR"
  [ ! -e "$build/vorn-generated/palette_demo/palettes/sky/o.c" ] || fail "the palette left its o.c"
  cmake -DVORN_FATAL_WARNINGS=OFF "$build" >/dev/null
  build "$build"
  expect_match "$build.log" '(^|[] ])palettes/sky\.pal:1: warning: an LF that follows no CR'
  "$build/palette_demo" >"$build.out"
  expect_one_sky_entry "$build.out"
  cmake -DVORN_FATAL_WARNINGS=ON "$build" >/dev/null
  build_fails "$build" "palettes/sky.pal:1: error: an LF that follows no CR"
}

case_cmake_lf_palette_ninja() { cmake_lf_palette Ninja; }
case_cmake_lf_palette_makefiles() { cmake_lf_palette "Unix Makefiles"; }

# examples/make-host: `make VORN_PALETTE_FLAGS=` lets the palette through.
case_make_host_lf_palette() {
  needs make cc pkg-config
  local host=$scratch/make-host-lf
  cp -R "$root/examples/make-host" "$host"
  lf_ends "$host/palettes/sky.pal"
  fails "$host.log" make -C "$host"
  expect_match "$host.log" '^palettes/sky\.pal:1: error: an LF that follows no CR'
  [ ! -e "$host/gen/sky/o.c" ] || fail "the palette left gen/sky/o.c"
  succeeds "$host.log" make -C "$host" VORN_PALETTE_FLAGS=
  expect_match "$host.log" '^palettes/sky\.pal:1: warning: an LF that follows no CR'
  "$host/palette_demo" >"$host.out"
  expect_one_sky_entry "$host.out"
}

# examples/meson-host: the project option vorn_fatal_warnings=false lets the palette through.
# Meson gives vorn the palette's path from the build directory.
case_meson_host_lf_palette() {
  needs meson ninja cc pkg-config
  local source=$scratch/meson-host-lf-source build=$scratch/meson-host-lf
  local palette='^\.\./meson-host-lf-source/palettes/sky\.pal:1:'
  cp -R "$root/examples/meson-host" "$source"
  lf_ends "$source/palettes/sky.pal"
  succeeds "$build.log" meson setup --fatal-meson-warnings "$build" "$source"
  fails "$build.log" ninja -C "$build"
  expect_match "$build.log" "$palette error: an LF that follows no CR"
  [ -z "$(find "$build" -name sky.inc)" ] || fail "the palette left sky.inc"
  succeeds "$build.log" meson configure -Dvorn_fatal_warnings=false "$build"
  succeeds "$build.log" ninja -C "$build"
  expect_match "$build.log" "$palette warning: an LF that follows no CR"
  "$build/palette_demo" >"$build.out"
  expect_one_sky_entry "$build.out"
}

# examples/autotools-host, out of its tree, whose rules name the palette under the source
# directory as configure was given it: `make VORN_PALETTE_FLAGS=` lets the palette through for
# one make, and `configure VORN_PALETTE_FLAGS=` for the build directory.
case_autotools_host_lf_palette() {
  needs autoreconf make cc pkg-config
  local source=$scratch/autotools-host-lf-source build=$scratch/autotools-host-lf
  local palette='^/.*/autotools-host-lf-source/palettes/sky\.pal:1:'
  cp -R "$root/examples/autotools-host" "$source"
  lf_ends "$source/palettes/sky.pal"
  succeeds "$build.log" env ACLOCAL_PATH="$prefix/share/aclocal" autoreconf -i "$source"
  mkdir -p "$build"
  (cd "$build" && succeeds "$build.log" "$source/configure")
  fails "$build.log" make -C "$build"
  expect_match "$build.log" "$palette error: an LF that follows no CR"
  [ ! -e "$build/gen/sky/o.c" ] || fail "the palette left gen/sky/o.c"
  succeeds "$build.log" make -C "$build" VORN_PALETTE_FLAGS=
  expect_match "$build.log" "$palette warning: an LF that follows no CR"
  "$build/palette_demo" >"$build.out"
  expect_one_sky_entry "$build.out"
  succeeds "$build.log" make -C "$build" clean
  (cd "$build" && succeeds "$build.log" "$source/configure" VORN_PALETTE_FLAGS=)
  succeeds "$build.log" make -C "$build"
  expect_match "$build.log" "$palette warning: an LF that follows no CR"
}

# The Debian and tar packages, made twice from one SOURCE_DATE_EPOCH: bit-identical, and lintian
# finds nothing.
case_packages() {
  needs dpkg-deb dpkg-shlibdeps file lintian cpack
  local copy deb_file tgz_file
  for copy in first second; do
    cmake -S "$root" -B "$scratch/package-$copy" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DVORN_BUILD_TESTS=OFF >/dev/null
    cmake --build "$scratch/package-$copy" >/dev/null
    (cd "$scratch/package-$copy" && SOURCE_DATE_EPOCH=1766275200 cpack -G "DEB;TGZ" >/dev/null)
  done
  deb_file=$(cd "$scratch/package-first" && ls ./*.deb)
  tgz_file=$(cd "$scratch/package-first" && ls ./*.tar.gz)
  cmp "$scratch/package-first/$deb_file" "$scratch/package-second/$deb_file"
  cmp "$scratch/package-first/$tgz_file" "$scratch/package-second/$tgz_file"
  echo "$deb_file and $tgz_file: bit-identical"
  dpkg-deb --contents "$scratch/package-first/$deb_file" | tee "$scratch/contents.txt"
  expect_match "$scratch/contents.txt" ' \./usr/share/aclocal/vorn\.m4$'
  expect_match "$scratch/contents.txt" ' \./usr/share/scons/site_scons/site_tools/vorn\.py -> \.\./\.\./\.\./vorn/scons/vorn\.py$'
  # With no option given: no error and no warning.
  lintian --tag-display-limit 0 "$scratch/package-first/$deb_file" | tee "$scratch/lintian.log"
  expect_no_match "$scratch/lintian.log" '^[EW]:'
}

# unpacked KIND HOST: an unpacked package (its copy, under a name with a space) serves a host of
# that kind.
unpacked() {
  local kind=$1 kind_host=$2 tree tool given
  [ -d "$shared/$kind unpacked" ] || { echo "host check skipped: no packages were made (see host.setup)"; exit 77; }
  cp -R "$shared/$kind unpacked" "$scratch/$kind unpacked"
  tree=$scratch/$kind\ unpacked/usr
  [ "$kind" = deb ] || tree=$(cd "$scratch/$kind unpacked"/*/usr && pwd)
  export PKG_CONFIG_PATH=$tree/share/pkgconfig
  for tool in buildstamp palconv vorn; do
    # pkg-config writes a space in a path as "\ ".
    given=$(pkg-config --variable=$tool vorn | sed 's/\\ / /g')
    [ "$given" -ef "$tree/bin/$tool" ] || fail "vorn.pc of the unpacked $kind: $tool is $given"
  done
  case $kind_host in
    make) make_host "make-host-$kind" ;;
    meson) meson_host "meson-host-$kind" ;;
    autotools) autotools_host "autotools-host-$kind" ;;
    cmake)
      cp -R "$root/examples/host" "$scratch/cmake-host-$kind-source"
      cmake -S "$scratch/cmake-host-$kind-source" -B "$scratch/cmake-host-$kind" -G Ninja \
        -DCMAKE_PREFIX_PATH="$tree" >/dev/null
      build "$scratch/cmake-host-$kind"
      "$scratch/cmake-host-$kind/palette_demo" >"$scratch/cmake-host-$kind.out"
      expect_line "$scratch/cmake-host-$kind.out" "sky 2: 64 128 255"
      # build.ninja writes a space in a path as "$ ": the path is looked for from past the space.
      grep -qF "unpacked${tree#*unpacked}/bin/vorn" "$scratch/cmake-host-$kind/build.ninja" ||
        fail "the CMake host did not use the unpacked $kind's vorn"
      ;;
  esac
  echo "the unpacked $kind serves a $kind_host host"
}

case_unpacked_tgz_make() { needs make cc; unpacked tgz make; }
case_unpacked_tgz_meson() { needs meson ninja cc; unpacked tgz meson; }
case_unpacked_tgz_autotools() { needs autoreconf make cc; unpacked tgz autotools; }
case_unpacked_tgz_cmake() { unpacked tgz cmake; }
case_unpacked_deb_make() { needs make cc; unpacked deb make; }
case_unpacked_deb_meson() { needs meson ninja cc; unpacked deb meson; }
case_unpacked_deb_autotools() { needs autoreconf make cc; unpacked deb autotools; }
case_unpacked_deb_cmake() { unpacked deb cmake; }
