# The Make and Autotools hosts as their users build them: VORN_PROG_VORN of the installed vorn.m4,
# the examples' rules from a clean tree and after a new vorn, and the README's Make and Autotools
# blocks, as written, in `shaped/`, a host of another shape than the examples (a library and a
# program, with include paths and flags of its own). Helpers are named atm_ to keep clear of the
# other cases files, which check.sh sources into the same shell.

atm_here=$here/autotools

# atm_tree DIR: every file and directory under DIR, to compare before and after.
atm_tree() {
  (cd "$1" && find . -print | LC_ALL=C sort)
}

# atm_new_vorn: the installed vorn made newer than anything built from it so far.
atm_new_vorn() {
  touch "$prefix/bin/vorn"
}

# The macro alone, in macro/: configure.ac calls VORN_PROG_VORN with the minimum version given,
# and ACTION-IF-NOT-FOUND when OPTIONAL is yes, through aclocal finding the installed vorn.m4 by
# ACLOCAL_PATH.
atm_macro_configure() {  # NAME MINIMUM-VERSION [OPTIONAL]
  local dir=$scratch/$1
  cp -R "$atm_here/macro" "$dir"
  (cd "$dir" && export VORN_MIN=$2 VORN_OPTIONAL=${3:-no} &&
     ACLOCAL_PATH=$prefix/share/aclocal aclocal && autoconf) \
    >"$dir.log" 2>&1 || { cat "$dir.log"; fail "aclocal and autoconf of VORN_PROG_VORN($2)"; }
}

# atm_macro_run NAME [ENV...] -- [CONFIGURE-ARGUMENTS...]: configure in macro copy NAME, with the
# environment given and no vorn.pc unless PKG_CONFIG_PATH is among it; what it printed is in
# NAME.log, what it set in NAME/vorn.out.
atm_macro_run() {
  local dir=$scratch/$1 environment=()
  shift
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  rm -f "$dir/vorn.out"
  (cd "$dir" && env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR="$scratch/no-pkgconfig" "${environment[@]}" \
     ./configure "$@") >"$dir.log" 2>&1
}

