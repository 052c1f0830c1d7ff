#!/usr/bin/env bash
# Checks the tools as hosts get them: a tools-only build and install (no GoogleTest, no C
# compiler), the CMake package used installed and in-tree with Ninja and Unix Makefiles, what a
# rebuild makes again, SOURCE_DATE_EPOCH, the functions' errors and, when asked, a Windows cross
# build run under Wine and the Debian package.
#   tests/package/run.sh [--windows] [--deb]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/package
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
windows=0
deb=0
for option in "$@"; do
  case $option in
    --windows) windows=1 ;;
    --deb) deb=1 ;;
    *) echo "usage: $0 [--windows] [--deb]" >&2; exit 2 ;;
  esac
done

say() { printf '\n-- %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }
expect_line() {  # file line
  grep -qxF "$2" "$1" || { cat "$1"; fail "missing line \"$2\""; }
}
expect_match() {  # file pattern
  grep -qE -e "$2" "$1" || { cat "$1"; fail "nothing matches /$2/"; }
}
expect_no_match() {  # file pattern
  if grep -qE -e "$2" "$1"; then cat "$1"; fail "unexpected /$2/"; fi
}

# A tools-only build: CC points nowhere and GoogleTest may not be found, so neither is needed.
prefix=$scratch/prefix
say "tools-only build and install"
CC=/bin/false cmake -S "$root" -B "$scratch/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
  -DVORN_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
cmake --build "$scratch/tools" >/dev/null
cmake --install "$scratch/tools" --prefix "$prefix" >/dev/null
for file in bin/buildstamp bin/palconv bin/vorn share/man/man1/buildstamp.1.gz \
            share/man/man1/palconv.1.gz share/man/man1/vorn.1.gz \
            include/vorn/build_stamp.h share/cmake/vorn/vornConfig.cmake \
            share/cmake/vorn/vornConfigVersion.cmake share/cmake/vorn/vorn_functions.cmake \
            share/pkgconfig/vorn.pc share/doc/vorn/copyright share/doc/vorn/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done

say "an install into the system prefix gives vorn.pc the usual paths"
DESTDIR=$scratch/stage cmake --install "$scratch/tools" --prefix /usr >/dev/null
expect_line "$scratch/stage/usr/share/pkgconfig/vorn.pc" "prefix=/usr"
system_pc=(env PKG_CONFIG_PATH="$scratch/stage/usr/share/pkgconfig" pkg-config)
[ "$("${system_pc[@]}" --variable=palconv vorn)" = /usr/bin/palconv ] || fail "system vorn.pc: palconv"
[ -z "$("${system_pc[@]}" --cflags vorn | tr -d ' ')" ] || fail "system vorn.pc: Cflags"

say "absolute install directories give vorn.pc full paths; the package rules without an install"
cmake "$scratch/tools" -DCMAKE_INSTALL_BINDIR=/opt/vorn/bin -DCMAKE_INSTALL_INCLUDEDIR=/opt/vorn/include \
  >/dev/null
DESTDIR=$scratch/absolute cmake --install "$scratch/tools" --prefix /usr >/dev/null
expect_line "$scratch/absolute/usr/share/pkgconfig/vorn.pc" "bindir=/opt/vorn/bin"
expect_line "$scratch/absolute/usr/share/pkgconfig/vorn.pc" "includedir=/opt/vorn/include"
[ -x "$scratch/absolute/opt/vorn/bin/vorn" ] || fail "not installed: /opt/vorn/bin/vorn"
CC=/bin/false cmake -S "$root" -B "$scratch/no-install" -G Ninja -DVORN_BUILD_TESTS=OFF \
  -DVORN_INSTALL=OFF -DVORN_COMPRESS_MAN_PAGES=ON --no-warn-unused-cli >"$scratch/no-install.log" 2>&1 ||
  { cat "$scratch/no-install.log"; fail "VORN_INSTALL=OFF with VORN_COMPRESS_MAN_PAGES=ON"; }

say "pkg-config finds the header and the programs; examples/make-host builds with make alone"
export PKG_CONFIG_PATH=$prefix/share/pkgconfig
[ "$(pkg-config --variable=palconv vorn)" = "$prefix/bin/palconv" ] || fail "vorn.pc: palconv"
[ "$(pkg-config --variable=buildstamp vorn)" = "$prefix/bin/buildstamp" ] || fail "vorn.pc: buildstamp"
[ "$(pkg-config --variable=vorn vorn)" = "$prefix/bin/vorn" ] || fail "vorn.pc: vorn"
read -r cflags < <(pkg-config --cflags vorn)
[ "$cflags" = "-I$prefix/include" ] || fail "vorn.pc: Cflags $cflags"
[ "$(pkg-config --modversion vorn)" = 1.0.0 ] || fail "vorn.pc: version"
# make_host NAME [CC]: examples/make-host, copied to $scratch/NAME, built with strict flags (and
# clang's -Wmissing-variable-declarations with clang) through the vorn.pc on PKG_CONFIG_PATH,
# built again, and after an edit to one palette.
make_host() {
  local make_host=$scratch/$1 compiler=${2:-cc} strict='-std=c89 -pedantic -Wall -Wextra -Werror'
  [ "$compiler" != clang ] || strict="$strict -Wmissing-variable-declarations"
  cp -R "$root/examples/make-host" "$make_host"
  make_strictly() {
    make -C "$make_host" CC="$compiler" CPPFLAGS=-DMAKE_HOST CFLAGS="$strict" \
      >"$make_host.log" 2>&1 || { cat "$make_host.log"; fail "make in examples/make-host"; }
  }
  make_strictly
  expect_match "$make_host.log" '-DMAKE_HOST .*-std=c89'
  "$make_host/palette_demo" >"$make_host.out"
  expect_line "$make_host.out" "sky 2: 64 128 255"
  expect_line "$make_host.out" "fire 2: 255 128 0"
  make_strictly
  expect_match "$make_host.log" 'Nothing to be done'
  printf '0 0 0\r\n1 2 3\r\n' >"$make_host/palettes/sky.pal"
  make_strictly
  expect_match "$make_host.log" 'gen/sky'
  expect_no_match "$make_host.log" 'gen/fire'
  "$make_host/palette_demo" >"$make_host.out"
  expect_line "$make_host.out" "sky 1: 1 2 3"
  # A warning names its palette, and a palette that cannot be read leaves no list to compile.
  printf '1 2 3\n' >"$make_host/palettes/fire.pal"
  make_strictly
  expect_match "$make_host.log" '^palettes/fire\.pal: warning: line 1 has an LF that follows no CR'
  rm "$make_host/palettes/fire.pal"
  mkdir "$make_host/palettes/fire.pal"
  if make -C "$make_host" >"$make_host.log" 2>&1; then
    fail "make with a palette that cannot be read succeeded"
  fi
  expect_match "$make_host.log" '^vorn: palettes/fire\.pal: '
  [ ! -e "$make_host/gen/fire/o.c" ] || fail "a failed conversion left gen/fire/o.c"
}

# meson_host NAME [VARIABLE=VALUE...]: examples/meson-host, copied to $scratch/NAME-source and
# built into $scratch/NAME through the vorn.pc on PKG_CONFIG_PATH, with the variables in the
# environment; built again, after an edit to one palette, and with SOURCE_DATE_EPOCH.
meson_host() {
  local source=$scratch/$1-source build=$scratch/$1
  shift
  cp -R "$root/examples/meson-host" "$source"
  env "$@" meson setup --fatal-meson-warnings "$build" "$source" >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "meson setup"; }
  build_meson() {
    ninja -C "$build" >"$build.log" 2>&1 || { cat "$build.log"; fail "ninja in the Meson host"; }
  }
  build_meson
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 2: 64 128 255"
  expect_line "$build.out" "fire 2: 255 128 0"
  expect_match "$build.out" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  build_meson
  expect_match "$build.log" 'no work to do'
  printf '0 0 0\r\n1 2 3\r\n' >"$source/palettes/sky.pal"
  build_meson
  expect_match "$build.log" 'sky\.inc'
  expect_no_match "$build.log" 'fire\.inc'
  expect_match "$build.log" 'Generating palette_demo-stamp\.c'
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 1: 1 2 3"
  # A new vorn converts and stamps again.
  touch "$(pkg-config --variable=vorn vorn | sed 's/\\ / /g')"
  build_meson
  expect_match "$build.log" 'sky\.inc'
  expect_match "$build.log" 'palette_demo-stamp\.c'
  build_meson
  expect_match "$build.log" 'no work to do'
  # A warning names the palette; vorn reads SOURCE_DATE_EPOCH when the stamp is made.
  printf '1 2 3\n' >"$source/palettes/fire.pal"
  SOURCE_DATE_EPOCH=951868799 build_meson
  expect_match "$build.log" 'palettes/fire\.pal: warning: line 1 has an LF that follows no CR'
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "build date: 29 February 2000"
}

