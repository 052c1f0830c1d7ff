# The functions' errors: each case of expected.txt configures this host with ERROR_CASE set, and
# must fail saying what the case says.

# errors GENERATOR: every case of expected.txt, in one build tree, configured anew each time, so
# the compiler is found once.
errors() {
  local generator=$1 error_case epoch message log=$scratch/errors.log
  needs_generator "$generator"
  while IFS='|' read -r error_case epoch message; do
    case $error_case in '#'* | '') continue ;; esac
    message=${message//@errors@/$here/errors}
    if env SOURCE_DATE_EPOCH="$epoch" cmake -S "$here/errors" -G "$generator" \
         -B "$scratch/errors" -DERROR_CASE="$error_case" \
         -DCMAKE_PREFIX_PATH="$prefix" >"$log" 2>&1; then
      fail "$error_case: configuring succeeded"
    fi
    expect_text "$log" "$message" "$error_case"
    echo "$error_case ($generator): $message"
  done <"$here/errors/expected.txt"
}

case_errors_ninja() {
  errors Ninja
  # The C++ host whose C came from a subproject alone builds once it enables C as the message says.
  succeeds "$scratch/mended.log" env -u SOURCE_DATE_EPOCH cmake -S "$here/errors" -B "$scratch/mended" \
    -G Ninja -DERROR_CASE=c-in-subproject -DERRORS_ENABLE_C=ON -DCMAKE_PREFIX_PATH="$prefix"
  build "$scratch/mended"
  [ -f "$scratch/mended/vorn-generated/app/build.c" ] || fail "the mended host made no build.c"
}
case_errors_makefiles() { errors "Unix Makefiles"; }

case_in_source_missing_palette() {
  cp -R "$here/errors" "$scratch/in-source"
  if cmake -S "$scratch/in-source" -B "$scratch/in-source" -G Ninja -DERROR_CASE=missing-in-build-tree \
       -DCMAKE_PREFIX_PATH="$prefix" >"$scratch/in-source.log" 2>&1; then
    fail "an in-source build with a palette missing configured"
  fi
  # CMake breaks the message's lines.
  tr -s ' \n' ' ' <"$scratch/in-source.log" | grep -qE 'palette file "[^"]*/made/later\.pal" not found' ||
    { cat "$scratch/in-source.log"; fail "no message that the palette was not found"; }
}