case_autotools_macro() {
  needs autoconf aclocal pkg-config
  local other=$scratch/other/bin copy
  mkdir -p "$other"
  cp "$prefix/bin/vorn" "$other/vorn"
  local minimum
  for copy in any v1 v99; do
    minimum=${copy#v}
    [ "$copy" != any ] || minimum=
    atm_macro_configure "$copy" "$minimum"
    atm_macro_configure "optional-$copy" "$minimum" yes
  done

  say "found through vorn.pc, with and without a minimum version, which runs ACTION-IF-FOUND"
  for copy in any v1 optional-any optional-v1; do
    atm_macro_run "$copy" PKG_CONFIG_PATH="$PKG_CONFIG_PATH" -- ||
      { cat "$scratch/$copy.log"; fail "VORN_PROG_VORN through vorn.pc ($copy)"; }
    expect_line "$scratch/$copy/vorn.out" "VORN=$prefix/bin/vorn"
    expect_match "$scratch/$copy/vorn.out" "^VORN_CFLAGS=-I$prefix/include *\$"
    expect_line "$scratch/$copy/vorn.out" "FOUND=yes"
  done

  say "a VORN given wins over vorn.pc, whose flags stay; a name alone is looked for on PATH"
  atm_macro_run v1 PKG_CONFIG_PATH="$PKG_CONFIG_PATH" -- VORN="$other/vorn" ||
    { cat "$scratch/v1.log"; fail "VORN given with vorn.pc"; }
  expect_line "$scratch/v1/vorn.out" "VORN=$other/vorn"
  expect_match "$scratch/v1/vorn.out" "^VORN_CFLAGS=-I$prefix/include *\$"
  atm_macro_run v1 PATH="$other:$PATH" -- VORN=vorn ||
    { cat "$scratch/v1.log"; fail "VORN=vorn on PATH, without vorn.pc"; }
  expect_line "$scratch/v1/vorn.out" "VORN=$other/vorn"
  expect_line "$scratch/v1/vorn.out" "VORN_CFLAGS="

  say "a VORN whose path holds a space, as written or in make's form, is substituted in make's form"
  local spaced="$scratch/my tools/bin" written
  mkdir -p "$spaced"
  cp "$prefix/bin/vorn" "$spaced/vorn"
  for written in "$spaced/vorn" "${spaced// /\\ }/vorn"; do
    atm_macro_run v1 -- VORN="$written" ||
      { cat "$scratch/v1.log"; fail "VORN=$written"; }
    expect_line "$scratch/v1/vorn.out" "VORN=${spaced// /\\ }/vorn"
    expect_match "$scratch/v1.log" '^checking whether .* is vorn 1 or newer\.\.\. yes, 1\.'
  done

  say "each way of finding none stops configure, saying what to set"
  if atm_macro_run v1 --; then cat "$scratch/v1.log"; fail "configure with neither succeeded"; fi
  expect_match "$scratch/v1.log" "^configure: error: no vorn command of version 1 or newer: Package 'vorn'.* not found"
  expect_text "$scratch/v1.log" 'Set PKG_CONFIG_PATH to the directory of vorn.pc (/usr/local/share/pkgconfig for vorn installed under /usr/local), or VORN to the vorn command, and run configure again.'
  local not_vorn=$scratch/not-vorn no_variable=$scratch/pc-without-vorn
  mkdir -p "$no_variable"
  sed '/^vorn=/d' "$PKG_CONFIG_PATH/vorn.pc" >"$no_variable/vorn.pc"
  printf '#!/bin/sh\necho "other 1.0.0"\n' >"$not_vorn"
  chmod +x "$not_vorn"
  # copy|environment|configure argument|what the message says
  local refusals=(
    "any|||no vorn command: Package 'vorn'.* not found"
    "v99|PKG_CONFIG_PATH=$PKG_CONFIG_PATH||no vorn command of version 99 or newer: .*'vorn >= 99'"
    "v99||VORN=$other/vorn|$other/vorn is vorn 1\.0\.0; this project needs vorn 99 or newer"
    "v1||VORN=no-such-vorn|VORN=no-such-vorn: no such command on PATH"
    "v1||VORN=$not_vorn|VORN=$not_vorn does not run as vorn"
    "v1|PKG_CONFIG=$scratch/no-pkg-config||no vorn command of version 1 or newer: there is no pkg-config"
    "v1|PKG_CONFIG_PATH=$no_variable||no vorn command of version 1 or newer: vorn.pc names no vorn command"
  )
  local refusal environment argument message
  for refusal in "${refusals[@]}"; do
    IFS='|' read -r copy environment argument message <<<"$refusal"
    if atm_macro_run "$copy" ${environment:+"$environment"} -- ${argument:+"$argument"}; then
      cat "$scratch/$copy.log"
      fail "configure succeeded: $refusal"
    fi
    expect_match "$scratch/$copy.log" "^configure: error: $message"
    [ ! -e "$scratch/$copy/vorn.out" ] || fail "configure wrote vorn.out: $refusal"
  done

  say "with ACTION-IF-NOT-FOUND, each way of finding none says why, and runs that action"
  for refusal in "${refusals[@]}"; do
    IFS='|' read -r copy environment argument message <<<"$refusal"
    copy=optional-$copy
    atm_macro_run "$copy" ${environment:+"$environment"} -- ${argument:+"$argument"} ||
      { cat "$scratch/$copy.log"; fail "configure failed with ACTION-IF-NOT-FOUND: $refusal"; }
    expect_match "$scratch/$copy.log" "^configure: $message"
    expect_no_match "$scratch/$copy.log" "error"
    expect_line "$scratch/$copy/vorn.out" "VORN="
    expect_line "$scratch/$copy/vorn.out" "VORN_CFLAGS="
    expect_line "$scratch/$copy/vorn.out" "FOUND=no"
  done
}

# atm_autotools SOURCE BUILD: autoreconf of SOURCE, with aclocal finding the installed vorn.m4 by
# ACLOCAL_PATH, then configure in BUILD with strict flags.
atm_autotools() {
  (cd "$1" && ACLOCAL_PATH=$prefix/share/aclocal autoreconf -i) >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "autoreconf -i in $1"; }
  [ -f "$1/m4/vorn.m4" ] || fail "autoreconf -i copied no vorn.m4 into $1/m4"
  mkdir -p "$2"
  (cd "$2" && "$1/configure" CFLAGS='-std=c89 -pedantic -Wall -Wextra -Werror') >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "configure of $1"; }
}

