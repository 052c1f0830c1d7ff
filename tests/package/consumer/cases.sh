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
  expect_line "$build/picture-path.txt" "$build/vorn-generated/tool/palettes/night/preview.svg"
  [ -f "$build/vorn-generated/tool/palettes/night/preview.svg" ] || fail "no picture of night.pal"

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
}

# epoch_across_reruns GENERATOR: a SOURCE_DATE_EPOCH given at configure holds through CMake's own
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
  # A later configure's value, and then a cleared one, holds through the re-runs after it too.
  SOURCE_DATE_EPOCH=951868799 cmake "$build" >/dev/null
  build "$build"
  "$build/app" >"$build.out"
  expect_line "$build.out" "app hello: 29 February 2000 23:59:59"
  epoch_rerun "$build" "$source"
  "$build/app" >"$build.out"
  expect_line "$build.out" "app hello: 29 February 2000 23:59:59"
  # Set and empty clears it: the clock again.
  SOURCE_DATE_EPOCH='' cmake "$build" >/dev/null
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app'
  "$build/app" >"$build.out"
  expect_no_match "$build.out" '2000'
  epoch_rerun "$build" "$source"
  "$build/app" >"$build.out"
  expect_no_match "$build.out" '2000'
}

# epoch_rerun BUILD SOURCE: a build after an edit of the host's CMakeLists.txt and of app.c, which
# re-runs CMake, without SOURCE_DATE_EPOCH, and stamps app again.
epoch_rerun() {
  printf '# changed\n' >>"$2/CMakeLists.txt"
  printf '/* changed */\n' >>"$2/app.c"
  build "$1"
  expect_match "$1.log" 'Configuring done'
  expect_match "$1.log" 'Stamping build.c for app'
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

# The files of the build tree `build` whose paths match `pattern` (all but ninja's own logs when
# none is given), each with its modification time and size: two alike mean that no build between
# them wrote any of those files.
tree_state() {  # build [pattern]
  (cd "$1" && find . -type f ! -name .ninja_log ! -name .ninja_deps -printf '%p %T@ %s\n') |
    grep -E -e "${2:-.}" | sort
}

# multi_config MODE: the consumer with Ninja Multi-Config. One target of one configuration builds
# that configuration's libraries and stamp alone, even from the build file of another; Release,
# Debug, then Release again, which writes nothing; neither configuration's build writes a file of
# the other's.
multi_config() {
  local mode=$1 build source where release_files all_files file
  build=$scratch/multi-config-$mode
  source=$build-source
  cp -R "$here/consumer" "$source"
  where=(-DCMAKE_PREFIX_PATH="$prefix")
  [ "$mode" = install ] || where=(-DVORN_SOURCE_DIR="$root")
  say "consumer, $mode, Ninja Multi-Config"
  # build.ninja builds Debug, and names every configuration's targets (app:Release).
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" \
    -G "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="Debug;Release" -DCMAKE_CROSS_CONFIGS=all \
    "${where[@]}"

  env -u SOURCE_DATE_EPOCH ninja -C "$build" app:Release >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "ninja app:Release"; }
  [ -x "$build/Release/app" ] || fail "no Release/app"
  # In-tree, vorn is built in the build file's configuration, as Ninja Multi-Config builds the
  # program that a custom command runs; the host's own files are all Release's.
  find "$build" -path '*/Debug/*' -type f ! -path "$build/vorn/*" >"$build.debug"
  [ ! -s "$build.debug" ] || { cat "$build.debug"; fail "a build of app in Release made files of Debug"; }
  "$build/Release/app" >"$build.out"
  expect_line "$build.out" "app hello: $(sed -n 's/^char VORN_BUILD_[A-Z]*\[\] = "\(.*\)";$/\1/p' \
    "$build/vorn-generated/app/Release/build.c" | paste -sd ' ')"

  env -u SOURCE_DATE_EPOCH cmake --build "$build" --config Release >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "the build in Release"; }
  release_files=$(tree_state "$build" /Release/)
  env -u SOURCE_DATE_EPOCH cmake --build "$build" --config Debug >"$build.log" 2>&1 ||
    { cat "$build.log"; fail "the build in Debug"; }
  for file in Debug/app Debug/tool vorn-generated/app/Debug/build.c; do
    [ -f "$build/$file" ] || fail "the build in Debug made no $file"
  done
  [ "$(tree_state "$build" /Release/)" = "$release_files" ] ||
    { diff <(echo "$release_files") <(tree_state "$build" /Release/); fail "the build in Debug wrote files of Release"; }
  all_files=$(tree_state "$build")
  env -u SOURCE_DATE_EPOCH cmake --build "$build" --config Release >"$build.log" 2>&1
  expect_nothing_done "$build"
  [ "$(tree_state "$build")" = "$all_files" ] ||
    { diff <(echo "$all_files") <(tree_state "$build"); fail "Release after Debug wrote files"; }
  build "$build"
  expect_nothing_done "$build"
  # Each configuration's lists and picture, converted by its own vorn, in-tree; an installed vorn
  # is one program for both, and the two share them. OUT_VAR names, in each configuration, the
  # picture of that configuration alone.
  local config config_dir
  for config in Debug Release; do
    config_dir=$config/
    [ "$mode" = in-tree ] || config_dir=
    for file in app/${config_dir}palettes/sky/o.c tool/${config_dir}palettes/night/preview.svg; do
      [ -f "$build/vorn-generated/$file" ] || fail "no vorn-generated/$file"
    done
    expect_line "$build/picture-path-$config.txt" \
      "$build/vorn-generated/tool/${config_dir}palettes/night/preview.svg"
  done
  if [ "$mode" = in-tree ]; then
    [ ! -e "$build/vorn-generated/app/palettes" ] || fail "in-tree, a list shared by the configurations"
  else
    [ ! -e "$build/vorn-generated/app/Debug/palettes" ] || fail "installed, a list of Debug's own"
  fi
  "$build/Debug/app" >"$build.out"
  "$build/Debug/tool" >>"$build.out"
  expect_line "$build.out" "sky 10 20 30, fire 200 100 16"
  expect_line "$build.out" "night 5 6 7"

  # A change to the library renews both configurations' stamps, each when that one is built.
  printf '/* changed */\n' >>"$source/greeting.c"
  env -u SOURCE_DATE_EPOCH cmake --build "$build" --config Release >"$build.log" 2>&1
  expect_match "$build.log" 'Stamping build.c for app'
  [ "$(tree_state "$build" /Debug/)" = "$(echo "$all_files" | grep -E /Debug/)" ] ||
    fail "the build in Release wrote files of Debug"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app'
}

