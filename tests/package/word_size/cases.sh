# The package, of this 64-bit build, found by a 32-bit host: a host whose cache says so, with no
# compiler, and one compiled with -m32, built and run where the 32-bit C library is installed (else
# configured, its compiler checks compiling without a link).

case_word_size() {
  local build=$scratch/word-size probe=$scratch/probe
  say "CMAKE_SIZEOF_VOID_P of 4 in the host's cache"
  succeeds "$build-cache.log" cmake -S "$here/word_size" -B "$build-cache" -DCMAKE_PREFIX_PATH="$prefix" \
    -DWORD_SIZE_LANGUAGES=NONE -DCMAKE_SIZEOF_VOID_P=4
  expect_match "$build-cache/CMakeCache.txt" '^vorn_DIR:PATH=.*/share/cmake/vorn$'

  printf 'int main(void) { return 0; }\n' >"$probe.c"
  if ! cc -m32 -c "$probe.c" -o "$probe.o" >/dev/null 2>&1; then
    echo "cc compiles no -m32 code here: the host of -m32 is left out"
    return
  fi
  local link=(-DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY) linked=no
  if cc -m32 "$probe.c" -o "$probe" >/dev/null 2>&1; then
    link=()
    linked=yes
  fi
  say "a host compiled with -m32 (a 32-bit C library: $linked)"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$here/word_size" -B "$build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS=-m32 "${link[@]}"
  expect_match "$build/CMakeCache.txt" '^vorn_DIR:PATH=.*/share/cmake/vorn$'
  if [ "$linked" = yes ]; then
    build "$build"
    "$build/app" >"$build.out"
    expect_match "$build.out" '^32-bit: [1-9][0-9]? [A-Z][a-z]+ [0-9]{4} 1 2 3$'
  fi
}