# atm_counting_pkg_config: $scratch/pkg-config, a pkg-config that writes a line into
# $scratch/pkg-config-runs at each run, which starts empty.
atm_counting_pkg_config() {
  printf '#!/bin/sh\necho "$*" >>"%s"\nexec pkg-config "$@"\n' "$scratch/pkg-config-runs" \
    >"$scratch/pkg-config"
  chmod +x "$scratch/pkg-config"
  : >"$scratch/pkg-config-runs"
}

# atm_expect_pkg_config_runs COUNT WHAT: the counting pkg-config ran COUNT times since it was
# made or last checked.
atm_expect_pkg_config_runs() {
  [ "$(wc -l <"$scratch/pkg-config-runs")" = "$1" ] ||
    { cat "$scratch/pkg-config-runs"; fail "$2 ran pkg-config other than $1 times"; }
  : >"$scratch/pkg-config-runs"
}

# examples/autotools-host out of its tree: `make palette_demo`, which makes no BUILT_SOURCES, from
# a clean tree; its rules under silent rules; a new vorn converts and stamps again.
case_autotools_host_rebuilds() {
  needs autoreconf make cc pkg-config
  local source=$scratch/autotools-source build=$scratch/autotools
  cp -R "$root/examples/autotools-host" "$source"
  # Where aclocal finds no vorn.m4, the example's configure.ac says what to set.
  if [ ! -e "$(aclocal --print-ac-dir)/vorn.m4" ]; then
    (cd "$source" && fails "$build.log" env -u ACLOCAL_PATH autoreconf -i)
    expect_match "$build.log" '^configure\.ac:[0-9]+: error: VORN_PROG_VORN not found: run autoreconf with ACLOCAL_PATH'
  fi
  atm_autotools "$source" "$build"
  local round made
  for round in configured cleaned; do
    succeeds "$build.log" make -C "$build" V=0 palette_demo
    for made in gen/sky/o.c gen/fire/o.c gen/build.c; do
      expect_match "$build.log" "^ +GEN +$made\$"
    done
    expect_no_match "$build.log" 'vorn (palette|stamp)'
    "$build/palette_demo" >"$build.out"
    expect_line "$build.out" "fire 2: 255 128 0"
    succeeds "$build.log" make -C "$build" clean
  done
  succeeds "$build.log" make -C "$build"
  atm_new_vorn
  succeeds "$build.log" make -C "$build"
  expect_match "$build.log" 'palette .*palettes/sky\.pal gen/sky/o\.c'
  expect_match "$build.log" 'palette .*palettes/fire\.pal gen/fire/o\.c'
  expect_match "$build.log" 'stamp gen/build\.c'
  succeeds "$build.log" make -C "$build"
  expect_no_match "$build.log" 'vorn|palette_demo-'
}