# autotools_host NAME: examples/autotools-host, copied to $scratch/NAME-source, configured through
# the vorn.pc on PKG_CONFIG_PATH and built out of its tree with strict flags and make -j; built
# again, after an edit to one palette, and checked by make distcheck.
autotools_host() {
  local source=$scratch/$1-source build=$scratch/$1
  say "examples/autotools-host, $1: a VPATH build, make -j, an edited palette, make distcheck"
  cp -R "$root/examples/autotools-host" "$source"
  (cd "$source" && autoreconf -i) >"$build.log" 2>&1 || { cat "$build.log"; fail "autoreconf"; }
  mkdir -p "$build"
  (cd "$build" && "$source/configure" CFLAGS='-std=c89 -pedantic -Wall -Wextra -Werror') \
    >"$build.log" 2>&1 || { cat "$build.log"; fail "configure of the Autotools host"; }
  make_autotools() {
    make -C "$build" "$@" >"$build.log" 2>&1 || { cat "$build.log"; fail "make $* in the Autotools host"; }
  }
  make_autotools -j4
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 2: 64 128 255"
  expect_line "$build.out" "fire 2: 255 128 0"
  make_autotools
  expect_match "$build.log" 'Nothing to be done'
  printf '0 0 0\r\n1 2 3\r\n' >"$source/palettes/sky.pal"
  make_autotools
  expect_match "$build.log" 'palette .*palettes/sky\.pal gen/sky/o\.c'
  expect_no_match "$build.log" 'fire'
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 1: 1 2 3"
  make_autotools distcheck
  [ -z "$(git -C "$root" status --porcelain -- examples/autotools-host 2>/dev/null)" ] ||
    fail "the Autotools host changed its sources in the checkout"
}

