# The functions' errors: each case of expected.txt configures this host with ERROR_CASE set, and
# must fail saying what the case says.

# errors GENERATOR: every case of expected.txt, in one build tree, configured anew each time, so
# the compiler is found once.
errors() {
  local generator=$1 error_case epoch message log=$scratch/errors.log
  needs_generator "$generator"
  while IFS='|' read -r error_case epoch message; do
    case $error_case in '#'* | '') continue ;; esac
    if env SOURCE_DATE_EPOCH="$epoch" cmake -S "$here/errors" -G "$generator" \
         -B "$scratch/errors" -DERROR_CASE="$error_case" \
         -DCMAKE_PREFIX_PATH="$prefix" >"$log" 2>&1; then
      fail "$error_case: configuring succeeded"
    fi
    tr -s ' \n' ' ' <"$log" | grep -qF "$message" || { cat "$log"; fail "$error_case: no \"$message\""; }
    echo "$error_case ($generator): $message"
  done <"$here/errors/expected.txt"
}

case_errors_ninja() { errors Ninja; }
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
