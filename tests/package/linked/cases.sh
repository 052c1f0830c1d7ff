# Libraries linked as a review found hosts to link them, with either generator.

# linked GENERATOR MODE: tests/package/linked, as a review found hosts to write one: an object
# library of a generated source, libraries linked through generator expressions, the program's
# stamp read by a shared library under a hidden preset, a palette made relative to the current
# directory, and SOURCE_DATE_EPOCH given to the build alone.
linked() {
  local generator=$1 mode=$2 source build stamped file
  needs_generator "$generator"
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

case_linked_ninja_install() { linked Ninja install; }
case_linked_makefiles_install() { linked "Unix Makefiles" install; }
case_linked_ninja_in_tree() { linked Ninja in-tree; }
