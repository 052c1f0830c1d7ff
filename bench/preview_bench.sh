#!/usr/bin/env bash
# Benchmark, not a test: it only prints figures. vorn preview of 4,096, 16,384 and 65,536 entries
# (the most that o.c holds sensibly), each against `vorn palette` of the same palette and against
# `cp` of the picture it makes, with the time an entry, the picture's size and vorn's peak
# resident memory: the time grows with the entries, and the memory stays what it is for the
# smallest. Also vorn show --color=always of the largest into a file. Medians from hyperfine after
# warm-up runs, every command without a shell (the program's path quoted, as hyperfine splits it).
#   bench/preview_bench.sh [build directory]      (default: build/sample, from the README's first command)
# It works in a new directory under $TMPDIR (default /tmp). Needs hyperfine, GNU time
# (/usr/bin/time) and an awk (Debian: hyperfine time mawk).
set -euo pipefail

build=$(realpath "${1:-build/sample}")
vorn=$build/vorn/vorn
awk_cmd=$(command -v mawk || command -v awk)
gnu_time=/usr/bin/time
for tool in hyperfine "$gnu_time" "$vorn"; do
  command -v "$tool" >/dev/null || { echo "bench: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# `count` entries of three values 0-255 from a fixed seed: an 8-bit palette, as most large ones.
make_palette() {
  "$awk_cmd" -v n="$1" 'BEGIN {
    srand(20270102)
    for (i = 0; i < n; i++) printf "%d %d %d\r\n", int(rand() * 256), int(rand() * 256), int(rand() * 256)
  }'
}

# Median seconds of each command of one hyperfine run, in the order given, one a line.
medians() {
  hyperfine --shell=none --warmup 3 --runs 20 --export-csv medians.csv "$@" >/dev/null 2>&1
  "$awk_cmd" -F, 'NR > 1 { print $4 }' medians.csv
}
ms() { "$awk_cmd" -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
ns_each() { "$awk_cmd" -v s="$1" -v n="$2" 'BEGIN { printf "%.0f", s * 1e9 / n }'; }
ratio() { "$awk_cmd" -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
peak_rss_kib() { "$gnu_time" -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

echo "in $work ($(df --output=fstype . | tail -n 1))"
row() { printf '%-8s %11s %10s %8s %13s %13s %11s %9s %8s\n' "$@"; }
row entries preview_ms palette_ms cp_ms preview/palette ns_per_entry svg_KiB rss_KiB "rss/4096"
smallest_rss=""
for entries in 4096 16384 65536; do
  make_palette "$entries" >"p$entries.pal"
  "$vorn" preview "p$entries.pal" "p$entries.svg"
  mapfile -t times < <(medians "'$vorn' preview p$entries.pal p$entries.svg" \
    "'$vorn' palette p$entries.pal p$entries.c" "cp p$entries.svg copy.svg")
  rss=$(peak_rss_kib "$vorn" preview "p$entries.pal" "p$entries.svg")
  smallest_rss=${smallest_rss:-$rss}
  row "$entries" "$(ms "${times[0]}")" "$(ms "${times[1]}")" "$(ms "${times[2]}")" \
    "$(ratio "${times[0]}" "${times[1]}")" "$(ns_each "${times[0]}" "$entries")" \
    "$(( $(stat -c %s "p$entries.svg") / 1024 ))" "$rss" "$(ratio "$rss" "$smallest_rss")"
done

mapfile -t times < <(medians "'$vorn' show --color=always p65536.pal" "'$vorn' show p65536.pal")
printf '\nvorn show, 65536 entries, to /dev/null  median_ms\n'
printf '%-39s %9s\n' "--color=always (read twice)" "$(ms "${times[0]}")" \
  "no colour (read once)" "$(ms "${times[1]}")"