# examples/make-host: `make clean` leaves the tree as it was, failed conversions too; a new vorn
# converts and stamps again.
case_make_host_rebuilds() {
  needs make cc pkg-config
  local host=$scratch/make-host before
  cp -R "$root/examples/make-host" "$host"
  before=$(atm_tree "$host")
  succeeds "$host.log" make -C "$host"
  atm_new_vorn
  succeeds "$host.log" make -C "$host"
  expect_match "$host.log" 'palette .*palettes/sky\.pal gen/sky/o\.c'
  expect_match "$host.log" 'palette .*palettes/fire\.pal gen/fire/o\.c'
  expect_match "$host.log" 'stamp gen/build\.c'
  succeeds "$host.log" make -C "$host"
  expect_match "$host.log" 'Nothing to be done'
  succeeds "$host.log" make -C "$host" clean
  [ "$(atm_tree "$host")" = "$before" ] || { atm_tree "$host"; fail "make clean left files or directories"; }
  # A conversion that fails leaves some of gen/ behind.
  printf '1 2 3\n' >"$host/palettes/fire.pal"
  fails "$host.log" make -C "$host"
  succeeds "$host.log" make -C "$host" clean
  [ "$(atm_tree "$host")" = "$before" ] || { atm_tree "$host"; fail "make clean after a failure left files or directories"; }
}

# The README's Make block in shaped/'s Makefile: the host's flags stay, from the Makefile and from
# the command line; a second make does nothing, a new vorn converts and stamps again; without
# vorn.pc the make stops with the block's message, and `make clean` needs none. Then the block at
# the top of top.mk, where it must leave the host's default goal as it is.
case_make_readme_block() {
  needs make cc pkg-config
  local host=$scratch/make-shaped before
  local strict='-std=c89 -pedantic -Wall -Wextra -Werror'
  cp -R "$atm_here/shaped" "$host"
  put_readme_block "$host/host.mk" '<!-- ci: make block -->' "$host/Makefile"
  before=$(atm_tree "$host")
  succeeds "$host.log" make -C "$host" CFLAGS="$strict"
  "$host/palette_demo" >"$host.out"
  expect_line "$host.out" "the host's library, level 7"
  expect_line "$host.out" "sky 1: 16 32 48"
  succeeds "$host.log" make -C "$host" CFLAGS="$strict"
  expect_match "$host.log" 'Nothing to be done'
  # pkg-config runs once at a make that does nothing, and once more for the flags of the compiles
  # when a make compiles.
  atm_counting_pkg_config
  succeeds "$host.log" make -C "$host" CFLAGS="$strict" PKG_CONFIG="$scratch/pkg-config"
  atm_expect_pkg_config_runs 1 "a make with nothing to do"
  touch "$host/main.c" "$host/palettes/sky.pal"
  succeeds "$host.log" make -C "$host" CFLAGS="$strict" PKG_CONFIG="$scratch/pkg-config"
  atm_expect_pkg_config_runs 2 "a make that compiles"
  atm_new_vorn
  succeeds "$host.log" make -C "$host" CFLAGS="$strict"
  expect_match "$host.log" 'palette .*palettes/sky\.pal gen/sky/o\.c'
  expect_match "$host.log" 'stamp gen/build\.c'
  succeeds "$host.log" make -C "$host" clean
  succeeds "$host.log" make -C "$host" CFLAGS="$strict" CPPFLAGS='-Iinclude -DHOST_LEVEL=8'
  "$host/palette_demo" >"$host.out"
  expect_line "$host.out" "the host's library, level 8"

  local no_pc=(env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR="$scratch/no-pkgconfig")
  succeeds "$host.log" "${no_pc[@]}" make -C "$host" clean
  [ "$(atm_tree "$host")" = "$before" ] || { atm_tree "$host"; fail "make clean left files or directories"; }
  fails "$host.log" "${no_pc[@]}" make -C "$host"
  expect_match "$host.log" '\*\*\* vorn\.pc not found: set PKG_CONFIG_PATH to its directory'
  expect_no_match "$host.log" 'pkg-config search path'
  [ "$(atm_tree "$host")" = "$before" ] || fail "make without vorn.pc made something"

  say "the block at the top of a Makefile whose first rule is its program: make builds the program"
  local top=$scratch/make-top
  cp -R "$atm_here/shaped" "$top"
  put_readme_block "$top/top.mk" '<!-- ci: make block -->' "$top/Makefile"
  succeeds "$top.log" make -C "$top" CFLAGS="$strict"
  "$top/palette_demo" >"$top.out"
  expect_line "$top.out" "sky 1: 16 32 48"
}