make_host make-host
autotools_host autotools-host
make_host make-host-clang clang
say "examples/meson-host builds with Meson through vorn.pc"
meson_host meson-host
meson_host meson-host-clang CC=clang CFLAGS=-Wmissing-variable-declarations
unset PKG_CONFIG_PATH

say "examples/make-host without vorn.pc, and built in place"
no_pc=(env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR="$scratch/no-pkgconfig")
if "${no_pc[@]}" make -C "$scratch/make-host" >"$scratch/no-pc.log" 2>&1; then
  fail "make without vorn.pc succeeded"
fi
expect_match "$scratch/no-pc.log" 'vorn\.pc not found: set PKG_CONFIG_PATH'
[ "$(grep -c . "$scratch/no-pc.log")" -le 3 ] || { cat "$scratch/no-pc.log"; fail "more than one message"; }
"${no_pc[@]}" make -C "$scratch/make-host" clean >"$scratch/no-pc.log" 2>&1
expect_no_match "$scratch/no-pc.log" 'vorn|Package'
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$root" status --porcelain -- examples >"$scratch/status-before.txt"
  PKG_CONFIG_PATH=$prefix/share/pkgconfig make -C "$root/examples/make-host" >/dev/null
  git -C "$root" status --porcelain -- examples >"$scratch/status-after.txt"
  make -C "$root/examples/make-host" clean >/dev/null
  diff "$scratch/status-before.txt" "$scratch/status-after.txt" ||
    fail "make in examples/make-host left files that git sees"
fi

# A header that a host target must never read: the install prefix's include directory holds the
# build machine's headers when the package is installed in the system prefix, and a cross build
# that searched it would read them.
printf '#error "the install prefix include directory is on the compile line"\n' >"$prefix/include/stdio.h"

# Builds `dir`, with no SOURCE_DATE_EPOCH for CMake's own re-runs, and keeps what the build
# printed in $dir.log.
build() {
  env -u SOURCE_DATE_EPOCH cmake --build "$1" >"$1.log" 2>&1 || { cat "$1.log"; fail "build of $1"; }
}

# A build of `dir` that must fail, with `text` in what it printed (line breaks taken as spaces).
build_fails() {  # dir text
  if env -u SOURCE_DATE_EPOCH cmake --build "$1" >"$1.log" 2>&1; then
    cat "$1.log"
    fail "the build of $1 succeeded"
  fi
  tr -s ' \n' ' ' <"$1.log" | grep -qF -e "$2" || { cat "$1.log"; fail "no \"$2\""; }
}

