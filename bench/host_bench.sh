#!/usr/bin/env bash
# A benchmark, not a test: it only prints figures. A host of many palettes (300 of 1,000 lines by
# default) built through vorn and through the rules a host would write by hand around palconv:
#   - CMake: vorn_add_palette() against an add_custom_command that copies the palette in with
#     `cmake -E copy` and runs palconv in its WORKING_DIRECTORY;
#   - Meson: a custom_target calling vorn against one calling a small sh wrapper around palconv.
# For each it gives the median of the configure, the full build and the build that has nothing to
# do, from hyperfine, with the ratio of vorn's to the hand-written time.
#   bench/host_bench.sh [build directory] [palettes] [lines]   (default: build/release 300 1000)
# The build directory is installed, so it must be built whole: the README's test command builds
# build/release.
# Needs hyperfine, cmake, ninja, meson, pkg-config and mawk (Debian: hyperfine meson mawk).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build/release}")
palettes=${2:-300}
lines=${3:-1000}
for tool in hyperfine cmake ninja meson pkg-config mawk; do
  command -v "$tool" >/dev/null || { echo "host_bench: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
palconv=$work/prefix/bin/palconv
export PKG_CONFIG_PATH=$work/prefix/share/pkgconfig

# The palettes, from a fixed seed, shared by every host.
mkdir -p "$work/palettes"
mawk -v n="$palettes" -v lines="$lines" -v dir="$work/palettes" 'BEGIN {
  srand(20261221)
  for (p = 1; p <= n; p++) {
    file = dir "/p" p ".pal"
    for (i = 0; i < lines; i++)
      printf "%d %d %d\r\n", int(rand() * 256), int(rand() * 256), int(rand() * 256) > file
    close(file)
  }
}'
printf 'int main(void) { return 0; }\n' >"$work/main.c"

# host KIND: a project directory of that kind, with the palettes and main.c.
host() {
  mkdir -p "$work/$1"
  ln -s "$work/palettes" "$work/$1/palettes"
  cp "$work/main.c" "$work/$1/"
}

host cmake-vorn
cat >"$work/cmake-vorn/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(many C)
find_package(vorn 1 CONFIG REQUIRED PATHS "$work/prefix" NO_DEFAULT_PATH)
add_executable(app main.c)
foreach(i RANGE 1 $palettes)
  vorn_add_palette(app p\${i} palettes/p\${i}.pal)
endforeach()
EOF

host cmake-hand
cat >"$work/cmake-hand/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(many C)
add_executable(app main.c)
foreach(i RANGE 1 $palettes)
  set(dir "\${CMAKE_CURRENT_BINARY_DIR}/lists/p\${i}")
  file(MAKE_DIRECTORY "\${dir}")
  add_custom_command(OUTPUT "\${dir}/o.c"
    COMMAND "\${CMAKE_COMMAND}" -E copy "\${CMAKE_CURRENT_SOURCE_DIR}/palettes/p\${i}.pal" o.pal
    COMMAND "$palconv"
    WORKING_DIRECTORY "\${dir}"
    DEPENDS palettes/p\${i}.pal
    VERBATIM)
  target_sources(app PRIVATE "\${dir}/o.c")
  set_source_files_properties("\${dir}/o.c" PROPERTIES HEADER_FILE_ONLY ON)
endforeach()
EOF

host meson-vorn
cat >"$work/meson-vorn/meson.build" <<EOF
project('many', 'c')
vorn_dep = dependency('vorn')
vorn_path = ' '.join(vorn_dep.get_variable(pkgconfig: 'vorn').split('\\\\ '))
vorn = find_program(vorn_path)
lists = []
foreach i : range(1, $palettes + 1)
  lists += custom_target('p@0@.inc'.format(i), input: 'palettes/p@0@.pal'.format(i),
                         output: 'p@0@.inc'.format(i), depend_files: vorn_path,
                         command: [vorn, 'palette', '@INPUT@', '@OUTPUT@'])
endforeach
executable('app', 'main.c', lists)
EOF

host meson-hand
cat >"$work/meson-hand/convert.sh" <<EOF
#!/bin/sh
# palconv in a scratch directory of its own: convert.sh PALETTE LIST
set -e
dir=\$(mktemp -d)
cp "\$1" "\$dir/o.pal"
(cd "\$dir" && "$palconv")
mv "\$dir/o.c" "\$2"
rm -rf "\$dir"
EOF
chmod +x "$work/meson-hand/convert.sh"
cat >"$work/meson-hand/meson.build" <<EOF
project('many', 'c')
convert = find_program('convert.sh')
lists = []
foreach i : range(1, $palettes + 1)
  lists += custom_target('p@0@.inc'.format(i), input: 'palettes/p@0@.pal'.format(i),
                         output: 'p@0@.inc'.format(i), command: [convert, '@INPUT@', '@OUTPUT@'])
endforeach
executable('app', 'main.c', lists)
EOF

configure() {  # kind
  case $1 in
    cmake-*) echo "cmake -S $work/$1 -B $work/$1/b -G Ninja" ;;
    meson-*) echo "meson setup $work/$1/b $work/$1" ;;
  esac
}

# Median seconds of `command` over `runs` runs, each after `prepare`.
median() {  # runs prepare command
  hyperfine --warmup 1 --runs "$1" --prepare "$2" --export-csv "$work/median.csv" "$3" >/dev/null 2>&1
  mawk -F, 'NR == 2 { print $4 }' "$work/median.csv"
}

ms() { mawk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
ratio() { mawk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "in $work: $palettes palettes of $lines lines, $(nproc) cores"
printf '%-7s %-10s %10s %10s %12s\n' host step vorn_ms hand_ms vorn/hand
for system in cmake meson; do
  for step in configure build no-op; do
    results=()
    for way in vorn hand; do
      kind=$system-$way
      case $step in
        configure) results+=("$(median 5 "rm -rf $work/$kind/b" "$(configure "$kind")")") ;;
        build) results+=("$(median 5 "rm -rf $work/$kind/b && $(configure "$kind") >/dev/null" \
                              "ninja -C $work/$kind/b")") ;;
        no-op) results+=("$(median 20 "ninja -C $work/$kind/b >/dev/null" "ninja -C $work/$kind/b")") ;;
      esac
    done
    printf '%-7s %-10s %10s %10s %12s\n' "$system" "$step" "$(ms "${results[0]}")" \
      "$(ms "${results[1]}")" "$(ratio "${results[0]}" "${results[1]}")"
  done
done
