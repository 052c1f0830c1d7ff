# SCons hosts: host/, a program of one palette and a stamp in a variant directory, whose
# SConscript is docs/scons.md's block as written; through its life with duplicate=0, from clean
# with -j8 and duplicate=1, cross-built for Windows; the tool's environment and exists(); the
# tool of the unpacked packages. Helpers are named sc_ to keep clear of the other cases files,
# which check.sh sources into the same shell.

sc_here=$here/scons

# sc_host NAME: host/ copied to NAME in a directory of $scratch with a space and a "$", with
# docs/scons.md's block in its SConscript, found through the install's vorn.pc, unless
# PKG_CONFIG_PATH is set already; sets `host`.
sc_host() {
  needs scons pkg-config cc
  host="$scratch/a \$x dir/$1"
  mkdir -p "${host%/*}"
  cp -R "$sc_here/host" "$host"
  put_readme_block "$sc_here/host/src/SConscript" '<!-- ci: scons block -->' "$host/src/SConscript"
  export PKG_CONFIG_PATH=${PKG_CONFIG_PATH:-$prefix/share/pkgconfig}
}

# sc_scons LOG ARGUMENT...: scons in $host, which must succeed, with what it printed in LOG.
sc_scons() {
  local log=$1
  shift
  (cd "$host" && succeeds "$log" env -u SOURCE_DATE_EPOCH scons -Q "$@")
}

# sc_run OUTPUT [PROGRAM]: the host's program (build/palette_demo) run, its output in OUTPUT.
sc_run() {
  "$host/${2:-build/palette_demo}" >"$1" || { cat "$1"; fail "the SCons host's program"; }
}

# The host through its life in a variant directory with duplicate=0, SCons's own dependencies on
# the programs it runs turned off: the object's dependency tree before any build, a build and a
# second one that does nothing, the palette's and a source's edits, SOURCE_DATE_EPOCH, a palette
# with LF lines, a new vorn and another VORN, a missing vorn, and scons -c.
case_scons_host() {
  sc_host host
  local log=$scratch/scons.log out=$scratch/host.out vorn=$prefix/bin/vorn
  local args=(duplicate=0 implicit=0)

  say "the object of main.c depends on the list, and the list on its palette and vorn"
  sc_scons "$log" -n --tree=prune "${args[@]}" build/main.o
  expect_line "$log" "  +-build/gen/sky/o.c"
  expect_line "$log" "  | +-src/palettes/sky.pal"
  expect_line "$log" "  | +-$vorn"
  expect_line "$log" "  +-$prefix/share/vorn/include/vorn/build_stamp.h"

  say "a build, a strict C89 program that runs; a second build does nothing"
  sc_scons "$log" "${args[@]}"
  expect_match "$log" ' palette --fatal-warnings -- src/palettes/sky\.pal build/gen/sky/o\.c$'
  expect_no_match "$log" "-I$prefix/include( |\$)"
  expect_match "$log" ' palette --fatal-warnings --from=jasc --levels=6 -- src/palettes/fire\.pal build/gen/fire/o\.c$'
  sc_run "$out"
  expect_line "$out" "sky 2: 64 128 255"
  expect_line "$out" "fire 0: 63 32 0"
  expect_match "$out" '^build date: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4}$'
  sc_scons "$log" "${args[@]}"
  expect_line "$log" "scons: \`.' is up to date."

  say "a palette's edit converts it and stamps again"
  printf '0 0 0\r\n1 2 3\r\n' >"$host/src/palettes/sky.pal"
  sc_scons "$log" "${args[@]}"
  expect_match "$log" ' palette .*src/palettes/sky\.pal build/gen/sky/o\.c$'
  expect_match "$log" ' stamp -- build/gen/build\.c$'
  sc_run "$out"
  expect_line "$out" "sky 1: 1 2 3"
  # The same values in hexadecimal: converted again, to the same list, so nothing else runs.
  printf '0 0 0\r\n$1 $2 $3\r\n' >"$host/src/palettes/sky.pal"
  sc_scons "$log" "${args[@]}"
  expect_match "$log" ' palette .*src/palettes/sky\.pal build/gen/sky/o\.c$'
  expect_no_match "$log" ' stamp | -c '

  say "a source's edit stamps again; a comment alone gives the same object and stamps nothing"
  printf 'int edited(void) { return 1; }\n' >>"$host/src/main.c"
  sc_scons "$log" "${args[@]}"
  expect_match "$log" ' stamp -- build/gen/build\.c$'
  expect_no_match "$log" ' palette '
  printf '/* a comment */\n' >>"$host/src/main.c"
  sc_scons "$log" "${args[@]}"
  expect_match "$log" ' -c .*src/main\.c$'
  expect_no_match "$log" ' stamp '

  say "SOURCE_DATE_EPOCH reaches the stamp, and a new one stamps again"
  (cd "$host" && succeeds "$log" env SOURCE_DATE_EPOCH=951868799 scons -Q "${args[@]}")
  expect_match "$log" ' stamp -- build/gen/build\.c$'
  sc_run "$out"
  expect_line "$out" "build date: 29 February 2000"
  expect_line "$out" "build time: 23:59:59"
  (cd "$host" && succeeds "$log" env SOURCE_DATE_EPOCH=951868799 scons -Q "${args[@]}")
  expect_line "$log" "scons: \`.' is up to date."

  say "a palette with LF lines fails the build, named with its line, and leaves no list"
  printf '1 2 3\n4 5 6\n' >"$host/src/palettes/sky.pal"
  (cd "$host" && fails "$log" scons -Q "${args[@]}")
  expect_match "$log" '^src/palettes/sky\.pal:1: error: an LF that follows no CR'
  [ ! -e "$host/build/gen/sky/o.c" ] || fail "a palette warned of left build/gen/sky/o.c"
  sc_scons "$log" "${args[@]}" fatal=0
  expect_match "$log" '^src/palettes/sky\.pal:1: warning: an LF that follows no CR'
  expect_no_match "$log" ' --fatal-warnings '
  printf '0 0 0\r\n1 2 3\r\n' >"$host/src/palettes/sky.pal"
  sc_scons "$log" "${args[@]}"

  # SCons compares the programs' contents: a new vorn is another file, not a newer time.
  say "a new vorn converts and stamps again; so does another VORN, which the actions run"
  printf '\n' >>"$vorn"
  sc_scons "$log" "${args[@]}"
  expect_match "$log" "^$vorn palette .*build/gen/sky/o\\.c\$"
  expect_match "$log" "^$vorn stamp -- build/gen/build\\.c\$"
  local other="$scratch/other tools/vorn"
  mkdir -p "${other%/vorn}"
  cp "$vorn" "$other"
  printf '\n' >>"$other"
  sc_scons "$log" "${args[@]}" vorn="$other"
  expect_match "$log" "^\"$other\" palette .*build/gen/sky/o\\.c\$"
  expect_match "$log" "^\"$other\" stamp -- build/gen/build\\.c\$"
  sc_run "$out"
  expect_line "$out" "sky 1: 1 2 3"

  say "a VORN that names no program fails with one line; scons -c needs none, and removes it all"
  (cd "$host" && fails "$log" scons -Q "${args[@]}" vorn="$scratch/no-vorn")
  expect_match "$log" "^scons: \\*\\*\\* \\[build/gen/.*\\] $scratch/no-vorn: no such vorn command: set VORN"
  sc_scons "$log" -c "${args[@]}" vorn="$scratch/no-vorn"
  local made
  for made in gen/sky/o.c gen/build.c gen/build.o main.o palette_demo; do
    [ ! -e "$host/build/$made" ] || fail "scons -c left build/$made"
  done
  [ -z "$(find "$host/build" -type f)" ] || { find "$host/build" -type f; fail "scons -c left files"; }
}

