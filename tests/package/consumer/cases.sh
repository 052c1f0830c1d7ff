# The consumer host, as hosts write one, through its life; and SOURCE_DATE_EPOCH, and a vorn that
# cannot write, with the same host.

# consume GENERATOR MODE: the consumer project, as hosts write one.
consume() {
  local generator=$1 mode=$2 source build
  needs_generator "$generator"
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

case_consumer_ninja_install() { consume Ninja install; }
case_consumer_ninja_in_tree() { consume Ninja in-tree; }
case_consumer_makefiles_install() { consume "Unix Makefiles" install; }
case_consumer_makefiles_in_tree() { consume "Unix Makefiles" in-tree; }
case_consumer_fetched() {
  needs git
  git -C "$root" rev-parse --verify -q HEAD >/dev/null ||
    { echo "host check skipped: the sources are not a git checkout"; exit 77; }
  consume Ninja fetched
}

case_epoch_at_configure() {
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
}

# re-runs, which see the build's environment, until a configure clears it.
epoch_across_reruns() {
  local generator=$1 build source
  needs_generator "$generator"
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
  needs_generator "$generator"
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
  # The write that fails is the one to the list's temporary name, LIST.vorn-PROCESS-TRY.
  build_fails "$build" "vorn: cannot write $list.vorn-"
  expect_match "$build.log" '^vorn: cannot write [^ ]*/sky/o\.c\.vorn-[0-9]+-[0-9]+: File too large$'
  [ ! -e "$list" ] || fail "a failed conversion left $list"
  echo convert >"$control"
  build "$build"
  expect_match "$build.log" 'Converting palette sky for app'
  "$build/app" >"$build.out"
  expect_line "$build.out" "sky 4 5 6, fire 200 100 16"
  build "$build"
  expect_nothing_done "$build"
}

case_epoch_reruns_ninja() { epoch_across_reruns Ninja; }
case_epoch_reruns_makefiles() { epoch_across_reruns "Unix Makefiles"; }
case_vorn_faults_ninja() { vorn_faults Ninja; }
case_vorn_faults_makefiles() { vorn_faults "Unix Makefiles"; }
