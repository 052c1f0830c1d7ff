# A host that asks for a version of the package newer than this one.

case_too_new() {
  if cmake -S "$here/too_new" -B "$scratch/too-new" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
       >"$scratch/too-new.log" 2>&1; then
    fail "find_package(vorn 99) succeeded"
  fi
  expect_match "$scratch/too-new.log" 'vorn'
  echo "find_package(vorn 99) fails"
}
