#!/usr/bin/env bash
# A benchmark, not a test: it only prints figures. A clean Bazel build of a host of many palettes
# (30 of 1,000 lines by default) and a program that depends on their lists, four ways:
#   - vorn, installed: vorn_palette with the toolchain of an installed vorn (vorn_installed_toolchain,
#     the vorn of the build directory's install), which compiles no vorn;
#   - vorn, source: vorn_palette with the default toolchain, vorn built from source;
#   - hand, source: the genrules a host would write by hand around palconv, built from vorn's
#     sources (@vorn//palconv): each copies its palette in as o.pal and runs palconv beside it;
#   - hand, installed: the same genrules around the install's palconv, copied into the host.
# Each round cleans and builds every host in turn, with a Bazel server of its own already up,
# so the hosts share the machine's state alike; it gives the median of the rounds, the ratio to
# the hand-written host around palconv built from source, and the processes Bazel counts
# ("INFO: N processes"), with the spawns of the execution log beside them.
#   bench/bazel_bench.sh [build directory] [palettes] [lines] [rounds]   (default: build/release 30 1000 5)
# The build directory is installed, so it must be built whole: the README's test command builds
# build/release. Offline, as the host checks: rules_cc from tests/package/bazel/offline, rules_java
# from Debian's bazel-rules-java where it is installed.
# Needs bazel (Debian: bazel-bootstrap), cmake and mawk.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/palettes.sh
source "$source_dir/bench/palettes.sh"
build=$(realpath "${1:-build/release}")
palettes=${2:-30}
lines=${3:-1000}
rounds=${4:-5}
for tool in bazel cmake mawk; do
  command -v "$tool" >/dev/null || { echo "bazel_bench: $tool not found" >&2; exit 1; }
done
rules_java=/usr/share/bazel/rules/java
[ -f "$rules_java/java/defs.bzl" ] || rules_java=$source_dir/tests/package/bazel/offline/rules_java

work=$(mktemp -d)
hosts=(vorn-installed vorn-source hand-source hand-installed)
stop_servers() {
  local host
  for host in "${hosts[@]}"; do
    [ -d "$work/$host-output" ] || continue
    (cd "$work/$host" && bazel --nohome_rc --output_user_root="$work/user" \
       --output_base="$work/$host-output" shutdown) >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap stop_servers EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null

# The palettes, from a fixed seed, shared by every host.
write_palettes "$work/palettes" "$palettes" "$lines"

# host NAME WORKSPACE-LINES BUILD-LINES: a workspace with the palettes, main.c and the offline
# lines in its .bazelrc.
host() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp -R "$work/palettes" "$dir/palettes"
  printf 'int main(void) { return 0; }\n' >"$dir/main.c"
  cat >"$dir/.bazelrc" <<EOF
common --override_repository=vorn="$source_dir"
common --override_repository=rules_cc="$source_dir/tests/package/bazel/offline/rules_cc"
common --override_repository=rules_java="$rules_java"
build --nosandbox_debug --color=no --curses=no
EOF
  printf 'workspace(name = "many")\n\nlocal_repository(name = "vorn", path = "vorn")\n\n%s\n' \
    "$2" >"$dir/WORKSPACE"
  printf '%s\n' "$3" >"$dir/BUILD.bazel"
}

vorn_build='load("@rules_cc//cc:cc_binary.bzl", "cc_binary")
load("@vorn//bazel:defs.bzl", "vorn_palette")

[vorn_palette(name = "p%d" % i, src = "palettes/p%d.pal" % i) for i in range(1, '$((palettes + 1))')]

cc_binary(name = "app", srcs = ["main.c"], deps = [":p%d" % i for i in range(1, '$((palettes + 1))')])'

# palconv converts o.pal into o.c in its working directory.
hand_build() {  # palconv label
  cat <<EOF
load("@rules_cc//cc:cc_binary.bzl", "cc_binary")
load("@rules_cc//cc:cc_library.bzl", "cc_library")

[genrule(
    name = "p%d" % i,
    srcs = ["palettes/p%d.pal" % i],
    outs = ["p%d/o.c" % i],
    cmd = "palconv=\$\$PWD/\$(location $1) && cp \$< \$(@D)/o.pal && cd \$(@D) && \$\$palconv",
    tools = ["$1"],
) for i in range(1, $((palettes + 1)))]

cc_library(name = "lists", textual_hdrs = [":p%d" % i for i in range(1, $((palettes + 1)))])

cc_binary(name = "app", srcs = ["main.c"], deps = [":lists"])
EOF
}

host vorn-installed 'load("@vorn//bazel:repositories.bzl", "vorn_dependencies", "vorn_installed_toolchain")

vorn_installed_toolchain(path = "'"$work/prefix/bin/vorn"'")

vorn_dependencies()' "$vorn_build"
host vorn-source 'load("@vorn//bazel:repositories.bzl", "vorn_dependencies")

vorn_dependencies()' "$vorn_build"
host hand-source '' "$(hand_build @vorn//palconv)"
host hand-installed '' "$(hand_build //tools:palconv)"
mkdir -p "$work/hand-installed/tools"
cp "$work/prefix/bin/palconv" "$work/hand-installed/tools/palconv"
printf 'exports_files(["palconv"])\n' >"$work/hand-installed/tools/BUILD.bazel"

# run HOST ARGUMENT...: bazel in the host's workspace, with its own server.
run() {
  local host=$1
  shift
  (cd "$work/$host" && bazel --nohome_rc --output_user_root="$work/user" \
     --output_base="$work/$host-output" --max_idle_secs=600 "$@")
}

# clean_build HOST LOG: the host's build from clean, its execution log in LOG; the milliseconds it
# took.
clean_build() {
  local start end
  run "$1" clean >/dev/null 2>&1
  start=$(date +%s%N)
  run "$1" build --execution_log_json_file="$2" //:app >"$2.out" 2>&1 ||
    { cat "$2.out" >&2; echo "bazel_bench: the build of $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# A first build of each starts its server and fetches its repositories.
for host in "${hosts[@]}"; do
  clean_build "$host" "$work/$host-warm.json" >/dev/null
done
for ((round = 1; round <= rounds; round++)); do
  for host in "${hosts[@]}"; do
    echo "$host $(clean_build "$host" "$work/$host.json")" >>"$work/times"
  done
done

echo "in $work: $palettes palettes of $lines lines, $rounds rounds, $(nproc) cores"
printf '%-16s %10s %10s %10s %10s\n' host clean_ms x_hand processes spawns
for host in "${hosts[@]}"; do
  processes=$(sed -n 's/^INFO: \([0-9]*\) processes.*/\1/p' "$work/$host.json.out")
  spawns=$(grep -c '^  "commandArgs"' "$work/$host.json" || true)
  mawk -v host="$host" -v processes="$processes" -v spawns="$spawns" '
    { times[$1] = times[$1] " " $2 }
    function median(list,   values, n, i, j, t) {
      n = split(list, values, " ")
      for (i = 1; i <= n; i++)
        for (j = i + 1; j <= n; j++)
          if (values[j] + 0 < values[i] + 0) { t = values[i]; values[i] = values[j]; values[j] = t }
      return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }
    END {
      printf "%-16s %10.0f %10.2f %10s %10s\n", host, median(times[host]),
        median(times[host]) / median(times["hand-source"]), processes, spawns
    }' "$work/times"
done
