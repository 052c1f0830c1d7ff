# The functions' keyword calls and OUT_VAR, and a palette whose path starts with -.

case_calls() {
  local source build target
  say "keyword calls, OUT_VAR and a palette named -dash.pal"
  host calls calls Ninja install
  for target in keywords TARGET; do
    "$build/$target" >"$build.out"
    expect_match "$build.out" '^stamp: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
    expect_line "$build.out" "sky 10 20 30, dash 7 8 9"
  done
  # OUT_VAR hands over the generated files' paths, which a rule of the host can depend on.
  printf '%s\n' "$build/vorn-generated/keywords/build.c" \
    "$build/vorn-generated/keywords/palettes/sky/o.c" \
    "$build/vorn-generated/keywords/palettes/dash/o.c" >"$build.paths"
  cmp "$build.paths" "$build/handed-paths.txt" || { cat "$build/handed-paths.txt"; fail "OUT_VAR paths"; }
  cmp "$build/handed/build.c" "$build/vorn-generated/keywords/build.c" || fail "handed build.c"
  cmp "$build/handed/dash.c" "$build/vorn-generated/keywords/palettes/dash/o.c" || fail "handed dash.c"
  build "$build"
  expect_nothing_done "$build"
  printf '1 2 3\r\n' >"$source/-dash.pal"
  build "$build"
  expect_match "$build.log" 'Converting palette dash for keywords'
  expect_match "$build.log" 'Converting palette dash for TARGET'
  "$build/keywords" >"$build.out"
  expect_line "$build.out" "sky 10 20 30, dash 1 2 3"
  cmp "$build/handed/dash.c" "$build/vorn-generated/keywords/palettes/dash/o.c" ||
    fail "the host's rule did not copy the new dash.c"
}