# A program given for a tool (VORN_EXECUTABLE and the others) is checked at configure, installed
# and in-tree: a path that leads to no file, or a bare name found on no directory of PATH, stops
# the configure with a message that names the variable; a bare name on PATH is that program, and
# the build runs it.
case_given_refused() {
  local mode variable value message relative log=$scratch/given.log build where
  mkdir -p "$scratch/bin" "$scratch/a directory"
  printf '#!/bin/sh\necho "$0" >>"%s"\nexec "%s" "$@"\n' "$scratch/given-runs.txt" "$prefix/bin/vorn" \
    >"$scratch/bin/given-vorn"
  chmod +x "$scratch/bin/given-vorn"
  cd "$scratch"
  for mode in install in-tree; do
    build=$scratch/given-$mode
    where=(-DCMAKE_PREFIX_PATH="$prefix")
    [ "$mode" = install ] || where=(-DVORN_SOURCE_DIR="$root")
    # A relative path stays as given for the package; the project's FILEPATH cache variable makes
    # it a path from the current directory.
    relative='"bin/no-such-vorn", a relative path; set it to the full path of the program'
    [ "$mode" = install ] || relative='"@scratch@/bin/no-such-vorn", which is no file'
    while IFS='|' read -r variable value message; do
      value=${value//@scratch@/$scratch}
      message=${message//@relative@/$relative}
      message=${message//@scratch@/$scratch}
      # One build tree for the table, each variable given anew (the row's last), so the compiler
      # is found once.
      if cmake -S "$here/errors" -B "$build" -G Ninja "${where[@]}" -DVORN_EXECUTABLE= \
           -DVORN_BUILDSTAMP_EXECUTABLE= -DVORN_PALCONV_EXECUTABLE= -D"$variable=$value" \
           >"$log" 2>&1; then
        fail "$mode: $variable=$value configured"
      fi
      expect_text "$log" "$message" "$mode, $variable=$value"
      echo "$mode, $variable=$value: $message"
    done <<'TABLE'
VORN_EXECUTABLE|no-such-vorn-program|vorn: VORN_EXECUTABLE is "no-such-vorn-program", a name found on no directory of PATH; set it to the full path of the program
VORN_EXECUTABLE|@scratch@/missing/vorn|vorn: VORN_EXECUTABLE is "@scratch@/missing/vorn", which is no file; set it to the full path of the program
VORN_EXECUTABLE|@scratch@/a directory|vorn: VORN_EXECUTABLE is "@scratch@/a directory", which is no file
VORN_EXECUTABLE|bin/no-such-vorn|vorn: VORN_EXECUTABLE is @relative@
VORN_BUILDSTAMP_EXECUTABLE|no-such-buildstamp|vorn: VORN_BUILDSTAMP_EXECUTABLE is "no-such-buildstamp", a name found on no directory of PATH
VORN_PALCONV_EXECUTABLE|@scratch@/missing/palconv|vorn: VORN_PALCONV_EXECUTABLE is "@scratch@/missing/palconv", which is no file
TABLE
    say "$mode: a bare name on PATH"
    # A new cache, so that the name is given as a user gives it, before the project declares it.
    rm -f "$build/CMakeCache.txt" "$scratch/given-runs.txt"
    PATH=$scratch/bin:$PATH succeeds "$log" cmake -S "$here/errors" -B "$build" -G Ninja \
      "${where[@]}" -DERROR_CASE=epoch -DVORN_EXECUTABLE=given-vorn
    # Kept as given, so that the next configure looks for it again.
    expect_match "$build/CMakeCache.txt" '^VORN_EXECUTABLE(:[A-Z]+)?=given-vorn$'
    PATH=$scratch/bin:$PATH succeeds "$log" cmake "$build"
    PATH=$scratch/bin:$PATH succeeds "$log" env -u SOURCE_DATE_EPOCH cmake --build "$build" --target app
    expect_line "$scratch/given-runs.txt" "$scratch/bin/given-vorn"
    [ -f "$build/vorn-generated/app/build.c" ] || fail "$mode: no stamp from the given vorn"
  done
}

# Each kind of SOURCE_DATE_EPOCH that buildstamp's rule takes (the bad ones are in expected.txt):
# kept for the build tree as given, and stamped by vorn as the date it counts to.
case_epoch_values() {
  local epoch build=$scratch/epoch-values stamp
  stamp=$build/vorn-generated/app/build.c
  for epoch in 0 00 951868799 4294967295 0004294967295; do
    succeeds "$build.log" env SOURCE_DATE_EPOCH="$epoch" cmake -S "$here/errors" -B "$build" -G Ninja \
      -DERROR_CASE=epoch -DCMAKE_PREFIX_PATH="$prefix"
    expect_line "$build/CMakeCache.txt" "VORN_SOURCE_DATE_EPOCH:STRING=$epoch"
    succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake --build "$build" --target app
    expect_line "$stamp" "char VORN_BUILD_DATE[] = \"$(LC_ALL=C date -u -d "@$((10#$epoch))" '+%-d %B %Y')\";"
    expect_line "$stamp" "char VORN_BUILD_TIME[] = \"$(date -u -d "@$((10#$epoch))" +%T)\";"
    echo "SOURCE_DATE_EPOCH=$epoch: $(sed -n 's/^char VORN_BUILD_DATE\[\] = "\(.*\)";$/\1/p' "$stamp")"
  done
}
