#!/usr/bin/env bash
# Benchmarks, not tests: they only print figures.
#   - palconv against the user-memory floor (bench/io_floor.c: o.pal read and as many bytes as
#     o.c written through one 128 KiB block in user memory, as palconv does, in whole blocks, so
#     the difference is the conversion), the floor checked against its plain form (all of o.pal
#     read, then o.c written), against `cat o.pal > o.c` and `cat` of a file as large as palconv's output
#     (cat copies within the kernel, which no converter can), and against the tools a user would
#     reach for instead: an awk one-liner, a sed one-liner (both make the same list) and
#     `xxd -i o.pal`, at 1M and 10M lines (CR LF, three values 0-255 a line, from a seeded
#     generator);
#   - peak resident memory of palconv there and on a 100 MB line without CR;
#   - vorn palette against palconv on the same palettes, paired in one hyperfine run, both over
#     an old list (vorn renames its new list over it) and with none (removed before each run, as
#     a clean build has none), and, where valgrind is installed, the instructions each runs a line
#     at 1M lines (callgrind's count, which the machine's load does not move);
#   - start to exit on the shipped sample: palconv and buildstamp against `cp o.pal copy.c` and
#     `true`; and on a 2-line palette, vorn palette and vorn stamp against `cp small.pal copy.c`.
# Each conversion runs under `sh -c`, palconv too, so that all pay the same shell start; the start
# to exit rows run every command without a shell. Medians come from hyperfine, after warm-up runs;
# ratios are of medians in the same run.
#   bench/palconv_bench.sh [build directory]       (default: build/sample, from the README's first command)
# It works in a new directory under $TMPDIR (default /tmp): TMPDIR=/dev/shm times it on tmpfs.
# Needs hyperfine, GNU time (/usr/bin/time), a C compiler (cc), an awk, sed and xxd (Debian:
# hyperfine time gcc mawk xxd; valgrind for the instruction counts).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-build/sample}")
palconv=$build/palconv/palconv
buildstamp=$build/buildstamp/buildstamp
vorn=$build/vorn/vorn
awk_cmd=$(command -v mawk || command -v awk)
gnu_time=/usr/bin/time
for tool in hyperfine "$gnu_time" cc sed xxd "$palconv" "$buildstamp" "$vorn"; do
  command -v "$tool" >/dev/null || { echo "bench: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cc -O2 -o io_floor "$source_dir/bench/io_floor.c"

# `count` lines of three values 0-255 from a fixed seed, so every run converts the same palette.
make_lines() {
  "$awk_cmd" -v n="$1" 'BEGIN {
    srand(20261221)
    for (i = 0; i < n; i++) printf "%d %d %d\r\n", int(rand() * 256), int(rand() * 256), int(rand() * 256)
  }'
}

make_long_line() {  # megabytes, no CR anywhere
  head -c "$(( $1 * 1024 * 1024 ))" /dev/zero | tr '\0' '7'
}

# The same conversion as one-liners, kept in files so the timed command lines stay short.
cat > conversion.awk <<'AWK'
BEGIN { RS = "\r\n"; ORS = "\r\n"; print "{" } { printf " %d, %d, %d,\r\n", $1, $2, $3 } END { print "}" }
AWK
cat > conversion.sed <<'SED'
1i {\r
s/^\([^ ]*\) \([^ ]*\) \([^\r]*\)\r$/ \1, \2, \3,\r/
$a }\r
SED

# Median seconds of each command of one hyperfine run, in the order given, one a line. Options of
# hyperfine may come among the commands: `--prepare CMD` before each of them gives each its own.
medians() {  # runs command...
  local runs=$1
  shift
  hyperfine --shell=none --warmup "$(( runs > 3 ? 3 : 1 ))" --runs "$runs" \
    --export-csv medians.csv "$@" >/dev/null 2>&1
  "$awk_cmd" -F, 'NR > 1 { print $4 }' medians.csv
}

in_shell() { printf 'sh -c %q' "$1"; }

# The instructions `command` runs, by callgrind's count, over `lines` lines.
instructions_a_line() {  # lines command...
  local lines=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=callgrind.out "$@" 2>&1 |
    "$awk_cmd" -v lines="$lines" '/ refs:/ { gsub(",", "", $NF); printf "%.1f", $NF / lines }'
}

