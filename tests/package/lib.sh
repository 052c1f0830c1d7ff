# What the host checks share: the checks' words, and the builders of the hosts that several cases
# build. Sourced by check.sh, which sets root, here, scratch and prefix.

say() { printf '\n-- %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*" >&2; exit 1; }
expect_line() {  # file line
  grep -qxF "$2" "$1" || { cat "$1"; fail "missing line \"$2\""; }
}
expect_match() {  # file pattern
  grep -qE -e "$2" "$1" || { cat "$1"; fail "nothing matches /$2/"; }
}
# TEXT in FILE, its line breaks taken as spaces, as tools wrap long messages; WHAT, when given,
# says which check it is in the failure.
expect_text() {  # file text [what]
  tr -s ' \n' ' ' <"$1" | grep -qF -e "$2" || { cat "$1"; fail "${3:+$3: }no \"$2\""; }
}
expect_no_match() {  # file pattern
  if grep -qE -e "$2" "$1"; then cat "$1"; fail "unexpected /$2/"; fi
}

# A command that must succeed, or fail, with what it printed in `log`.
succeeds() {  # log command...
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log"; fail "$*"; }
}
fails() {  # log command...
  local log=$1
  shift
  if "$@" >"$log" 2>&1; then
    cat "$log"
    fail "$* succeeded"
  fi
}

# The fenced block that follows the line MARKER in README.md or a page of docs/, as .ci/run reads
# it; a missing or empty block fails the case.
readme_block() {  # marker
  local block
  block=$(awk -v marker="$1" '
    FNR == 1 { found = 0; inside = 0 }
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$root/README.md" "$root"/docs/*.md)
  [ -n "$block" ] || fail "neither README.md nor docs/ has a block after the line $1"
  printf '%s\n' "$block"
}

# TEMPLATE with the lines of BLOCK in place of its line "... vorn: the README's ... block", into
# OUTPUT.
put_block() {  # template block output
  awk -v block="$2" '
    /vorn: the README.s .* block$/ { while ((getline line < block) > 0) print line; next }
    { print }
  ' "$1" >"$3"
}

# TEMPLATE with the README block under MARKER in its place, into OUTPUT.
put_readme_block() {  # template marker output
  readme_block "$2" >"$scratch/block.txt"
  put_block "$1" "$scratch/block.txt" "$3"
}

# Skips the case (exit 77, which ctest reports as skipped) when a program it needs is missing.
needs() {  # program...
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 || { echo "host check skipped: $program is not installed"; exit 77; }
  done
}

# Skips the case when the CMake generator it builds with has no build tool here (Ninja is what
# the project's own build needs).
needs_generator() {  # generator
  [ "$1" != "Unix Makefiles" ] || needs make
}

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
  # A palette warned of fails the make, named with its line, and its old list goes; a palette
  # that cannot be read leaves no list to compile either.
  printf '1 2 3\n' >"$make_host/palettes/fire.pal"
  fails "$make_host.log" make -C "$make_host"
  expect_match "$make_host.log" '^palettes/fire\.pal:1: error: an LF that follows no CR'
  [ ! -e "$make_host/gen/fire/o.c" ] || fail "a palette warned of left gen/fire/o.c"
  rm "$make_host/palettes/fire.pal"
  mkdir "$make_host/palettes/fire.pal"
  if make -C "$make_host" >"$make_host.log" 2>&1; then
    fail "make with a palette that cannot be read succeeded"
  fi
  expect_match "$make_host.log" '^vorn: cannot read palettes/fire\.pal: '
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
  # A palette warned of fails the build, named with its line; vorn reads SOURCE_DATE_EPOCH when
  # the stamp is made.
  printf '1 2 3\n' >"$source/palettes/fire.pal"
  fails "$build.log" ninja -C "$build"
  expect_match "$build.log" 'palettes/fire\.pal:1: error: an LF that follows no CR'
  printf '1 2 3\r\n' >"$source/palettes/fire.pal"
  # The failed build made the stamp, which needs no list, perhaps within the same tick of the
  # file system's clock as the palette's rewrite: ninja would not see the palette as newer.
  rm "$build/palette_demo-stamp.c"
  SOURCE_DATE_EPOCH=951868799 build_meson
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "fire 0: 1 2 3"
  expect_line "$build.out" "build date: 29 February 2000"
}

# autotools_host NAME: examples/autotools-host, copied to $scratch/NAME-source, configured through
# the vorn.pc on PKG_CONFIG_PATH and built out of its tree with strict flags and make -j; built
# again, after an edit to one palette, and checked by make distcheck.
autotools_host() {
  local source=$scratch/$1-source build=$scratch/$1 sources_before aclocal_dir
  # What the checkout holds, edits not yet committed too, to compare with after the build.
  sources_before=$(cd "$root/examples/autotools-host" && find . -type f -exec cksum {} + | sort)
  cp -R "$root/examples/autotools-host" "$source"
  # aclocal finds vorn.m4 beside the vorn that vorn.pc names (pkg-config writes a space as "\ ").
  aclocal_dir=$(dirname "$(pkg-config --variable=vorn vorn | sed 's/\\ / /g')")/../share/aclocal
  (cd "$source" && ACLOCAL_PATH=$aclocal_dir autoreconf -i) >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "autoreconf"; }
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
  [ "$(cd "$root/examples/autotools-host" && find . -type f -exec cksum {} + | sort)" = \
    "$sources_before" ] || fail "the Autotools host changed its sources in the checkout"
}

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
  expect_text "$1.log" "$2"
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
