# The stamp follows each kind of link to a library of the project: the libraries are inputs of the
# stamp's rule in the build graph, and an edit of each renews the stamp; a library linked back through an
# alias of the stamped one is no input of that one's own stamp.

# lk_inputs BUILD OUTPUT: what the rule of OUTPUT reads, as ninja's graph has it (its inputs, not
# what is only built before it).
lk_inputs() {
  ninja -C "$1" -t query "$2" |
    awk '/^  input:/ { inside = 1; next } /^  outputs:/ { inside = 0 } inside && $1 != "||" { print $NF }'
}

case_link_kinds() {
  local build=$scratch/link-kinds source=$scratch/link-kinds-source library
  cp -R "$here/link_kinds" "$source"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
  lk_inputs "$build" vorn-generated/app/build.c >"$build.inputs"
  for library in libbehind_interface.a libbehind_alias.a libloop.a libback.a; do
    expect_line "$build.inputs" "$library"
  done
  lk_inputs "$build" vorn-generated/loop/build.c >"$build.inputs"
  expect_line "$build.inputs" libback.a
  expect_no_match "$build.inputs" '^libloop\.a$'
  build "$build"
  "$build/app" >"$build.out"
  expect_match "$build.out" '^app: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} [0-9:]{8}, 1 2$'
  build "$build"
  expect_nothing_done "$build"
  for library in behind_interface behind_alias back; do
    printf '/* changed */\n' >>"$source/$library.c"
    build "$build"
    expect_match "$build.log" 'Stamping build.c for app'
  done
  expect_match "$build.log" 'Stamping build.c for loop'
}