case_multi_config_install() { multi_config install; }
case_multi_config_in_tree() { multi_config in-tree; }

# The consumer as a unity build, its C program with a precompiled header: the stamp is a unit of
# its own, compiled without the header, so a new stamp compiles the stamp alone.
case_unity_build() {
  local build=$scratch/unity source=$scratch/unity-source unit stamp_object before
  unit=CMakeFiles/app.dir/Unity/unity_0_c.c.o
  stamp_object=CMakeFiles/app.dir/vorn-generated/app/build.c.o
  cp -R "$here/consumer" "$source"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_UNITY_BUILD=ON \
    -DCONSUMER_PRECOMPILE_HEADERS=ON
  build "$build"
  [ -f "$build/$unit" ] || fail "no unity unit $unit"
  [ -f "$build/$stamp_object" ] || fail "the stamp is not a unit of its own: no $stamp_object"
  # The compile commands: the program's unit takes the header, the stamp's does not.
  ninja -C "$build" -t commands "$unit" | tail -n 1 >"$build.command"
  expect_match "$build.command" '-include [^ ]*/cmake_pch\.h'
  ninja -C "$build" -t commands "$stamp_object" | tail -n 1 >"$build.command"
  expect_match "$build.command" 'vorn-generated/app/build\.c'
  expect_no_match "$build.command" 'cmake_pch'
  "$build/app" >"$build.out"
  expect_line "$build.out" "sky 10 20 30, fire 200 100 16"

  before=$(tree_state "$build" "$unit")
  printf '/* changed */\n' >>"$source/greeting.c"
  build "$build"
  expect_match "$build.log" 'Stamping build.c for app'
  [ "$(tree_state "$build" "$stamp_object")" != "$(echo "$before" | grep -F "$stamp_object")" ] ||
    fail "a new stamp did not compile $stamp_object"
  [ "$(tree_state "$build" "$unit")" = "$before" ] || fail "a new stamp compiled the unity unit again"
}

# The consumer cross-built for Windows with the project in its tree and no vorn given: the tools
# are built for Windows and run under Wine, the CMAKE_CROSSCOMPILING_EMULATOR, at build time.
case_cross_emulator_in_tree() {
  local wine=$root/cmake/cross/wine-run.sh build=$scratch/cross-emulator source
  source=$build-source
  needs x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-g++-posix "${WINE_LOADER:-/usr/lib/wine/wine64}"
  cp -R "$here/consumer" "$source"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cmake/cross/mingw-w64.cmake" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DVORN_SOURCE_DIR="$root"
  build "$build"
  [ -f "$build/vorn/vorn/vorn.exe" ] || fail "vorn was not built for Windows"
  "$wine" "$build/app.exe" | tr -d '\r' >"$build.out"
  "$wine" "$build/tool.exe" | tr -d '\r' >>"$build.out"
  expect_match "$build.out" '^app hello: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$'
  expect_line "$build.out" "sky 10 20 30, fire 200 100 16"
  expect_line "$build.out" "night 5 6 7"
  # The lists that vorn.exe writes under Wine, through the functions and through the host's own
  # rule, are the native vorn's, byte for byte.
  "$prefix/bin/vorn" palette "$source/palettes/night.pal" "$scratch/night.c"
  cmp "$scratch/night.c" "$build/vorn-generated/tool/palettes/sky/o.c" || fail "vorn.exe made another list"
  cmp "$scratch/night.c" "$build/direct/night.c" || fail "vorn.exe made another list in the host's rule"
  build "$build"
  expect_nothing_done "$build"
  printf '0 0 0\r\n4 5 6\r\n' >"$source/palettes/sky.pal"
  build "$build"
  expect_match "$build.log" 'Converting palette sky for app'
  "$wine" "$build/app.exe" | tr -d '\r' >"$build.out"
  expect_line "$build.out" "sky 4 5 6, fire 200 100 16"
}
