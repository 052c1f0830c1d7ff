# The programs a host gives for the tools (VORN_EXECUTABLE, VORN_BUILDSTAMP_EXECUTABLE,
# VORN_PALCONV_EXECUTABLE), all three at once, installed and in-tree, under each build type: the
# build runs each given one, and none of vorn's own.

case_given_each_build_type() {
  local mode tool type build where runs=$scratch/given-runs.txt
  for tool in buildstamp palconv vorn; do
    printf '#!/bin/sh\necho %s >>"%s"\nexec "%s" "$@"\n' "$tool" "$runs" "$prefix/bin/$tool" \
      >"$scratch/given-$tool"
    chmod +x "$scratch/given-$tool"
  done
  for mode in install in-tree; do
    build=$scratch/given-$mode
    where=(-DCMAKE_PREFIX_PATH="$prefix")
    [ "$mode" = install ] || where=(-DVORN_SOURCE_DIR="$root")
    # One build tree for the build types, each configured anew and built from clean.
    for type in "" Release Debug; do
      say "$mode, the build type ${type:-none}: the given programs run"
      succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$here/given" -B "$build" -G Ninja \
        "${where[@]}" -DCMAKE_BUILD_TYPE="$type" -DVORN_EXECUTABLE="$scratch/given-vorn" \
        -DVORN_BUILDSTAMP_EXECUTABLE="$scratch/given-buildstamp" \
        -DVORN_PALCONV_EXECUTABLE="$scratch/given-palconv"
      rm -f "$runs"
      succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake --build "$build" --clean-first
      for tool in buildstamp palconv vorn; do
        expect_line "$runs" "$tool"
      done
      [ -f "$build/tools/build.c" ] && [ -f "$build/tools/o.c" ] || fail "$mode: no files of buildstamp and palconv"
      "$build/app" >"$build.out"
      expect_match "$build.out" '^[1-9][0-9]? [A-Z][a-z]+ [0-9]{4} 1 2 3$'
      # In-tree, a tool given is not built.
      if [ -d "$build/vorn" ] &&
        [ -n "$(find "$build/vorn" -type f \( -name buildstamp -o -name palconv -o -name vorn \))" ]; then
        fail "$mode: a tool of vorn's was built though it was given"
      fi
    done
  done
}
