#!/usr/bin/env bash
# A benchmark, not a test: it only prints figures. A host of many palettes (1,000 of 1,000 lines
# by default) built through vorn and through the rules a host would write by hand around palconv:
#   - CMake, with Ninja and with Ninja Multi-Config: vorn_add_palette() against an
#     add_custom_command that copies the palette in with `cmake -E copy` and runs palconv in its
#     WORKING_DIRECTORY, one list for every configuration (an installed vorn's lists are shared
#     by the configurations too), with the size of the build files; the build that has nothing to
#     do against hand-written rules that write each list where vorn does (cmake, vorn's paths);
#     and the palettes spread over three programs, each stamped by vorn_add_build_stamp() against
#     a rule that runs buildstamp after the program's sources and lists (cmake, 3 stamped);
#   - Meson: a custom_target calling vorn against one calling a small sh wrapper around palconv;
#   - Meson with one source for each palette, each including its list (meson-src): the short
#     form for a handful of palettes, every list a source of the program and so an order-only
#     input of each of its compile steps, against the example's pattern, a static library for
#     each source, with that source's list, whose objects the program takes, so that each list
#     is an input of the one step that includes it. Its rows give the size of build.ninja and
#     the build that has nothing to do, in the vorn_ms column for the example's pattern and the
#     hand_ms column for the short form;
#   - Make, at 30 palettes whatever the count given: the make that has nothing to do with
#     docs/make.md's block, which asks pkg-config for the command, against a Makefile written by
#     hand around palconv and buildstamp, with their paths written in it.
# For each it gives the median of the configure, the full build and the build that has nothing to
# do, from hyperfine, with the ratio of vorn's to the hand-written time; each pair is timed in
# interleaved rounds, one run of each a round, so that the machine's load falls on both alike.
#   bench/host_bench.sh [build directory] [palettes] [lines]   (default: build/release 1000 1000)
# The build directory is installed, so it must be built whole: the README's test command builds
# build/release.
# Needs hyperfine, cmake, ninja, meson, make, pkg-config and mawk (Debian: hyperfine meson mawk).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/palettes.sh
source "$source_dir/bench/palettes.sh"
build=$(realpath "${1:-build/release}")
palettes=${2:-1000}
lines=${3:-1000}
for tool in hyperfine cmake ninja meson make pkg-config mawk; do
  command -v "$tool" >/dev/null || { echo "host_bench: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
palconv=$work/prefix/bin/palconv
buildstamp=$work/prefix/bin/buildstamp
export PKG_CONFIG_PATH=$work/prefix/share/pkgconfig

# The palettes, from a fixed seed, shared by every host; 30 at least, for the Make host.
write_palettes "$work/palettes" "$((palettes > 30 ? palettes : 30))" "$lines"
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

# The rules a host writes by hand for palette \${i} of TARGET, as CMake text: its list made in
# "\${dir}/o.c" by palconv, after a copy of the palette.
hand_rule() {  # target
  cat <<EOF
  set(dir "\${CMAKE_CURRENT_BINARY_DIR}/lists/p\${i}")
  file(MAKE_DIRECTORY "\${dir}")
  add_custom_command(OUTPUT "\${dir}/o.c"
    COMMAND "\${CMAKE_COMMAND}" -E copy "\${CMAKE_CURRENT_SOURCE_DIR}/palettes/p\${i}.pal" o.pal
    COMMAND "$palconv"
    WORKING_DIRECTORY "\${dir}"
    DEPENDS palettes/p\${i}.pal
    VERBATIM)
  target_sources($1 PRIVATE "\${dir}/o.c")
  set_source_files_properties("\${dir}/o.c" PROPERTIES HEADER_FILE_ONLY ON)
EOF
}

host cmake-hand
cat >"$work/cmake-hand/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(many C)
add_executable(app main.c)
foreach(i RANGE 1 $palettes)
$(hand_rule app)
endforeach()
EOF

# The same rules writing each list where vorn_add_palette does, for the build that has nothing to
# do: what it reads and looks at grows with the paths' length.
host cmake-hand_paths
sed 's|/lists/p|/vorn-generated/app/palettes/p|' "$work/cmake-hand/CMakeLists.txt" \
  >"$work/cmake-hand_paths/CMakeLists.txt"

# Three programs, each stamped, with a third of the palettes each.
host cmake-vorn_stamped
cat >"$work/cmake-vorn_stamped/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(many C)
find_package(vorn 1 CONFIG REQUIRED PATHS "$work/prefix" NO_DEFAULT_PATH)
foreach(p RANGE 1 3)
  add_executable(app\${p} main.c)
  vorn_add_build_stamp(app\${p})
  foreach(i RANGE \${p} $palettes 3)
    vorn_add_palette(app\${p} p\${i} palettes/p\${i}.pal)
  endforeach()
endforeach()
EOF

# The same by hand: each program's stamp made by buildstamp after its sources and lists, the
# header from the install.
host cmake-hand_stamped
cat >"$work/cmake-hand_stamped/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(many C)
foreach(p RANGE 1 3)
  add_executable(app\${p} main.c)
  set(lists "")
  foreach(i RANGE \${p} $palettes 3)
$(hand_rule "app\${p}")
    list(APPEND lists "\${dir}/o.c")
  endforeach()
  set(stamp_dir "\${CMAKE_CURRENT_BINARY_DIR}/stamps/app\${p}")
  file(MAKE_DIRECTORY "\${stamp_dir}")
  add_custom_command(OUTPUT "\${stamp_dir}/build.c"
    COMMAND "$buildstamp"
    WORKING_DIRECTORY "\${stamp_dir}"
    DEPENDS main.c \${lists}
    VERBATIM)
  target_sources(app\${p} PRIVATE "\${stamp_dir}/build.c")
  target_include_directories(app\${p} PRIVATE "$work/prefix/include")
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

# A source a palette, each including its own list, and the rule of the example host.
sources_host() {  # kind
  host "$1"
  mkdir -p "$work/$1/src"
  mawk -v n="$palettes" -v dir="$work/$1/src" 'BEGIN {
    for (p = 1; p <= n; p++) {
      file = dir "/s" p ".c"
      printf "static const short list[][3] = {\n#include \"p%d.inc\"\n};\n", p > file
      printf "int first_%d(void) { return list[0][0]; }\n", p > file
      close(file)
    }
  }'
  cat >"$work/$1/meson.build" <<EOF
project('many', 'c')
vorn_dep = dependency('vorn')
vorn_path = ' '.join(vorn_dep.get_variable(pkgconfig: 'vorn').split('\\\\ '))
vorn = find_program(vorn_path)
vorn_palette = generator(vorn, output: '@BASENAME@.inc',
                         arguments: ['palette', '--fatal-warnings', '--', '@INPUT@', '@OUTPUT@'])
EOF
}