# The README's Make block in two_programs/, a host whose own rules compile one source into two
# programs, as lz4's and zlib's Makefiles do, with $(VORN_CPPFLAGS) in their commands and the
# prerequisite line the block's comment gives: from a clean tree the object of another name alone
# makes the list it includes first (which `make -j` would otherwise leave to a race), `make -j4`
# builds both programs, asking pkg-config for the flags once, and a second make does nothing.
case_make_two_programs() {
  needs make cc pkg-config
  local host=$scratch/two-programs program
  local strict='-std=c89 -pedantic -Wall -Wextra -Werror'
  cp -R "$atm_here/two_programs" "$host"
  readme_block '<!-- ci: make block -->' >"$scratch/block.txt"
  sed -n 's/^#   \(main64\.o: .*\)$/\1/p' "$scratch/block.txt" >"$scratch/line.txt"
  # shellcheck disable=SC2016 # the line as make reads it
  [ "$(cat "$scratch/line.txt")" = 'main64.o: $(VORN_LISTS)' ] ||
    fail "the README's Make block gives no prerequisite line for a rule of the host's own"
  cat "$scratch/line.txt" >>"$scratch/block.txt"
  put_block "$atm_here/two_programs/Makefile" "$scratch/block.txt" "$host/Makefile"
  succeeds "$host.log" make -C "$host" CFLAGS="$strict" main64.o
  succeeds "$host.log" make -C "$host" clean
  # pkg-config runs twice, for the command and for the flags, however many compiles take them.
  atm_counting_pkg_config
  succeeds "$host.log" make -C "$host" -j4 CFLAGS="$strict" PKG_CONFIG="$scratch/pkg-config"
  atm_expect_pkg_config_runs 2 "a make of two compiles that take the flags"
  for program in palette_demo:32 palette_demo64:64; do
    "$host/${program%:*}" >"$host.out"
    expect_line "$host.out" "width ${program#*:}"
    expect_line "$host.out" "sky 1: 16 32 48"
  done
  succeeds "$host.log" make -C "$host" CFLAGS="$strict"
  expect_match "$host.log" 'Nothing to be done'
}

# The README's configure.ac and Makefile.am blocks (the top level's and the program's) in
# shaped/, out of its tree: the host's
# AM_CPPFLAGS stay; `make palette_demo` from a clean tree; a new vorn converts and stamps again;
# `make distcheck`, whose distribution carries m4/vorn.m4 and the palette.
case_autotools_readme_blocks() {
  needs autoreconf make cc pkg-config
  local source=$scratch/autotools-shaped-source build=$scratch/autotools-shaped
  cp -R "$atm_here/shaped" "$source"
  rm "$source/host.mk" "$source/top.mk"
  put_readme_block "$atm_here/shaped/configure.ac" '<!-- ci: autotools configure.ac block -->' \
    "$source/configure.ac"
  { readme_block '<!-- ci: autotools top-level Makefile.am block -->'
    readme_block '<!-- ci: autotools Makefile.am block -->'; } >"$scratch/blocks.txt"
  put_block "$atm_here/shaped/Makefile.am" "$scratch/blocks.txt" "$source/Makefile.am"
  atm_autotools "$source" "$build"
  succeeds "$build.log" make -C "$build" palette_demo
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "the host's library, level 7"
  expect_line "$build.out" "sky 1: 16 32 48"
  atm_new_vorn
  succeeds "$build.log" make -C "$build"
  expect_match "$build.log" 'palette .*palettes/sky\.pal gen/sky/o\.c'
  expect_match "$build.log" 'stamp gen/build\.c'
  succeeds "$build.log" make -C "$build" distcheck
  tar -tzf "$build/shaped_host-1.0.tar.gz" >"$build.dist"
  expect_line "$build.dist" "shaped_host-1.0/m4/vorn.m4"
  expect_line "$build.dist" "shaped_host-1.0/palettes/sky.pal"
}

