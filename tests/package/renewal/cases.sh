# The example hosts' rules in each build system, read from the build graph so that no scheduler
# decides: the rule that compiles main.c depends on every list main.c includes, and so does the
# stamp; an edit of a palette converts it and stamps again; and the host's directory may hold a
# `$` (not for Autotools, whose configure refuses such a directory). Helpers are named rn_.

# rn_included MAIN_C SUFFIX: the names of the palettes that MAIN_C includes as NAME/o.c (SUFFIX
# /o.c) or NAME.inc (SUFFIX .inc), one a line.
rn_included() {
  sed -n "s|^#include \"\\([A-Za-z0-9_]*\\)${2//./\\.}\"\$|\\1|p" "$1"
}

# rn_make_prerequisites DIR TARGET: the prerequisites that make's database gives TARGET in DIR,
# one a line.
rn_make_prerequisites() {
  # -q: nothing is made; its status says only whether TARGET is up to date.
  { make -C "$1" -pq 2>/dev/null || true; } |
    awk -v target="$2" 'index($0, target ":") == 1 && !/^[^:]*:=/ {
      sub(/^[^:]*:/, ""); sub(/\|.*/, ""); for (i = 1; i <= NF; i++) print $i }' | sort -u
}

# rn_ninja_before BUILD OUTPUT: every file and target of ninja's graph in BUILD that is made or
# read before OUTPUT (its inputs, implicit and order-only ones too, and theirs), one a line.
rn_ninja_before() {
  local pending=("$2") node seen=$'\n'
  while [ "${#pending[@]}" -gt 0 ]; do
    node=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r input; do
      case $seen in *$'\n'"$input"$'\n'*) continue ;; esac
      seen+="$input"$'\n'
      printf '%s\n' "$input"
      pending+=("$input")
    done < <(ninja -C "$1" -t query "$node" 2>/dev/null |
               awk '/^  input:/ { inside = 1; next } /^  outputs:/ { inside = 0 }
                    inside { sub(/^ *(\|\|?)? */, ""); print }')
  done
}

# rn_expect_lists FILE PREFIX SUFFIX NAME...: FILE has the line PREFIX NAME SUFFIX for each NAME,
# and there is at least one NAME.
rn_expect_lists() {
  local file=$1 prefix=$2 suffix=$3 name
  shift 3
  [ "$#" -gt 0 ] || fail "main.c includes no palette list"
  for name in "$@"; do
    expect_line "$file" "$prefix$name$suffix"
  done
}

# examples/host in a directory with a `$` and a space: with Ninja, the graph, before any build,
# gives main.c's object every list it includes (built before it) and the stamp every list as an
# input; with both generators, an edit of sky.pal converts it and stamps again.
case_cmake_host_rules() {
  local generator source build names object
  source="$scratch/a \$x dir/host"
  mkdir -p "${source%/host}"
  cp -R "$root/examples/host" "$source"
  mapfile -t names < <(rn_included "$source/main.c" /o.c)
  for generator in Ninja "Unix Makefiles"; do
    needs_generator "$generator"
    build="$scratch/build \$y ${generator// /_}"
    succeeds "$scratch/cmake.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" \
      -G "$generator" -DCMAKE_PREFIX_PATH="$prefix"
    if [ "$generator" = Ninja ]; then
      object=CMakeFiles/palette_demo.dir/main.c.o
      rn_ninja_before "$build" "$object" >"$scratch/inputs.txt"
      rn_expect_lists "$scratch/inputs.txt" vorn-generated/palette_demo/palettes/ /o.c "${names[@]}"
      ninja -C "$build" -t query vorn-generated/palette_demo/build.c >"$scratch/inputs.txt"
      rn_expect_lists "$scratch/inputs.txt" '    vorn-generated/palette_demo/palettes/' /o.c "${names[@]}"
    fi
    build "$build"
    "$build/palette_demo" >"$build.out"
    expect_line "$build.out" "sky 2: 64 128 255"
    printf '0 0 0\r\n1 2 3\r\n' >"$source/palettes/sky.pal"
    build "$build"
    expect_match "$build.log" 'Converting palette sky for palette_demo'
    expect_match "$build.log" 'Stamping build.c for palette_demo'
    "$build/palette_demo" >"$build.out"
    expect_line "$build.out" "sky 1: 1 2 3"
    cp "$root/examples/host/palettes/sky.pal" "$source/palettes/sky.pal"
  done
}

