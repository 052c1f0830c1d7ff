#!/usr/bin/env bash
# Benchmark, not a test: it only prints figures.
#   vorn palette reading a GIMP palette (.gpl, "R G B" right-aligned in 3 columns, a tab and a
#   name, LF lines, as GIMP writes one), the same without the names (gpl-bare, the bytes of the
#   classic palette), and a hex list (.hex, "#rrggbb" LF lines) of a million entries against the
#   classic conversion of the same entries (CR LF lines), in rounds of one hyperfine run each that
#   take the four in turn; each list is checked to be the classic one, byte for byte, first. Each
#   ratio is the median of the rounds' ratios of medians, beside their range; the target is at
#   most 1.5.
#   bench/formats_bench.sh [build directory] [entries] [rounds]
#   (default: build/release, 1000000, 9)
# It works in a new directory under $TMPDIR (default /tmp): TMPDIR=/dev/shm times it on tmpfs.
# Needs hyperfine and an awk (Debian: hyperfine mawk).
set -euo pipefail

build=$(realpath "${1:-build/release}")
entries=${2:-1000000}
rounds=${3:-9}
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

# Rounds of one hyperfine run each, the four conversions in turn in every round, so that a change
# of the machine's load meets all of them alike; the figures are the medians of the rounds'.
for round in $(seq "$rounds"); do
  hyperfine --warmup 3 --runs 15 --style none --export-json "times_$round.json" \
    -n classic "$vorn palette p.pal classic.c" \
    -n gpl "$vorn palette p.gpl gpl.c" \
    -n gpl-bare "$vorn palette bare.gpl bare.c" \
    -n hex "$vorn palette p.hex hex.c" >/dev/null
done

"$awk_cmd" -v n="$entries" -v rounds="$rounds" '
  function median(values, count,    i, j, v) {
    for (i = 2; i <= count; i++) {
      v = values[i]
      for (j = i - 1; j >= 1 && values[j] > v; j--) values[j + 1] = values[j]
      values[j + 1] = v
    }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
  }
  FNR == 1 { round++ }
  /"command":/ { gsub(/[",]/, ""); name = $2 }
  /"median":/ { gsub(/,/, ""); ms[name, round] = $2 * 1000 }
  END {
    printf "in %s: %d entries, %d rounds\n", ENVIRON["PWD"], n, rounds
    printf "%-10s %10s %12s %18s\n", "format", "median_ms", "x classic", "rounds (x classic)"
    split("classic gpl gpl-bare hex", order, " ")
    for (i = 1; i <= 4; i++) {
      f = order[i]
      low = 1e9; high = 0
      for (r = 1; r <= rounds; r++) {
        times[r] = ms[f, r]
        ratios[r] = ms[f, r] / ms["classic", r]
        low = ratios[r] < low ? ratios[r] : low
        high = ratios[r] > high ? ratios[r] : high
      }
      printf "%-10s %10.2f %12.2f %11.2f-%.2f\n", f, median(times, rounds), median(ratios, rounds), low, high
    }
  }' times_*.json
ls -l p.pal p.gpl bare.gpl p.hex | "$awk_cmd" '{ printf "%-6s %10d bytes\n", $NF, $5 }'