# A build that did nothing, in either generator's words.
expect_nothing_done() {
  if grep -q '^ninja' "$1.log"; then
    expect_match "$1.log" 'no work to do'
  fi
  expect_no_match "$1.log" 'Stamping|Converting|Building|Linking'
}

# host PROJECT NAME GENERATOR MODE [VARIABLE=VALUE...]: copies tests/package/PROJECT to
# $scratch/NAME-source, configures it into $scratch/NAME with the variables in the environment
# (SOURCE_DATE_EPOCH unset) and builds it. MODE is "install" (find_package) or "in-tree"
# (add_subdirectory of $vorn_tree, this checkout unless set) or "fetched" (FetchContent from a
# file:// URL of this checkout's commit). Sets `source` and `build`.
host() {
  local project=$1 name=$2 generator=$3 mode=$4
  shift 4
  source=$scratch/$name-source
  build=$scratch/$name
  cp -R "$here/$project" "$source"
  local where=(-DCMAKE_PREFIX_PATH="$prefix")
  case $mode in
    in-tree) where=(-DVORN_SOURCE_DIR="${vorn_tree:-$root}") ;;
    fetched) where=(-DVORN_GIT_REPOSITORY="file://$root" -DVORN_GIT_TAG="$(git -C "$root" rev-parse HEAD)") ;;
  esac
  env -u SOURCE_DATE_EPOCH "$@" cmake -S "$source" -B "$build" -G "$generator" \
    -DCMAKE_BUILD_TYPE=Release "${where[@]}" >/dev/null
  build "$build"
}

# consume GENERATOR MODE: the consumer project, as hosts write one.
consume() {
  local generator=$1 mode=$2 source build
  say "consumer, $mode, $generator"
  host consumer "$(printf '%s-%s' "$mode" "$generator" | tr ' ' '_')" "$generator" "$mode"
  "$build/app" >"$build.out"
  "$build/tool" >>"$build.out"
  expect_match "$build.out" '^app hello: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
  expect_match "$build.out" '^tool: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
  expect_line "$build.out" "sky 10 20 30, fire 200 100 16"
  expect_line "$build.out" "night 5 6 7"
  cmp "$build/direct/night.c" "$build/vorn-generated/tool/palettes/sky/o.c" ||
    fail "vorn::vorn and vorn_add_palette made different lists of night.pal"

  build "$build"
  expect_nothing_done "$build"

  # Editing one palette makes only its o.c again, and the stamp of the target it goes into.
  printf '0 0 0\r\n11 22 33\r\n' >"$source/palettes/sky.pal"
  build "$build"
  expect_match "$build.log" 'Converting palette sky for app'
  expect_no_match "$build.log" 'Converting palette fire|for tool'
  expect_match "$build.log" 'Stamping build.c for app'
  "$build/app" >"$build.out"
  expect_line "$build.out" "sky 11 22 33, fire 200 100 16"

  # A source change, or a change to a library of the project that it links, renews the stamp.
  printf '/* changed */\n' >>"$source/tool.cpp"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for tool'
  expect_no_match "$build.log" 'Stamping build.c for app'
  printf '/* changed */\n' >>"$source/greeting.c"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app'
  build "$build"
  expect_nothing_done "$build"
}

for generator in Ninja "Unix Makefiles"; do
  consume "$generator" install
  consume "$generator" in-tree
done
if git -C "$root" rev-parse --verify -q HEAD >/dev/null; then
  consume Ninja fetched
fi