sources_host meson-src_vorn
cat >>"$work/meson-src_vorn/meson.build" <<EOF
objects = []
foreach i : range(1, $palettes + 1)
  part = static_library('s@0@'.format(i), 'src/s@0@.c'.format(i),
                        vorn_palette.process('palettes/p@0@.pal'.format(i)),
                        build_by_default: false)
  objects += part.extract_all_objects(recursive: false)
endforeach
executable('app', 'main.c', objects: objects)
EOF

sources_host meson-src_hand
cat >>"$work/meson-src_hand/meson.build" <<EOF
sources = []
palette_files = []
foreach i : range(1, $palettes + 1)
  sources += 'src/s@0@.c'.format(i)
  palette_files += 'palettes/p@0@.pal'.format(i)
endforeach
executable('app', 'main.c', sources, vorn_palette.process(palette_files))
EOF

configure() {  # kind [generator]
  case $1 in
    cmake-*) printf 'cmake -S %s -B %s -G %q' "$work/$1" "$work/$1/b" "${2:-Ninja}" ;;
    meson-*) echo "meson setup $work/$1/b $work/$1" ;;
  esac
}

# Median seconds of each of two commands, one a line: rounds that each run both once, the first
# first in odd rounds and the second first in even ones, each run after its own preparation,
# after a round that warms both up.
medians() {  # rounds prepare command prepare command
  local round
  : >"$work/times"
  hyperfine --runs 1 --prepare "$2" "$3" --prepare "$4" "$5" >/dev/null 2>&1
  for ((round = 1; round <= $1; round++)); do
    if ((round % 2)); then
      hyperfine --runs 1 --prepare "$2" "$3" --prepare "$4" "$5" --export-json "$work/round.json" \
        >/dev/null 2>&1
      mawk -F'[:,]' '/"median"/ { print (++n == 1 ? "a" : "b"), $2 + 0 }' "$work/round.json"
    else
      hyperfine --runs 1 --prepare "$4" "$5" --prepare "$2" "$3" --export-json "$work/round.json" \
        >/dev/null 2>&1
      mawk -F'[:,]' '/"median"/ { print (++n == 1 ? "b" : "a"), $2 + 0 }' "$work/round.json"
    fi
  done >"$work/times"
  for which in a b; do
    mawk -v w="$which" '$1 == w { print $2 }' "$work/times" | sort -g |
      mawk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
  done
}