# The README's blocks in subdirs/, a host with SUBDIRS whose program, in src/, is on automake's
# default source, under -Wall -Werror, as pasted: the top level's block in the top-level
# Makefile.am, the program's in src/Makefile.am, among the host's own EXTRA_DIST, BUILT_SOURCES
# and CLEANFILES, above and below it, and a clean-local rule of its own, with no macro directory
# in configure.ac. The host's lists stay the host's: its made header is made and cleaned, its
# files and the palette are distributed, `make distcheck` passes, and `make clean` runs the host's
# clean-local and the block's.
case_autotools_readme_subdirs() {
  needs autoreconf make cc pkg-config
  local source=$scratch/subdirs-source build=$scratch/subdirs file made
  cp -R "$atm_here/subdirs" "$source"
  put_readme_block "$atm_here/subdirs/configure.ac" '<!-- ci: autotools configure.ac block -->' \
    "$source/configure.ac"
  put_readme_block "$atm_here/subdirs/Makefile.am" \
    '<!-- ci: autotools top-level Makefile.am block -->' "$source/Makefile.am"
  put_readme_block "$atm_here/subdirs/src/Makefile.am" '<!-- ci: autotools Makefile.am block -->' \
    "$source/src/Makefile.am"
  atm_autotools "$source" "$build"
  succeeds "$build.log" make -C "$build"
  "$build/src/palette_demo" >"$build.out"
  expect_line "$build.out" "host version 1.0"
  expect_line "$build.out" "sky 1: 16 32 48"
  succeeds "$build.log" make -C "$build" distcheck
  tar -tzf "$build/subdirs_host-1.0.tar.gz" >"$build.dist"
  for file in NOTES m4/vorn.m4 src/notes.txt src/palette_demo.c src/palettes/sky.pal; do
    expect_line "$build.dist" "subdirs_host-1.0/$file"
  done
  expect_no_match "$build.dist" '/gen/'
  : >"$build/src/host-scratch.txt"
  succeeds "$build.log" make -C "$build" clean
  for made in src/host_version.h src/host-scratch.txt src/gen/sky/o.c src/gen/build.c src/gen/build.o; do
    [ ! -e "$build/$made" ] || fail "make clean left $made"
  done
}

