# The package's answers to the versions and components a host may ask for, one configure a row,
# each with a new cache.

case_package_requests() {
  local request outcome message log=$scratch/requests.log build=$scratch/requests
  while IFS='|' read -r request outcome message; do
    rm -f "$build/CMakeCache.txt"
    if cmake -S "$here/requests" -B "$build" -DCMAKE_PREFIX_PATH="$prefix" \
         -DVORN_REQUEST="$request" >"$log" 2>&1; then
      [ "$outcome" = found ] || { cat "$log"; fail "find_package(vorn ${request//;/ }) succeeded"; }
      expect_match "$log" "^-- requests: found vorn 1\\.0\\.0\$"
    else
      [ "$outcome" = refused ] || { cat "$log"; fail "find_package(vorn ${request//;/ }) failed"; }
      expect_text "$log" "$message" "${request//;/ }"
    fi
    echo "find_package(vorn ${request//;/ }): $outcome"
  done <<'TABLE'
1|found|
1.0|found|
1.0.0;EXACT|found|
1...<2|found|
1;OPTIONAL_COMPONENTS;nosuch|found|
0|refused|The following configuration files were considered but not accepted:
0.9|refused|version: 1.0.0
1.1|refused|version: 1.0.0
2|refused|version: 1.0.0
1.0.1;EXACT|refused|version: 1.0.0
0.1...<1.0|refused|version: 1.0.0
1;COMPONENTS;nosuch|refused|but it set vorn_FOUND to FALSE
COMPONENTS;nosuch|refused|but it set vorn_FOUND to FALSE
1;COMPONENTS;vorn;nosuch|refused|but it set vorn_FOUND to FALSE
TABLE
}
