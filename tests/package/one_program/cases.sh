# One program of stamped libraries of every kind, through its life, with either generator,
# installed and in-tree.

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
  needs_generator "$generator"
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

case_one_program_ninja_install() { one_program Ninja install; }
case_one_program_ninja_in_tree() { one_program Ninja in-tree; }
case_one_program_makefiles_install() { one_program "Unix Makefiles" install; }
case_one_program_makefiles_in_tree() { one_program "Unix Makefiles" in-tree; }
