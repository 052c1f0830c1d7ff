#!/usr/bin/env bash
# Benchmark, not a test: it only prints figures.
#   vorn palette reading a GIMP palette (.gpl, "R G B" right-aligned in 3 columns, a tab and a
#   name, LF lines, as GIMP writes one), the same without the names (gpl-bare, the bytes of the
#   classic palette), and a hex list (.hex, "#rrggbb" LF lines) of a million entries against the
#   classic conversion of the same entries (CR LF lines), all paired in one hyperfine run; each
#   list is checked to be the classic one, byte for byte, first. The ratios are of medians; the
#   target is at most 1.5.
#   bench/formats_bench.sh [build directory] [entries]   (default: build/release, 1000000)
# It works in a new directory under $TMPDIR (default /tmp): TMPDIR=/dev/shm times it on tmpfs.
# Needs hyperfine and an awk (Debian: hyperfine mawk).
set -euo pipefail

build=$(realpath "${1:-build/release}")
entries=${2:-1000000}
vorn=$build/vorn/vorn
awk_cmd=$(command -v mawk || command -v awk)
for tool in hyperfine "$vorn"; do
  command -v "$tool" >/dev/null || { echo "bench: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The same seeded entries in the three formats.
"$awk_cmd" -v n="$entries" 'BEGIN {
  srand(20270104)
  print "GIMP Palette\nName: bench\nColumns: 16\n#" > "p.gpl"
  print "GIMP Palette" > "bare.gpl"
  for (i = 0; i < n; i++) {
    r = int(rand() * 256); g = int(rand() * 256); b = int(rand() * 256)
    printf "%d %d %d\r\n", r, g, b > "p.pal"
    printf "%3d %3d %3d\tIndex %d\n", r, g, b, i > "p.gpl"
    printf "%3d %3d %3d\n", r, g, b > "bare.gpl"
    printf "#%02x%02x%02x\n", r, g, b > "p.hex"
  }
}'

"$vorn" palette p.pal classic.c
"$vorn" palette p.gpl gpl.c
"$vorn" palette p.hex hex.c
"$vorn" palette bare.gpl bare.c
cmp classic.c gpl.c
cmp classic.c hex.c
cmp classic.c bare.c

hyperfine --warmup 5 --runs 40 --style none --export-json times.json \
  -n classic "$vorn palette p.pal classic.c" \
  -n gpl "$vorn palette p.gpl gpl.c" \
  -n gpl-bare "$vorn palette bare.gpl bare.c" \
  -n hex "$vorn palette p.hex hex.c" >/dev/null

"$awk_cmd" -v n="$entries" '
  /"command":/ { gsub(/[",]/, ""); name = $2 }
  /"median":/ { gsub(/,/, ""); median[name] = $2 * 1000 }
  END {
    printf "in %s: %d entries\n", ENVIRON["PWD"], n
    printf "%-10s %10s %12s\n", "format", "median_ms", "x classic"
    split("classic gpl gpl-bare hex", order, " ")
    for (i = 1; i <= 4; i++) {
      f = order[i]
      printf "%-10s %10.2f %12.2f\n", f, median[f], median[f] / median["classic"]
    }
  }' times.json
ls -l p.pal p.gpl bare.gpl p.hex | "$awk_cmd" '{ printf "%-6s %10d bytes\n", $NF, $5 }'