# layout GENERATOR MODE COMPILER: the host layouts of tests/package/layouts, built with the C
# compiler COMPILER and strict warning flags on every C file.
layout() {
  local generator=$1 mode=$2 compiler=$3 source build
  say "layouts, $mode, $generator, $compiler"
  host layouts "$(printf 'layouts-%s-%s-%s' "$mode" "$generator" "$compiler" | tr ' ' '_')" \
    "$generator" "$mode" CC="$compiler"
  expect_match "$build.log" '(^|[] ])palettes/sea\.pal: warning: line 1 has an LF that follows no CR'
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

layout Ninja install gcc
layout Ninja in-tree clang
layout "Unix Makefiles" install clang
layout "Unix Makefiles" in-tree gcc

# The time in the build.c of `target` in the build `build`: "D Month YYYY HH:MM:SS".
stamp_of() {  # build target
  sed -n 's/^char VORN_BUILD_[A-Z]*\[\] = "\(.*\)";$/\1/p' "$1/vorn-generated/$2/build.c" | paste -sd ' '
}

# Each stamped target that one_program's app links prints the time of its own build.c.
expect_own_stamps() {  # build
  local target
  "$1/app" >"$1.out"
  for target in app shared_stamp static_stamp object_stamp even; do
    expect_line "$1.out" "$target: $(stamp_of "$1" "$target")"
  done
}

# one_program GENERATOR MODE: a program of stamped libraries of every kind, a cycle, a chain and a
# made palette, under old policies, through its life: edits to each part, and new tools. In-tree
# it builds a copy of this tree, and installed a copy of the install, whose tools it changes.
one_program() {
  local generator=$1 mode=$2 name source build target
  name=$(printf 'one-program-%s-%s' "$mode" "$generator" | tr ' ' '_')
  local vorn_tree=$scratch/$name-vorn prefix=$scratch/$name-prefix
  if [ "$mode" = in-tree ]; then
    mkdir -p "$vorn_tree"
    tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$vorn_tree" -xf -
  else
    cp -R "$scratch/prefix" "$prefix"
  fi
  say "one program, $mode, $generator"
  host one_program "$name" "$generator" "$mode"
  expect_own_stamps "$build"
  expect_line "$build.out" "7 is even: 0, plug: 42"
  expect_line "$build.out" "made 10 20 30"
  # Neither a shared nor a module library exports its stamp, so neither takes another's.
  for target in libshared_stamp.so libmodule_stamp.so; do
    nm -D --defined-only "$build/$target" >"$build.nm"
    expect_no_match "$build.nm" 'VORN'
  done
  build "$build"
  expect_nothing_done "$build"

  # A library that links the stamped one back is followed through its sources.
  printf '/* changed */\n' >>"$source/odd.c"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for even'
  # app -> plug -> core: a change at the end of the chain renews the program's stamp alone.
  printf '/* changed */\n' >>"$source/core.c"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app'
  expect_no_match "$build.log" 'Stamping build.c for [a-z_]*stamp|Stamping build.c for even'
  # The made palette is converted again each time the command that makes it runs.
  printf '40 50 60\r\n' >"$source/palettes/made.txt"
  build "$build"
  expect_match "$build.log" 'Converting palette made for app'
  "$build/app" >"$build.out"
  expect_line "$build.out" "made 40 50 60"

  # Each library stamped a second after the one before, then the program: each reads its own.
  for target in static_stamp object_stamp shared_stamp main; do
    sleep 1
    printf '/* changed */\n' >>"$source/$target.c"
    build "$build"
    expect_match "$build.log" 'Stamping build.c for app'
  done
  expect_own_stamps "$build"
  [ "$(for target in app shared_stamp static_stamp object_stamp; do
         stamp_of "$build" "$target"
       done | sort -u | wc -l)" = 4 ] || fail "four stamps a second apart are not four times"

  # A rebuilt vorn renews every o.c and every stamp.
  if [ "$mode" = install ]; then
    touch "$prefix/bin/vorn"
  else
    printf '// changed\n' >>"$vorn_tree/vorn/main.cpp"
  fi
  build "$build"
  expect_match "$build.log" 'Converting palette made for app'
  for target in app shared_stamp static_stamp object_stamp module_stamp even; do
    expect_match "$build.log" "Stamping build.c for $target\$"
  done
  build "$build"
  expect_nothing_done "$build"
}

# The four builds of one_program sleep between edits, so they run side by side, each into its own
# log, shown when it fails.
say "one program, with either generator, installed and in-tree"
checks=()
for generator in Ninja "Unix Makefiles"; do
  for mode in install in-tree; do
    check=$scratch/one-program-$mode-${generator// /_}.check
    (one_program "$generator" "$mode") >"$check" 2>&1 &
    checks+=("$!:$check")
  done
done
for check in "${checks[@]}"; do
  if ! wait "${check%%:*}"; then
    cat "${check#*:}"
    fail "one program: ${check#*:}"
  fi
  grep '^-- ' "${check#*:}"
done

# linked GENERATOR MODE: tests/package/linked, as a review found hosts to write one: an object
# library of a generated source, libraries linked through generator expressions, the program's
# stamp read by a shared library under a hidden preset, a palette made relative to the current
# directory, and SOURCE_DATE_EPOCH given to the build alone.
linked() {
  local generator=$1 mode=$2 source build stamped file
  say "linked libraries, $mode, $generator"
  host linked "$(printf 'linked-%s-%s' "$mode" "$generator" | tr ' ' '_')" "$generator" "$mode"
  "$build/app" >"$build.out"
  stamped=$(sed -n 's/^app: //p' "$build.out")
  expect_line "$build.out" "reader: $stamped"
  expect_line "$build.out" "values 1 2 3"
  expect_line "$build.out" "made 10 20 30"
  expect_line "$build.out" "outside 10 20 30"
  build "$build"
  expect_nothing_done "$build"
  # lib.x and lib_x, stamped a second apart, each read their own.
  sleep 1
  printf '/* changed */\n' >>"$source/dotted.c"
  build "$build"
  "$build/app" >"$build.out"
  [ "$(sed -n 's/^lib\.x //p' "$build.out")" != "$(sed -n 's/^lib_x //p' "$build.out")" ] ||
    { cat "$build.out"; fail "lib.x and lib_x read one stamp"; }
  for file in generated.txt core2.c core3.c; do
    printf '/* changed */\n' >>"$source/$file"
    build "$build"
    expect_match "$build.log" 'Stamping build.c for app'
  done
  printf '40 50 60\r\n' >"$source/palettes/made.txt"
  printf '/* changed */\n' >>"$source/main.c"
  SOURCE_DATE_EPOCH=951782400 cmake --build "$build" >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "the build with SOURCE_DATE_EPOCH in its environment"; }
  expect_match "$build.log" 'Converting palette made for app'
  "$build/app" >"$build.out"
  expect_line "$build.out" "app: 29 February 2000 00:00:00"
  expect_line "$build.out" "made 40 50 60"
  expect_line "$build.out" "outside 40 50 60"
  build "$build"
  expect_nothing_done "$build"
}

linked Ninja install
linked "Unix Makefiles" install
linked Ninja in-tree

say "a palette missing from an in-source build is refused at configure"
cp -R "$here/errors" "$scratch/in-source"
if cmake -S "$scratch/in-source" -B "$scratch/in-source" -DERROR_CASE=missing-in-build-tree \
     -DCMAKE_PREFIX_PATH="$prefix" >"$scratch/in-source.log" 2>&1; then
  fail "an in-source build with a palette missing configured"
fi
# CMake breaks the message's lines.
tr -s ' \n' ' ' <"$scratch/in-source.log" | grep -qE 'palette file "[^"]*/made/later\.pal" not found' ||
  { cat "$scratch/in-source.log"; fail "no message that the palette was not found"; }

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

say "SOURCE_DATE_EPOCH is read at configure time and followed after a new configure"
cp -R "$here/consumer" "$scratch/epoch-source"
SOURCE_DATE_EPOCH=951868799 cmake -S "$scratch/epoch-source" -B "$scratch/epoch" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
build "$scratch/epoch"
"$scratch/epoch/app" >"$scratch/epoch.out"
expect_line "$scratch/epoch.out" "app hello: 29 February 2000 23:59:59"
SOURCE_DATE_EPOCH=0 cmake "$scratch/epoch" >/dev/null
build "$scratch/epoch"
"$scratch/epoch/app" >"$scratch/epoch.out"
"$scratch/epoch/tool" >>"$scratch/epoch.out"
expect_line "$scratch/epoch.out" "app hello: 1 January 1970 00:00:00"
expect_line "$scratch/epoch.out" "tool: 1 January 1970 00:00:00"
SOURCE_DATE_EPOCH=0 cmake "$scratch/epoch" >/dev/null
build "$scratch/epoch"
expect_nothing_done "$scratch/epoch"

# epoch_across_reruns GENERATOR: a SOURCE_DATE_EPOCH given at configure holds through CMake's own
# re-runs, which see the build's environment, until a configure clears it.
epoch_across_reruns() {
  local generator=$1 build source
  build=$scratch/epoch-reruns-${generator// /_}
  source=$build-source
  say "SOURCE_DATE_EPOCH across CMake's re-runs, $generator"
  cp -R "$here/consumer" "$source"
  SOURCE_DATE_EPOCH=951782400 cmake -S "$source" -B "$build" -G "$generator" \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  build "$build"
  "$build/app" >"$build.out"
  expect_line "$build.out" "app hello: 29 February 2000 00:00:00"
  printf '# changed\n' >>"$source/CMakeLists.txt"
  printf '/* changed */\n' >>"$source/app.c"
  build "$build"
  expect_match "$build.log" 'Configuring done'
  expect_match "$build.log" 'Stamping build.c for app'
  "$build/app" >"$build.out"
  expect_line "$build.out" "app hello: 29 February 2000 00:00:00"
  # Set and empty clears it: the clock again.
  SOURCE_DATE_EPOCH='' cmake "$build" >/dev/null
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app'
  "$build/app" >"$build.out"
  expect_no_match "$build.out" '2000'
}

# vorn_faults GENERATOR: with a vorn whose writes fail (a file-size limit), the build fails and
# leaves no o.c, so the next build converts the palette as it is. (vorn's own tests edit a palette
# while it is read, and kill a conversion.)
vorn_faults() {
  local generator=$1 build source control wrapper list
  build=$scratch/vorn-faults-${generator// /_}
  source=$build-source
  control=$build.control
  wrapper=$build-vorn
  list=$build/vorn-generated/app/palettes/sky/o.c
  say "a vorn that cannot write, $generator"
  cp -R "$here/consumer" "$source"
  echo convert >"$control"
  # The limit is vorn's alone: its message goes out through a pipe, which no limit stops.
  cat >"$wrapper" <<EOF
#!/bin/bash
set -o pipefail
[ "\$(cat "$control")" = fail ] || exec "$prefix/bin/vorn" "\$@"
(trap '' XFSZ; ulimit -f 0; exec "$prefix/bin/vorn" "\$@") 2>&1 | cat >&2
EOF
  chmod +x "$wrapper"
  cmake -S "$source" -B "$build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
    -DVORN_EXECUTABLE="$wrapper" >/dev/null
  build "$build"

  printf '0 0 0\r\n4 5 6\r\n' >"$source/palettes/sky.pal"
  echo fail >"$control"
  build_fails "$build" "vorn: $list: File too large"
  [ ! -e "$list" ] || fail "a failed conversion left $list"
  echo convert >"$control"
  build "$build"
  expect_match "$build.log" 'Converting palette sky for app'
  "$build/app" >"$build.out"
  expect_line "$build.out" "sky 4 5 6, fire 200 100 16"
  build "$build"
  expect_nothing_done "$build"
}

for generator in Ninja "Unix Makefiles"; do
  epoch_across_reruns "$generator"
  vorn_faults "$generator"
done

say "the functions' errors, with either generator"
for generator in Ninja "Unix Makefiles"; do
  while IFS='|' read -r error_case epoch message; do
    log=$scratch/errors.log
    # One build tree a generator: the compiler is found once, and each case configures it anew.
    if env SOURCE_DATE_EPOCH="$epoch" cmake -S "$here/errors" -G "$generator" \
         -B "$scratch/errors-${generator// /_}" -DERROR_CASE="$error_case" \
         -DCMAKE_PREFIX_PATH="$prefix" >"$log" 2>&1; then
      fail "$error_case: configuring succeeded"
    fi
    tr -s ' \n' ' ' <"$log" | grep -qF "$message" || { cat "$log"; fail "$error_case: no \"$message\""; }
    echo "$error_case ($generator): $message"
  done <<'CASES'
missing-target||vorn_add_build_stamp: no target named "nothing"
missing-palette-target||vorn_add_palette: no target named "nothing"
missing-palette||palette file
bad-name||"../sky" is not a palette name
same-name||target "app" already has a palette named "sky"
second-stamp||target "app" already has a build stamp
palette-arguments||vorn_add_palette: takes a target, a name and a palette file: vorn_add_palette(<target> <name> <palette file>)
stamp-arguments||vorn_add_build_stamp: takes one target: vorn_add_build_stamp(<target>)
other-directory||vorn_add_palette: call it in the directory that creates target "app"
interface-library||"headers" has type INTERFACE_LIBRARY; it works for executables and static, shared, module and object libraries
custom-target||"assets" has type UTILITY; it works for executables
epoch|5s|vorn_add_build_stamp: SOURCE_DATE_EPOCH "5s" must be decimal digits with a value from 0 to 4294967295
epoch|4294967296|SOURCE_DATE_EPOCH "4294967296" must be decimal digits
epoch|-1|SOURCE_DATE_EPOCH "-1" must be decimal digits
dot-dot-name||".." is not a palette name
dot-name||".x" is not a palette name
dash-name||"-x" is not a palette name
slash-name||"a/b" is not a palette name
dots-name||"a/../b" is not a palette name
semicolon-path||vorn_add_palette: palette file "a;b.pal" has a ; or a \ in its path
backslash-path||vorn_add_palette: palette file "back\slash.pal" has a ; or a \ in its path
old-cmake||vorn's CMake functions need CMake 3.25 or newer; this is CMake 3.24.0
CASES
done
if cmake -S "$here/too_new" -B "$scratch/too-new" -DCMAKE_PREFIX_PATH="$prefix" \
     >"$scratch/too-new.log" 2>&1; then
  fail "find_package(vorn 99) succeeded"
fi
expect_match "$scratch/too-new.log" 'vorn'
echo "find_package(vorn 99) fails"

if [ "$windows" = 1 ]; then
  say "examples/host cross-built for Windows against the native install, run under Wine"
  cmake -S "$root/examples/host" -B "$scratch/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -Dvorn_DIR="$prefix/share/cmake/vorn" >/dev/null
  build "$scratch/windows"
  "$root/cmake/wine-run.sh" "$scratch/windows/palette_demo.exe" | tr -d '\r' >"$scratch/windows.out"
  expect_match "$scratch/windows.out" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  expect_line "$scratch/windows.out" "sky 1: 32 64 128"
  expect_line "$scratch/windows.out" "fire 2: 255 128 0"

  say "layouts cross-built for Windows in-tree, with the native tools given, run under Wine"
  cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DVORN_SOURCE_DIR="$root")
  if cmake -S "$here/layouts" -B "$scratch/cross-unset" "${cross[@]}" >"$scratch/cross-unset.log" 2>&1; then
    fail "a cross build in-tree without the native tools configured"
  fi
  tr -s ' \n' ' ' <"$scratch/cross-unset.log" |
    grep -qF 'set VORN_EXECUTABLE to' ||
    { cat "$scratch/cross-unset.log"; fail "no message naming VORN_EXECUTABLE"; }
  cmake -S "$here/layouts" -B "$scratch/cross" "${cross[@]}" \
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
  "$root/cmake/wine-run.sh" "$scratch/cross/app/app++.exe" | tr -d '\r' >"$scratch/cross.out"
  expect_line "$scratch/cross.out" "sky 10 20 30, sea 1 2 0"
fi

if [ "$deb" = 1 ]; then
  say "Debian and tar packages, built twice with one SOURCE_DATE_EPOCH"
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
  dpkg-deb --contents "$scratch/package-first/$deb_file"
  # With no option given: no error and no warning.
  lintian --tag-display-limit 0 "$scratch/package-first/$deb_file" | tee "$scratch/lintian.log"
  expect_no_match "$scratch/lintian.log" '^[EW]:'

  say "the unpacked .tar.gz (under a name with a space) and .deb serve every kind of host"
  mkdir -p "$scratch/tgz unpacked"
  tar -C "$scratch/tgz unpacked" -xzf "$scratch/package-first/$tgz_file"
  dpkg -x "$scratch/package-first/$deb_file" "$scratch/deb unpacked"
  for kind in tgz deb; do
    tree=$scratch/deb\ unpacked/usr
    [ "$kind" = deb ] || tree=$scratch/tgz\ unpacked/${tgz_file%.tar.gz}/usr
    tree=$(cd "$tree" && pwd)
    export PKG_CONFIG_PATH=$tree/share/pkgconfig
    for tool in buildstamp palconv vorn; do
      # pkg-config writes a space in a path as "\ ".
      given=$(pkg-config --variable=$tool vorn | sed 's/\\ / /g')
      [ "$given" -ef "$tree/bin/$tool" ] || fail "vorn.pc of the unpacked $kind: $tool is $given"
    done
    make_host "make-host-$kind"
    meson_host "meson-host-$kind"
    autotools_host "autotools-host-$kind"
    cp -R "$root/examples/host" "$scratch/cmake-host-$kind-source"
    cmake -S "$scratch/cmake-host-$kind-source" -B "$scratch/cmake-host-$kind" -G Ninja \
      -DCMAKE_PREFIX_PATH="$tree" >/dev/null
    build "$scratch/cmake-host-$kind"
    "$scratch/cmake-host-$kind/palette_demo" >"$scratch/cmake-host-$kind.out"
    expect_line "$scratch/cmake-host-$kind.out" "sky 2: 64 128 255"
    # build.ninja writes a space in a path as "$ ": the path is looked for from past the space.
    grep -qF "unpacked${tree#*unpacked}/bin/vorn" "$scratch/cmake-host-$kind/build.ninja" ||
      fail "the CMake host did not use the unpacked $kind's vorn"
    echo "the unpacked $kind serves every kind of host"
  done
  unset PKG_CONFIG_PATH
fi

say "package checks passed"