# examples/make-host in a directory with a `$`: make's database gives the program's rule, which
# compiles main.c, and the stamp's every list main.c includes; an edit of sky.pal converts it and
# stamps again.
case_make_host_rules() {
  needs make cc pkg-config
  local host="$scratch/a\$x/make-host" names
  mkdir -p "${host%/make-host}"
  cp -R "$root/examples/make-host" "$host"
  mapfile -t names < <(rn_included "$host/main.c" /o.c)
  rn_make_prerequisites "$host" palette_demo >"$scratch/prerequisites.txt"
  rn_expect_lists "$scratch/prerequisites.txt" gen/ /o.c "${names[@]}"
  expect_line "$scratch/prerequisites.txt" gen/build.c
  rn_make_prerequisites "$host" gen/build.c >"$scratch/prerequisites.txt"
  rn_expect_lists "$scratch/prerequisites.txt" gen/ /o.c "${names[@]}"
  succeeds "$scratch/make.log" make -C "$host"
  printf '0 0 0\r\n1 2 3\r\n' >"$host/palettes/sky.pal"
  succeeds "$scratch/make.log" make -C "$host"
  expect_match "$scratch/make.log" ' palette .*palettes/sky\.pal gen/sky/o\.c$'
  expect_match "$scratch/make.log" ' stamp gen/build\.c$'
  "$host/palette_demo" >"$scratch/make.out"
  expect_line "$scratch/make.out" "sky 1: 1 2 3"
}

# examples/meson-host in a directory with a `$`: ninja's graph, before any build, gives the object
# of each source that includes lists every list it includes (built before it), and the stamp
# every palette as an input; an edit of sky.pal converts it and stamps again.
case_meson_host_rules() {
  needs meson ninja cc pkg-config
  local source="$scratch/a \$x dir/meson-host" build="$scratch/meson \$y" names all=() file object
  mkdir -p "${source%/meson-host}"
  cp -R "$root/examples/meson-host" "$source"
  succeeds "$scratch/meson.log" meson setup --fatal-meson-warnings "$build" "$source"
  for file in "$source"/*.c; do
    mapfile -t names < <(rn_included "$file" .inc)
    [ "${#names[@]}" -gt 0 ] || continue
    all+=("${names[@]}")
    object=$(ninja -C "$build" -t targets all | sed -n "s|^\([^:]*\.p/${file##*/}\.o\): .*|\1|p")
    [ -n "$object" ] || fail "no object of ${file##*/} in the build graph"
    rn_ninja_before "$build" "$object" >"$scratch/inputs.txt"
    rn_expect_lists "$scratch/inputs.txt" "${object%/*}/" .inc "${names[@]}"
  done
  ninja -C "$build" -t query palette_demo-stamp.c >"$scratch/inputs.txt"
  rn_expect_lists "$scratch/inputs.txt" "    ../a \$x dir/meson-host/palettes/" .pal "${all[@]}"
  succeeds "$scratch/meson.log" ninja -C "$build"
  printf '0 0 0\r\n1 2 3\r\n' >"$source/palettes/sky.pal"
  succeeds "$scratch/meson.log" ninja -C "$build"
  expect_match "$scratch/meson.log" 'sky\.inc'
  expect_match "$scratch/meson.log" 'Generating palette_demo-stamp\.c'
  "$build/palette_demo" >"$scratch/meson.out"
  expect_line "$scratch/meson.out" "sky 1: 1 2 3"
}

# examples/autotools-host, out of its tree: make's database gives main.c's object and the stamp
# every list main.c includes; an edit of sky.pal converts it and stamps again.
case_autotools_host_rules() {
  needs autoreconf make cc pkg-config
  local source=$scratch/autotools-source build=$scratch/autotools names
  cp -R "$root/examples/autotools-host" "$source"
  mapfile -t names < <(rn_included "$source/main.c" /o.c)
  succeeds "$build.log" env ACLOCAL_PATH="$prefix/share/aclocal" autoreconf -i "$source"
  mkdir -p "$build"
  (cd "$build" && succeeds "$build.log" "$source/configure")
  rn_make_prerequisites "$build" palette_demo-main.o >"$scratch/prerequisites.txt"
  rn_expect_lists "$scratch/prerequisites.txt" gen/ /o.c "${names[@]}"
  rn_make_prerequisites "$build" gen/build.c >"$scratch/prerequisites.txt"
  rn_expect_lists "$scratch/prerequisites.txt" gen/ /o.c "${names[@]}"
  succeeds "$build.log" make -C "$build"
  printf '0 0 0\r\n1 2 3\r\n' >"$source/palettes/sky.pal"
  succeeds "$build.log" make -C "$build"
  expect_match "$build.log" 'palette .*palettes/sky\.pal gen/sky/o\.c$'
  expect_match "$build.log" 'stamp gen/build\.c$'
  "$build/palette_demo" >"$build.out"
  expect_line "$build.out" "sky 1: 1 2 3"
}