# The bytes of the build files of `kind`'s tree, every configuration's.
ninja_bytes() {  # kind
  find "$work/$1/b" -maxdepth 2 -name '*.ninja' -exec cat {} + | wc -c
}

ms() { mawk -v s="$1" 'BEGIN { printf "%.1f", s * 1000 }'; }
ratio() { mawk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# The medians of `step` for the hosts `vorn_kind` and `hand_kind`, as one row.
step_row() {  # label step vorn_kind hand_kind [generator]
  local label=$1 step=$2 generator=${5:-}
  local vorn_build=$work/$3/b hand_build=$work/$4/b
  local vorn_configure hand_configure
  vorn_configure=$(configure "$3" "$generator")
  hand_configure=$(configure "$4" "$generator")
  case $step in
    configure) read -r v h < <(medians 5 "rm -rf $vorn_build" "$vorn_configure" \
                                 "rm -rf $hand_build" "$hand_configure" | paste -s -d ' ') ;;
    build) read -r v h < <(medians 5 "rm -rf $vorn_build && $vorn_configure >/dev/null" \
                             "ninja -C $vorn_build" \
                             "rm -rf $hand_build && $hand_configure >/dev/null" \
                             "ninja -C $hand_build" | paste -s -d ' ') ;;
    no-op) read -r v h < <(medians 20 "ninja -C $vorn_build >/dev/null" "ninja -C $vorn_build" \
                             "ninja -C $hand_build >/dev/null" "ninja -C $hand_build" |
                             paste -s -d ' ') ;;
  esac
  printf '%-20s %-10s %10s %10s %12s\n' "$label" "$step" "$(ms "$v")" "$(ms "$h")" \
    "$(ratio "$v" "$h")"
}

echo "in $work: $palettes palettes of $lines lines, $(nproc) cores"
printf '%-20s %-10s %10s %10s %12s\n' host step vorn_ms hand_ms vorn/hand
for step in configure build no-op; do
  step_row cmake "$step" cmake-vorn cmake-hand
done
$(configure cmake-hand_paths) >/dev/null
ninja -C "$work/cmake-hand_paths/b" >/dev/null
step_row "cmake, vorn's paths" no-op cmake-vorn cmake-hand_paths
for step in configure build no-op; do
  step_row cmake-mc "$step" cmake-vorn cmake-hand "Ninja Multi-Config"