# The README's blocks in nonrecursive/, as pasted: one Makefile.am, whose program's source is
# src/main.c, and a configure.ac with an AC_CONFIG_MACRO_DIR of its own after the block. From a
# clean tree the program's object alone makes the list it includes first (which `make -j` would
# otherwise leave to a race), `make -j4` builds the program, a palette's edit converts it and
# stamps again, an edit of the source stamps again alone, and `make distcheck` passes.
case_autotools_readme_nonrecursive() {
  needs autoreconf make cc pkg-config
  local source=$scratch/nonrecursive-source build=$scratch/nonrecursive
  cp -R "$atm_here/nonrecursive" "$source"
  put_readme_block "$atm_here/nonrecursive/configure.ac" \
    '<!-- ci: autotools configure.ac block -->' "$source/configure.ac"
  { readme_block '<!-- ci: autotools top-level Makefile.am block -->'
    readme_block '<!-- ci: autotools Makefile.am block -->'; } >"$scratch/blocks.txt"
  put_block "$atm_here/nonrecursive/Makefile.am" "$scratch/blocks.txt" "$source/Makefile.am"
  atm_autotools "$source" "$build"
  succeeds "$build.log" make -C "$build" src/palette_demo-main.o
  succeeds "$build.log" make -C "$build" clean
  succeeds "$build.log" make -C "$build" -j4
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "a non-recursive host"
  expect_line "$build.out" "sky 1: 16 32 48"
  succeeds "$build.log" make -C "$build"
  expect_match "$build.log" 'Nothing to be done'
  printf '0 0 0\r\n7 8 9\r\n' >"$source/palettes/sky.pal"
  succeeds "$build.log" make -C "$build" -j4
  expect_match "$build.log" 'palette .*palettes/sky\.pal gen/sky/o\.c'
  expect_match "$build.log" 'stamp gen/build\.c'
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 1: 7 8 9"
  touch "$source/src/main.c"
  succeeds "$build.log" make -C "$build"
  expect_match "$build.log" 'stamp gen/build\.c'
  expect_no_match "$build.log" 'palette .*gen/sky/o\.c'
  succeeds "$build.log" make -C "$build" -j4 distcheck
  tar -tzf "$build/nonrecursive_host-1.0.tar.gz" >"$build.dist"
  expect_line "$build.dist" "nonrecursive_host-1.0/palettes/sky.pal"
  expect_line "$build.dist" "nonrecursive_host-1.0/src/main.c"
}

# The unpacked .tar.gz's vorn.pc, which names its programs from its own directory, reached through
# symbolic links as the README's Make section says: a link to its directory serves the Make
# example; a link to the file alone names programs beside the link, and VORN_PROG_VORN stops,
# saying what to set.
case_autotools_linked_pc() {
  needs autoconf aclocal make cc pkg-config
  [ -d "$shared/tgz unpacked" ] || { echo "host check skipped: no packages were made (see host.setup)"; exit 77; }
  local tree elsewhere=$scratch/elsewhere/share/pkgconfig
  tree=$(cd "$shared/tgz unpacked"/*/usr && pwd)
  ln -s "$tree/share/pkgconfig" "$scratch/pc-directory-link"
  mkdir -p "$elsewhere"
  ln -s "$tree/share/pkgconfig/vorn.pc" "$elsewhere/vorn.pc"

  say "a link to vorn.pc's directory"
  export PKG_CONFIG_PATH=$scratch/pc-directory-link
  [ "$(pkg-config --variable=vorn vorn)" -ef "$tree/bin/vorn" ] || fail "the linked directory's vorn.pc"
  cp -R "$root/examples/make-host" "$scratch/make-host"
  succeeds "$scratch/make-host.log" make -C "$scratch/make-host"
  expect_match "$scratch/make-host.log" "^$scratch/pc-directory-link/\.\./\.\./bin/vorn palette "
  "$scratch/make-host/palette_demo" >"$scratch/make-host.out"
  expect_line "$scratch/make-host.out" "sky 2: 64 128 255"

  say "a link to vorn.pc alone"
  export PKG_CONFIG_PATH=$elsewhere
  [ "$(pkg-config --variable=vorn vorn)" = "$elsewhere/../../bin/vorn" ] ||
    fail "the linked vorn.pc names $(pkg-config --variable=vorn vorn)"
  prefix=$tree atm_macro_configure linked 1
  if atm_macro_run linked PKG_CONFIG_PATH="$elsewhere" --; then
    cat "$scratch/linked.log"
    fail "configure through a linked vorn.pc succeeded"
  fi
  expect_match "$scratch/linked.log" \
    "^configure: error: vorn\.pc names $elsewhere/\.\./\.\./bin/vorn, which does not run as vorn"
  expect_text "$scratch/linked.log" "A vorn.pc reached through a symbolic link names the programs from the link's directory: set PKG_CONFIG_PATH to the directory of the file itself, or VORN to the vorn command."
}