ratio() { "$awk_cmd" -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
ms() { "$awk_cmd" -v s="$1" 'BEGIN { printf "%.2f", s * 1000 }'; }
peak_rss_kib() { "$gnu_time" -f %M "$palconv" 2>&1 >/dev/null | tail -n 1; }

echo "in $work ($(df --output=fstype . | tail -n 1))"
row() {
  printf '%-19s %10s %9s %8s %12s %8s %9s %9s %9s %9s %14s %11s %13s %11s %11s %11s %8s\n' "$@"
}
row input palconv_ms ufloor_ms plain_ms ufloor/plain cat_ms floor_ms awk_ms sed_ms xxd_ms \
  palconv/ufloor palconv/cat palconv/floor awk/palconv sed/palconv xxd/palconv rss_KiB
vorn_rows=()
instruction_rows=()
for lines in 1000000 10000000; do
  make_lines "$lines" > o.pal
  "$palconv" && cp o.c as_large_as_output.c
  output_bytes=$(wc -c < o.c)
  sed -f conversion.sed o.pal | cmp -s - o.c || echo "bench: the sed line makes another list" >&2
  runs=$(( lines > 1000000 ? 10 : 30 ))
  # palconv, its user-memory floor and vorn side by side, so that each pair of runs meets the same
  # load. vorn runs over the list of its run before, and into a name whose list is removed before
  # each run.
  "$vorn" palette o.pal vorn.c
  read -r p u l c f v n < <(medians "$runs" \
                        --prepare true "$(in_shell "'$palconv'")" \
                        --prepare true "$(in_shell "./io_floor $output_bytes")" \
                        --prepare true "$(in_shell "./io_floor --plain $output_bytes")" \
                        --prepare true "$(in_shell 'cat o.pal > o.c')" \
                        --prepare true "$(in_shell 'cat as_large_as_output.c > o.c')" \
                        --prepare true "$(in_shell "'$vorn' palette o.pal vorn.c")" \
                        --prepare "rm -f no_old_list.c" \
                        "$(in_shell "'$vorn' palette o.pal no_old_list.c")" | paste -s -d ' ')
  cmp -s vorn.c o.c && cmp -s no_old_list.c o.c ||
    echo "bench: vorn palette and palconv made different lists" >&2
  vorn_rows+=("$((lines / 1000000))M lines, over an old list:$p:$v"
              "$((lines / 1000000))M lines, no old list:$p:$n")
  if [ "$lines" -eq 1000000 ] && command -v valgrind >/dev/null; then
    instruction_rows+=("$((lines / 1000000))M lines:$(instructions_a_line "$lines" "$palconv"):$(
      instructions_a_line "$lines" "$vorn" palette o.pal vorn.c)")
  fi
  rm as_large_as_output.c
  slow_runs=$(( lines > 1000000 ? 2 : 3 ))
  read -r a s x < <(medians "$slow_runs" "$(in_shell "$awk_cmd -f conversion.awk o.pal > o.c")" \
                      "$(in_shell 'sed -f conversion.sed o.pal > o.c')" \
                      "$(in_shell 'xxd -i o.pal > o.c')" | paste -s -d ' ')
  row "$((lines / 1000000))M lines" "$(ms "$p")" "$(ms "$u")" "$(ms "$l")" "$(ratio "$u" "$l")" \
    "$(ms "$c")" "$(ms "$f")" \
    "$(ms "$a")" "$(ms "$s")" "$(ms "$x")" "$(ratio "$p" "$u")" "$(ratio "$p" "$c")" \
    "$(ratio "$p" "$f")" "$(ratio "$a" "$p")" "$(ratio "$s" "$p")" "$(ratio "$x" "$p")" \
    "$(peak_rss_kib)"
done
make_long_line 100 > o.pal
read -r p c < <(medians 10 "$(in_shell "'$palconv'")" "$(in_shell 'cat o.pal > o.c')" |
                  paste -s -d ' ')
row "100 MB line, no CR" "$(ms "$p")" - - - "$(ms "$c")" - - - - - "$(ratio "$p" "$c")" - - - - \
  "$(peak_rss_kib)"

echo
printf '%-29s %10s %10s %13s\n' "vorn palette" palconv_ms vorn_ms vorn/palconv
for row in "${vorn_rows[@]}"; do
  IFS=: read -r name p v <<<"$row"
  printf '%-29s %10s %10s %13s\n' "$name" "$(ms "$p")" "$(ms "$v")" "$(ratio "$v" "$p")"
done

if [ "${#instruction_rows[@]}" -gt 0 ]; then
  echo
  printf '%-19s %16s %13s %13s\n' "instructions a line" palconv vorn vorn/palconv
  for row in "${instruction_rows[@]}"; do
    IFS=: read -r name p v <<<"$row"
    printf '%-19s %16s %13s %13s\n' "$name" "$p" "$v" "$(ratio "$v" "$p")"
  done
fi

echo
cp "$source_dir/sample/o.pal" o.pal
printf '%-34s %10s %12s\n' "start to exit, shipped sample" median_ms "x cp"
read -r cp_s true_s p b < <(SOURCE_DATE_EPOCH=952610709 medians 300 "cp o.pal copy.c" true \
                              "$palconv" "$buildstamp" | paste -s -d ' ')
for row in "cp o.pal copy.c:$cp_s" "true:$true_s" "palconv:$p" "buildstamp (SOURCE_DATE_EPOCH):$b"; do
  printf '%-34s %10s %12s\n' "${row%%:*}" "$(ms "${row#*:}")" "$(ratio "${row#*:}" "$cp_s")"
done

echo
printf '1 2 3\r\n4 5 6\r\n' > small.pal
printf '%-40s %10s %12s\n' "start to exit, 2-line palette" median_ms "x cp"
read -r cp_s vp vs < <(SOURCE_DATE_EPOCH=952610709 medians 300 "cp small.pal copy.c" \
                         "$vorn palette small.pal small.c" "$vorn stamp stamp.c" | paste -s -d ' ')
for row in "cp small.pal copy.c:$cp_s" "vorn palette small.pal small.c:$vp" \
           "vorn stamp stamp.c (SOURCE_DATE_EPOCH):$vs"; do
  printf '%-40s %10s %12s\n' "${row%%:*}" "$(ms "${row#*:}")" "$(ratio "${row#*:}" "$cp_s")"
done