# The host with duplicate=1, SCons's default, from clean with -j8: every action runs once, in
# the order the dependencies give; the palettes are read where SCons copied them.
case_scons_parallel() {
  sc_host parallel
  local log=$scratch/scons.log
  sc_scons "$log" -j8
  expect_match "$log" ' palette --fatal-warnings -- build/palettes/sky\.pal build/gen/sky/o\.c$'
  [ "$(grep -c ' palette \| stamp ' "$log")" = 3 ] || { cat "$log"; fail "vorn did not run three times"; }
  sc_run "$scratch/parallel.out"
  expect_line "$scratch/parallel.out" "sky 3: 255 255 255"
  expect_line "$scratch/parallel.out" "fire 1: 4 8 16"
  sc_scons "$log" -c
  sc_scons "$log" -j8
  sc_scons "$log" -j8
  expect_line "$log" "scons: \`.' is up to date."
}

# The host built for Windows with SCons's mingw tool and the cross compiler as CC, as
# docs/scons.md shows it: the build machine's vorn makes the list and the stamp, and the program
# runs under Wine.
case_scons_cross() {
  needs x86_64-w64-mingw32-gcc "${WINE_LOADER:-/usr/lib/wine/wine64}"
  sc_host cross
  # The block's Environment line gives way to the page's cross-build one.
  readme_block '<!-- ci: scons mingw -->' >"$scratch/mingw.txt"
  awk -v block="$scratch/mingw.txt" '
    /^env = Environment\(tools=\[.default., .vorn.\]/ {
      while ((getline line < block) > 0) print line
      replaced = 1
      next
    }
    { print }
    END { exit !replaced }
  ' "$host/src/SConscript" >"$scratch/SConscript" || fail "the SCons block makes no Environment(tools=['default', 'vorn'])"
  mv "$scratch/SConscript" "$host/src/SConscript"
  local log=$scratch/scons.log
  sc_scons "$log" duplicate=0
  expect_match "$log" "^$prefix/bin/vorn palette .*build/gen/sky/o\\.c\$"
  expect_match "$log" '^x86_64-w64-mingw32-gcc .*src/main\.c$'
  run_under_wine "$host/build/palette_demo.exe" "$scratch/cross.out"
  expect_line "$scratch/cross.out" "sky 2: 64 128 255"
}

# sc_environment LOG [VARIABLE=VALUE...] -- [SCONS ARGUMENT...]: the tool loaded in an
# SConstruct of its own, with the variables in the environment: what it adds to env['ENV'], and
# what exists() gives, without and with a VORN that names nothing, in LOG.
sc_environment() {
  local log=$1 environment=()
  shift
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  mkdir -p "$scratch/environment"
  cat >"$scratch/environment/SConstruct" <<'EOF'
toolpath = [ARGUMENTS['toolpath']] if 'toolpath' in ARGUMENTS else []
plain = Environment(tools=[])
env = Environment(tools=['vorn'], toolpath=toolpath)
print('added to ENV: ' + ' '.join(sorted(set(env['ENV']) - set(plain['ENV']))))
print('SOURCE_DATE_EPOCH: ' + env['ENV'].get('SOURCE_DATE_EPOCH', ''))
print('CPPPATH: ' + ' '.join(str(directory) for directory in env['CPPPATH']))
for overrides in [{}, {'VORNFATALWARNINGS': False}, {'VORNFORMAT': 'jasc', 'VORNLEVELS': 6}]:
    command = env.Override(overrides).subst('$VORNPALETTECOM', target=[File('o.c')], source=[File('a.pal')])
    print('palette %s: %s' % (sorted(overrides.items()), command.split(' palette ', 1)[1]))
tool = Tool('vorn', toolpath=toolpath)
print('exists: %s' % tool.exists(env))
print('exists without vorn: %s' % tool.exists(env.Clone(VORN='/no/such/vorn')))
EOF
  (cd "$scratch/environment" && succeeds "$log" env "${environment[@]}" scons -Q "$@" .)
}

# The tool hands SOURCE_DATE_EPOCH on and no other variable; exists() gives the vorn installed
# beside it, or nothing; CPPPATH gets the directory of the header alone; the palette's options
# follow the construction variables.
case_scons_environment() {
  needs scons
  local log=$scratch/environment.log
  sc_environment "$log" SOURCE_DATE_EPOCH=951868799 VORN_OTHER=1 -- toolpath="$prefix/share/vorn/scons"
  expect_line "$log" "palette []: --fatal-warnings -- a.pal o.c"
  expect_line "$log" "palette [('VORNFATALWARNINGS', False)]: -- a.pal o.c"
  expect_line "$log" "palette [('VORNFORMAT', 'jasc'), ('VORNLEVELS', 6)]: --fatal-warnings --from=jasc --levels=6 -- a.pal o.c"
  expect_line "$log" "added to ENV: SOURCE_DATE_EPOCH"
  expect_line "$log" "SOURCE_DATE_EPOCH: 951868799"
  expect_line "$log" "CPPPATH: $prefix/share/vorn/include"
  expect_line "$log" "exists: $prefix/bin/vorn"
  expect_line "$log" "exists without vorn: None"
  sc_environment "$log" -u SOURCE_DATE_EPOCH -- toolpath="$prefix/share/vorn/scons"
  expect_line "$log" "added to ENV: "
}

# sc_unpacked KIND: the tool of an unpacked package, which finds the package's own vorn and header
# wherever the package is: through its vorn.pc's sconsdir in the SCons host, and for the .deb also
# from SCons's site directory, with no toolpath.
sc_unpacked() {
  local kind=$1 tree
  needs scons
  [ -d "$shared/$kind unpacked" ] || { echo "host check skipped: no packages were made (see host.setup)"; exit 77; }
  cp -R "$shared/$kind unpacked" "$scratch/$kind unpacked"
  tree=$scratch/$kind\ unpacked/usr
  [ "$kind" = deb ] || tree=$(cd "$scratch/$kind unpacked"/*/usr && pwd)
  export PKG_CONFIG_PATH=$tree/share/pkgconfig
  [ "$(pkg-config --variable=sconsdir vorn | sed 's/\\ / /g')" -ef "$tree/share/vorn/scons" ] ||
    fail "the unpacked $kind's vorn.pc names another sconsdir"
  sc_host "host-$kind"
  sc_scons "$scratch/host.log" duplicate=0
  expect_match "$scratch/host.log" "^\"$tree/bin/vorn\" palette "
  sc_run "$scratch/host.out"
  expect_line "$scratch/host.out" "sky 2: 64 128 255"
  if [ "$kind" = deb ]; then
    sc_environment "$scratch/site.log" -- --site-dir="$tree/share/scons/site_scons"
    expect_line "$scratch/site.log" "exists: $tree/bin/vorn"
    expect_line "$scratch/site.log" "CPPPATH: $tree/share/vorn/include"
  fi
}

case_unpacked_tgz_scons() { sc_unpacked tgz; }
case_unpacked_deb_scons() { sc_unpacked deb; }
