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

  say "a palette file whose path holds a ; or a \\ is refused, even one that is there"
  local palette
  for palette in 'semi;colon.pal' 'back\slash.pal'; do
    printf '1 2 3\r\n' >"$source/$palette"
    cp "$here/calls/CMakeLists.txt" "$source/CMakeLists.txt"
    printf 'vorn_add_palette(keywords odd [[%s]])\n' "$palette" >>"$source/CMakeLists.txt"
    fails "$scratch/odd.log" cmake -S "$source" -B "$scratch/odd" -G Ninja -DCMAKE_PREFIX_PATH="$prefix"
    expect_text "$scratch/odd.log" "vorn_add_palette: palette file \"$palette\" has a ; or a \\ in its path" \
      "$palette"
  done
}

# Under Ninja Multi-Config, OUT_VAR hands over each configuration's own stamp and, from an
# installed vorn, the one list that every configuration shares: a host's rule that copies them
# copies, in each configuration, that configuration's stamp and the shared lists.
case_calls_multi_config() {
  local source build config
  say "OUT_VAR under Ninja Multi-Config"
  source=$scratch/calls-multi-source
  build=$scratch/calls-multi
  cp -R "$here/calls" "$source"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" \
    -G "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="Debug;Release" -DCMAKE_PREFIX_PATH="$prefix"
  for config in Debug Release; do
    succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake --build "$build" --config "$config"
  done
  for config in Debug Release; do
    printf '%s\n' "$build/vorn-generated/keywords/$config/build.c" \
      "$build/vorn-generated/keywords/palettes/sky/o.c" \
      "$build/vorn-generated/keywords/palettes/dash/o.c" >"$build.paths"
    cmp "$build.paths" "$build/handed-paths-$config.txt" ||
      { cat "$build/handed-paths-$config.txt"; fail "OUT_VAR paths in $config"; }
    cmp "$build/handed-$config/build.c" "$build/vorn-generated/keywords/$config/build.c" ||
      fail "handed build.c in $config"
    cmp "$build/handed-$config/sky.c" "$build/vorn-generated/keywords/palettes/sky/o.c" ||
      fail "handed sky.c in $config"
    "$build/$config/keywords" >"$build.out"
    expect_line "$build.out" "sky 10 20 30, dash 7 8 9"
  done
}
