#!/usr/bin/env bash
# Times palconv against `cat o.pal > o.c` and an awk one-liner doing the same conversion, and
# prints the ratios and palconv's peak resident memory. Not a test: it only prints figures.
#   bench/palconv_bench.sh [path/to/palconv]     (default: build/release/palconv/palconv)
# Needs GNU time (/usr/bin/time, Debian package "time") and mawk or another awk.
set -euo pipefail

palconv=$(realpath "${1:-build/release/palconv/palconv}")
awk_cmd=$(command -v mawk || command -v awk)
gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || { echo "bench: $gnu_time not found (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

make_lines() {  # count
  "$awk_cmd" -v n="$1" 'BEGIN { for (i = 0; i < n; i++) printf "%d %d %d\r\n", i % 256, (i * 7) % 256, (i * 13) % 256 }'
}

make_long_line() {  # megabytes, no CR anywhere
  head -c "$(( $1 * 1024 * 1024 ))" /dev/zero | tr '\0' '7'
}

# Best wall time of three runs, in seconds.
best_time() {
  local best="" start end elapsed
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    elapsed=$(( end - start ))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

run_palconv() { "$palconv"; }
run_cat() { cat o.pal > o.c; }
run_awk() {
  "$awk_cmd" 'BEGIN { RS = "\r\n"; ORS = "\r\n"; print "{" }
              { printf " %d, %d, %d,\r\n", $1, $2, $3 }
              END { print "}" }' o.pal > o.c
}

peak_rss_kib() { "$gnu_time" -f %M "$palconv" 2>&1 >/dev/null | tail -n 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf '%-22s %10s %10s %10s %12s %12s %14s\n' input palconv_s cat_s awk_s palconv/cat awk/palconv peak_rss_KiB
bench_input() {  # label [skip-awk]
  local p c a="-" per="-"
  p=$(best_time run_palconv)
  c=$(best_time run_cat)
  if [ -z "${2:-}" ]; then
    a=$(best_time run_awk)
    per=$(ratio "$a" "$p")
  fi
  printf '%-22s %10s %10s %10s %12s %12s %14s\n' "$1" "$p" "$c" "$a" "$(ratio "$p" "$c")" "$per" \
    "$(peak_rss_kib)"
}

make_lines 1000000 > o.pal
bench_input "1M lines"
make_lines 10000000 > o.pal
bench_input "10M lines"
make_long_line 100 > o.pal
bench_input "100 MB line, no CR" skip-awk  # awk holds the whole record: minutes per run