done
rm -rf "$work/cmake-hand_paths/b"
eval "$(configure cmake-hand_paths "Ninja Multi-Config")" >/dev/null
ninja -C "$work/cmake-hand_paths/b" >/dev/null
step_row "cmake-mc, vorn's paths" no-op cmake-vorn cmake-hand_paths "Ninja Multi-Config"
vorn_bytes=$(ninja_bytes cmake-vorn)
for row in "cmake-mc|cmake-hand" "cmake-mc, vorn's paths|cmake-hand_paths"; do
  hand_bytes=$(ninja_bytes "${row#*|}")
  printf '%-20s %-10s %10s %10s %12s\n' "${row%|*}" '*.ninja' "$vorn_bytes" "$hand_bytes" \
    "$(ratio "$vorn_bytes" "$hand_bytes")"
done
for step in configure no-op; do
  step_row "cmake, 3 stamped" "$step" cmake-vorn_stamped cmake-hand_stamped
done
for step in configure build no-op; do
  step_row meson "$step" meson-vorn meson-hand
done
for kind in meson-src_vorn meson-src_hand; do
  $(configure "$kind") >/dev/null
  ninja -C "$work/$kind/b" >/dev/null
done
library_bytes=$(wc -c <"$work/meson-src_vorn/b/build.ninja")
example_bytes=$(wc -c <"$work/meson-src_hand/b/build.ninja")
printf '%-20s %-10s %10s %10s %12s\n' meson-src build.ninja "$library_bytes" "$example_bytes" \
  "$(ratio "$library_bytes" "$example_bytes")"
step_row meson-src no-op meson-src_vorn meson-src_hand

# Make: the block of docs/make.md against rules written by hand, for a program whose main.c
# includes every list.
make_palettes=30
make_names=$(seq -s ' ' -f 'p%g' 1 "$make_palettes")
make_host() {  # kind
  host "$1"
  mawk -v n="$make_palettes" 'BEGIN {
    for (p = 1; p <= n; p++) printf "static const short p%d[] =\n#include \"p%d/o.c\"\n;\n", p, p
    printf "int main(void) { return p1[0]"
    for (p = 2; p <= n; p++) printf " + p%d[0]", p
    printf "; }\n"
  }' >"$work/$1/main.c"
}
make_host make-vorn
{
  printf 'all: app\napp: main.o gen/build.o\n\t$(CC) -o $@ main.o gen/build.o\n'
  mawk -v marker='<!-- ci: make block -->' '
    $0 == marker { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$source_dir/docs/make.md" | sed "s/^PALETTES := .*/PALETTES := $make_names/"
} >"$work/make-vorn/Makefile"
make_host make-hand
cat >"$work/make-hand/Makefile" <<EOF
LISTS := \$(patsubst %,lists/%/o.c,$make_names)
all: app
app: main.o build.o
	\$(CC) -o \$@ main.o build.o
main.o: \$(LISTS)
main.o: CPPFLAGS += -I$work/prefix/include -Ilists
build.c: main.c \$(LISTS)
	$work/prefix/bin/buildstamp
lists/%/o.c: palettes/%.pal
	mkdir -p lists/\$* && cp \$< lists/\$*/o.pal && cd lists/\$* && $palconv
EOF
for kind in make-vorn make-hand; do
  make -C "$work/$kind" >/dev/null
done
# A no-op of a few milliseconds moves with the machine's load: nine rounds of the pair, each the
# medians of 15 interleaved runs, and the medians of the rounds' figures and of their ratios.
for _ in 1 2 3 4 5 6 7 8 9; do
  read -r v h < <(medians 15 "make -C $work/make-vorn" "make -C $work/make-vorn" \
                    "make -C $work/make-hand" "make -C $work/make-hand" | paste -s -d ' ')
  echo "$v $h $(ratio "$v" "$h")"
done >"$work/make-rounds.txt"
middle() { sort -n | mawk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }
printf '%-20s %-10s %10s %10s %12s\n' "make, $make_palettes palettes" no-op \
  "$(ms "$(cut -d' ' -f1 "$work/make-rounds.txt" | middle)")" \
  "$(ms "$(cut -d' ' -f2 "$work/make-rounds.txt" | middle)")" \
  "$(cut -d' ' -f3 "$work/make-rounds.txt" | middle)"
