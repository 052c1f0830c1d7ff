# The Bazel host (tests/package/bazel/host; its app/BUILD.bazel is docs/bazel.md's BUILD block,
# byte for byte, one/ and two/ are packages as real projects write them, under layering_check,
# both/ one whose program CMake builds too, compat/, formats/ and misuse/ hold the macros'
# attributes and their misuses, and checks/ the rule that reads the lists' headers): vorn built
# from this checkout through its BUILD files, in the exec configuration, or the install's vorn as
# an installed toolchain; rules_cc given as the local stand-in (offline/), and rules_java as
# Debian's bazel-rules-java where it is installed, else as the stand-in, through docs/bazel.md's
# offline lines in each checkout's user.bazelrc, as a host without network gives them. Each case
# builds checkouts of the host of its own, each with its output base in the scratch tree; the
# first checkout keeps one Bazel server for its builds, the others build in --batch, and the
# server is shut down when the case ends.

# Debian's rules_java (bazel-rules-java), which works with its Bazel 4.2.3; else the stand-in.
_bazel_debian_rules_java=/usr/share/bazel/rules/java
_bazel_rules_java() {
  if [ -f "$_bazel_debian_rules_java/java/defs.bzl" ]; then
    echo "$_bazel_debian_rules_java"
  else
    echo "$here/bazel/offline/rules_java"
  fi
}

# The nginx that serves the remote cache: root's PATH has /usr/sbin, another user's may not.
_bazel_nginx() {
  command -v nginx 2>/dev/null || { [ -x /usr/sbin/nginx ] && echo /usr/sbin/nginx; }
}

# The toolchain of the installed vorn that _bazel_checkout declares, for --extra_toolchains.
_bazel_installed_toolchain=--extra_toolchains=@vorn_installed//:toolchain

# _bazel_checkout NAME [INSTALLED-VORN]: a copy of the host at $scratch/NAME, with examples/host's
# palettes and program, and its user.bazelrc, which its .bazelrc reads: written by docs/bazel.md's
# script with this checkout of vorn, then docs/bazel.md's offline lines, naming the stand-ins (or
# Debian's rules_java), each path in quotes, which Bazel's rc files take as a shell does, for a
# checkout whose path needs them. Its WORKSPACE declares the install's vorn as the repository
# vorn_installed, whose toolchain a build takes with $_bazel_installed_toolchain; with
# INSTALLED-VORN, it registers the vorn there instead, by docs/bazel.md's block of an installed
# vorn, and builds with it.
_bazel_checkout() {
  cp -R "$here/bazel/host" "$scratch/$1"
  if [ $# = 2 ]; then
    { sed '/^load("@vorn\/\/bazel:repositories.bzl"/,$d' "$here/bazel/host/WORKSPACE"
      readme_block '<!-- ci: bazel installed vorn block -->' |
        sed "s|^vorn_installed_toolchain().*|vorn_installed_toolchain(path = \"$2\")|"
    } >"$scratch/$1/WORKSPACE"
    grep -qF "vorn_installed_toolchain(path = \"$2\")" "$scratch/$1/WORKSPACE" ||
      fail "docs/bazel.md's block of an installed vorn calls no vorn_installed_toolchain()"
  else
    cat >>"$scratch/$1/WORKSPACE" <<EOF

load("@vorn//bazel:repositories.bzl", "vorn_installed_repository")

vorn_installed_repository(
    name = "vorn_installed",
    path = "$prefix/bin/vorn",
)

vorn_installed_repository(
    name = "vorn_missing",
    path = "$scratch/$1-none/vorn",
)

vorn_installed_repository(
    name = "vorn_other",
    path = "$prefix/bin/palconv",
)

vorn_installed_repository(
    name = "vorn_relative",
    path = "bin/vorn",
)
EOF
  fi
  cp -R "$root/examples/host/palettes" "$scratch/$1/app/"
  # examples/host's program, which includes its lists by their paths from the workspace's root.
  sed 's|^#include "\([a-z]*\)/o\.c"$|#include "app/\1/o.c"|' "$root/examples/host/main.c" \
    >"$scratch/$1/app/main.c"
  grep -qF '#include "app/sky/o.c"' "$scratch/$1/app/main.c" ||
    fail "examples/host/main.c includes no sky/o.c for the Bazel host to take"
  readme_block '<!-- ci: bazel user rc block -->' >"$scratch/$1/use_vorn_checkout.sh"
  sh "$scratch/$1/use_vorn_checkout.sh" "$root"
  readme_block '<!-- ci: bazel offline block -->' |
    sed -e "s|/path/to/rules_cc|\"$here/bazel/offline/rules_cc\"|" \
      -e "s|/path/to/rules_java|\"$(_bazel_rules_java)\"|" >>"$scratch/$1/user.bazelrc"
}

# _bazel_run NAME LOG [STARTUP-OPTION...] -- BUILD-OPTION-OR-TARGET...: bazel build in the
# checkout NAME, with its own output base, and the execution log of the spawns it ran or took
# from a cache in LOG (what it printed is in LOG.out); its status. A startup option is --batch,
# or none for the checkout's server.
_bazel_run() {
  local name=$1 log=$2 startup=()
  shift 2
  while [ "$1" != -- ]; do
    startup+=("$1")
    shift
  done
  shift
  (cd "$scratch/$name" && bazel --nohome_rc --output_user_root="$scratch/bazel-user" \
     --output_base="$scratch/$name-output" --max_idle_secs=300 "${startup[@]}" build \
     --nosandbox_debug --color=no --curses=no \
     --execution_log_json_file="$log" "$@") >"$log.out" 2>&1
}

# _bazel_build: _bazel_run, which must succeed.
_bazel_build() {
  _bazel_run "$@" || { cat "$2.out"; fail "bazel build in $1"; }
}

# _bazel_query OUTPUT COMMAND ARGUMENT...: bazel COMMAND (query, aquery) in the checkout a, on its
# server, which must succeed, with what it printed in OUTPUT.
_bazel_query() {
  local out=$1
  shift
  (cd "$scratch/a" && bazel --nohome_rc --output_user_root="$scratch/bazel-user" \
     --output_base="$scratch/a-output" "$@") >"$out" 2>&1 || { cat "$out"; fail "bazel $*"; }
}

# _bazel_refused NAME LOG PATTERN WHAT -- OPTION-OR-TARGET...: a build that must fail, saying
# what PATTERN matches.
_bazel_refused() {
  local name=$1 log=$2 pattern=$3 what=$4
  shift 4
  shift
  if _bazel_run "$name" "$log" -- "$@"; then
    cat "$log.out"
    fail "$what: the build succeeded"
  fi
  expect_match "$log.out" "$pattern"
}

# The spawns of an execution log; those that came from a cache; those of one mnemonic.
_bazel_spawns() { grep -c '^  "commandArgs"' "$1" || true; }
_bazel_cache_hits() { grep -c '^  "remoteCacheHit": true' "$1" || true; }
_bazel_spawns_of() { grep -c "^  \"mnemonic\": \"$2\"" "$1" || true; }

# "HITS SPAWNS": of the spawns of vorn's rules (mnemonics VornPalette and VornStamp) in an
# execution log, those that came from a cache, and all of them.
_bazel_vorn_cache_hits() {
  awk '/^  "mnemonic": / { vorn = ($2 ~ /^"Vorn/) }
       /^  "remoteCacheHit": / && vorn { spawns++; if ($2 ~ /^true/) hits++ }
       END { printf "%d %d\n", hits, spawns }' "$1"
}

# The stamp a program prints, as seconds since the epoch (vorn stamps UTC).
_bazel_stamp_seconds() {  # output
  local day time
  day=$(sed -n 's/^build date: //p' "$1")
  time=$(sed -n 's/^build time: //p' "$1")
  TZ=UTC date -d "$day $time" +%s
}

# _bazel_expect_stamp_between OUTPUT BEFORE AFTER WHAT: the program's stamp is a time of the build.
_bazel_expect_stamp_between() {
  local stamped
  stamped=$(_bazel_stamp_seconds "$1")
  if [ "$stamped" -lt "$2" ] || [ "$stamped" -gt "$3" ]; then
    cat "$1"
    fail "$4 did not stamp the build's time ($2 to $3)"
  fi
}

# _bazel_start_cache DIR: nginx on a free port of 127.0.0.1, taking PUT into DIR/cache, as a remote
# HTTP cache; sets bazel_cache_url.
_bazel_start_cache() {
  local dir=$1 nginx port user=""
  nginx=$(_bazel_nginx)
  mkdir -p "$dir/cache/ac" "$dir/cache/cas" "$dir/temp"
  # As root nginx would hand its workers to nobody, who cannot enter the scratch tree.
  [ "$(id -u)" != 0 ] || user="user root;"
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 30000))
    cat >"$dir/nginx.conf" <<EOF
$user
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/error.log;
events {}
http {
  access_log $dir/access.log;
  client_body_temp_path $dir/temp/body;
  proxy_temp_path $dir/temp/proxy;
  fastcgi_temp_path $dir/temp/fastcgi;
  uwsgi_temp_path $dir/temp/uwsgi;
  scgi_temp_path $dir/temp/scgi;
  server {
    listen 127.0.0.1:$port;
    root $dir/cache;
    client_max_body_size 0;
    location / {
      dav_methods PUT;
      create_full_put_path on;
    }
  }
}
EOF
    if "$nginx" -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" 2>"$dir/start.log"; then
      bazel_cache_url=http://127.0.0.1:$port
      return
    fi
    grep -q 'Address already in use' "$dir/start.log" "$dir/error.log" ||
      { cat "$dir/start.log" "$dir/error.log"; fail "nginx did not start"; }
  done
  fail "nginx found no free port"
}

_bazel_stop() {
  local dir=$scratch/nginx
  if [ -s "$dir/nginx.pid" ]; then
    kill "$(cat "$dir/nginx.pid")" 2>/dev/null || true
  fi
  if [ -d "$scratch/a-output" ]; then
    (cd "$scratch/a" && bazel --nohome_rc --output_user_root="$scratch/bazel-user" \
       --output_base="$scratch/a-output" shutdown) >/dev/null 2>&1 || true
  fi
}

# _bazel_case CHECKS: the checks, in a subshell of their own, whose end stops nginx and the
# server whatever happened, in the checkout a of the host.
_bazel_case() {
  needs bazel
  echo "rules_java: $(_bazel_rules_java)"
  (
    trap _bazel_stop EXIT
    _bazel_checkout a
    cd "$scratch/a"
    "$@"
  )
}

case_bazel_builds() { _bazel_case _bazel_builds; }
case_bazel_rebuilds() { _bazel_case _bazel_rebuilds; }
case_bazel_layering_check() { needs clang && _bazel_case _bazel_layering_check; }
case_bazel_shared_caches() {
  [ -n "$(_bazel_nginx)" ] || { echo "host check skipped: nginx is not installed"; exit 77; }
  _bazel_case _bazel_shared_caches
}
case_bazel_stamps() { _bazel_case _bazel_stamps; }
case_bazel_exec_configuration() { _bazel_case _bazel_exec_configuration; }

# The program, two palettes of one name in two packages, the stamps, the other two tools, and
# every entry point of the rules_cc stand-in; the macros' attributes (the include path, the
# format and levels, those passed on to the inner rules) and their misuses; the lists as textual
# headers.
_bazel_builds() {
  local version bin=bazel-bin out=$scratch/out before after program
  version=$("$prefix/bin/vorn" --version)
  version=${version#vorn }
  diff <(readme_block '<!-- ci: bazel BUILD block -->') "$here/bazel/host/app/BUILD.bazel" ||
    fail "docs/bazel.md's Bazel BUILD block and tests/package/bazel/host/app/BUILD.bazel differ"
  diff <(readme_block '<!-- ci: bazel WORKSPACE block -->') \
    <(sed -n '/^local_repository(/,$p' "$here/bazel/host/WORKSPACE") ||
    fail "docs/bazel.md's WORKSPACE block is not the end of tests/package/bazel/host/WORKSPACE"

  say "builds and runs: the program, the stamp that never follows --stamp, one that always does"
  before=$(date +%s)
  _bazel_build a "$scratch/first.json" -- //app:palette_demo //two:both_skies //stamps:never \
    //stamps:always @vorn//buildstamp @vorn//palconv //both:cmake_paths //compat:all \
    //both:lists_are_textual //two:lists_are_textual //formats:formats
  after=$(date +%s)
  echo "the first build ran $(_bazel_spawns "$scratch/first.json") actions"
  "$bin/app/palette_demo" >"$out"
  expect_line "$out" "sky 2: 64 128 255"
  expect_line "$out" "fire 2: 255 128 0"
  # Without --stamp, the fixed date of the rules.
  expect_line "$out" "build date: 1 January 1970"
  expect_line "$out" "build time: 00:00:00"
  "$bin/stamps/never" >"$out"
  expect_line "$out" "build date: 1 January 1970"
  "$bin/stamps/always" >"$out"
  _bazel_expect_stamp_between "$out" "$before" "$after" "stamp = 1"

  say "two palettes named sky, in //one and //two: each list by its path from the root"
  "$bin/two/both_skies" >"$out"
  expect_line "$out" "one/sky: 12 values, the first 0"
  expect_line "$out" "two/sky: 3 values, the first 9"
  _bazel_refused a "$scratch/short.json" "^two/short_form\\.c:[0-9:]+ fatal error: '?sky/o\\.c" \
    "a list included as \"sky/o.c\"" -- //two:short_form

  say "strip_include_prefix and include_prefix: the lists by CMake's paths, \"sky/o.c\" and \"art/fire/o.c\""
  "$bin/both/cmake_paths" >"$out"
  expect_line "$out" "sky: 6 values, the last 6"
  expect_line "$out" "fire: 3 values, the first 7"
  _bazel_refused a "$scratch/twice.json" \
    '"sky/o\.c" is the list of //both(/other)?:sky and of another palette of this program' \
    "a program of two lists included as \"sky/o.c\"" -- //both:one_path_twice
  _bazel_refused a "$scratch/misuse.json" \
    'vorn_palette "sky": strip_include_prefix "/two" is no directory of the path of its list, misuse/strip/sky/o\.c' \
    "a strip_include_prefix of another package" -- --keep_going //misuse/...
  expect_match "$scratch/misuse.json.out" \
    'vorn_palette "sky": include_prefix "\.\./art" goes up with "\.\.": give a path inside the repository'
  expect_match "$scratch/misuse.json.out" \
    "vorn_palette \"sky\": format \"bmp\" is none of vorn's formats: act, gpl, hex, jasc, png, raw\$"
  expect_match "$scratch/misuse.json.out" \
    'vorn_palette "sky": levels 8 is not 6, the one count of levels vorn writes; without levels, the values are written as they are$'

  say "a JASC-PAL palette by format = \"jasc\" in 6-bit levels, a GIMP palette by its name"
  "$bin/formats/formats" >"$out"
  expect_line "$out" "jasc: 63 32 0, 0 0 63"
  expect_line "$out" "gimp: 255 0 0, 0 128 255"

  say "format and levels reach vorn as --from= and --levels=6, and nothing without them"
  _bazel_query "$out" aquery 'mnemonic(VornPalette, //formats:all)'
  [ "$(awk '/^action .Converting formats\// { palette = $3 }
            /^    .--(from|levels)=/ { options[palette] = options[palette] " " $1 }
            END { printf "%s;%s", options["formats/jasc.pal'"'"'"], options["formats/gimp.gpl'"'"'"] }' \
        "$out")" = " '--from=jasc' '--levels=6';" ] ||
    { cat "$out"; fail "the conversions of //formats were not given their options alone"; }

  say "the attributes common to every rule reach the macros' inner rules"
  # //compat:all was skipped above, the conversion of its LF palette with it; query shows the rest.
  _bazel_query "$out" query --output=build \
    '//compat:windows_only_list + //compat:windows_only_stamp_unit'
  [ "$(grep -c -e '^  compatible_with = \["//compat:here"\],$' \
      -e '^  exec_compatible_with = \["@platforms//os:linux"\],$' \
      -e '^  features = \["-layering_check"\],$' \
      -e '^  target_compatible_with = \["@platforms//os:windows"\],$' "$out")" = 8 ] ||
    { cat "$out"; fail "the inner rules of //compat lack an attribute given to their macros"; }

  say "the BUILD files' other programs, with CMake's version, doing their jobs"
  for program in buildstamp palconv; do
    [ "$("$bin/external/vorn/$program/$program" --version)" = "$program $version" ] ||
      fail "$program built by Bazel is not version $version"
  done
  mkdir "$scratch/tools"
  cp app/palettes/sky.pal "$scratch/tools/o.pal"
  (cd "$scratch/tools" && "$scratch/a/$bin/external/vorn/palconv/palconv" &&
     SOURCE_DATE_EPOCH=951868799 "$scratch/a/$bin/external/vorn/buildstamp/buildstamp")
  cmp "$scratch/tools/o.c" "$bin/app/sky/o.c"
  expect_match "$scratch/tools/build.c" '"29 February 2000"'

  say "every public entry point of the rules_cc stand-in loads on this Bazel"
  _bazel_build a "$scratch/entry_points.json" -- //entry_points:loaded

  say "bazel query takes docs/bazel.md's offline lines too"
  _bazel_query "$out" query 'deps(//app:palette_demo)'
  expect_line "$out" "@vorn//bazel:status_epoch"
}

# A no-op, an edit, and a palette that vorn warns of.
_bazel_rebuilds() {
  local bin=bazel-bin out=$scratch/out spawns
  _bazel_build a "$scratch/first.json" -- //app:palette_demo //stamps:never //stamps:always

  say "a second build is a no-op"
  touch "$scratch/before-second"
  _bazel_build a "$scratch/second.json" -- //app:palette_demo //stamps:never //stamps:always
  spawns=$(_bazel_spawns "$scratch/second.json")
  [ "$spawns" = 0 ] || { cat "$scratch/second.json"; echo; fail "the second build ran $spawns actions"; }
  [ -z "$(find -L "$bin/" -newer "$scratch/before-second" -type f)" ] ||
    fail "the second build wrote $(find -L "$bin/" -newer "$scratch/before-second" -type f)"

  say "an edit of one palette converts that palette again"
  printf '0 0 0\r\n1 2 3\r\n' >app/palettes/sky.pal
  touch "$scratch/before-edit"
  _bazel_build a "$scratch/edit.json" -- //app:palette_demo
  echo "the build after the edit ran $(_bazel_spawns "$scratch/edit.json") actions"
  [ "$(_bazel_spawns_of "$scratch/edit.json" VornPalette)" = 1 ] ||
    { cat "$scratch/edit.json"; echo; fail "the edit of sky.pal did not convert one palette"; }
  [ "$bin/app/sky/o.c" -nt "$scratch/before-edit" ] || fail "sky/o.c was not converted again"
  [ ! "$bin/app/fire/o.c" -nt "$scratch/before-edit" ] || fail "fire/o.c was converted again"
  "$bin/app/palette_demo" >"$out"
  expect_line "$out" "sky 1: 1 2 3"
  expect_line "$out" "fire 2: 255 128 0"

  say "a palette that vorn warns of fails the build, named with its line, and leaves no list"
  printf '1 2 3\n' >app/palettes/fire.pal
  _bazel_refused a "$scratch/warned.json" \
    '^app/palettes/fire\.pal:1: error: an LF that follows no CR' "an LF palette" -- //app:palette_demo
  [ ! -e "$bin/app/fire/o.c" ] || fail "the failed conversion left fire/o.c"
}

# Built with clang, under layering_check: the packages that ask for it in package(features),
# then every target (vorn's own too, in the exec configuration and by their names in the
# target's), each target depending directly on what it includes.
_bazel_layering_check() {
  local bin=bazel-bin out=$scratch/out compiles checked
  local clang=(--repo_env=CC=clang)
  say "clang, and layering_check in the features of the packages //one and //two"
  _bazel_build a "$scratch/packages.json" -- "${clang[@]}" //two:both_skies //both:cmake_paths
  grep -q '^  "commandArgs": .*"-fmodules-strict-decluse".*"two/both_skies\.c"' \
    "$scratch/packages.json" || fail "two/both_skies.c was compiled without layering_check"
  grep -q '^  "commandArgs": .*"-fmodules-strict-decluse".*"both/cmake_paths\.c"' \
    "$scratch/packages.json" || fail "both/cmake_paths.c was compiled without layering_check"
  "$bin/two/both_skies" >"$out"
  expect_line "$out" "one/sky: 12 values, the first 0"
  expect_line "$out" "two/sky: 3 values, the first 9"

  say "layering_check refuses a list included by a target that does not depend on its palette"
  # Outside the sandbox, so the list is there to be found, and only layering_check refuses it.
  _bazel_refused a "$scratch/undeclared.json" \
    "module //two:undeclared does not depend on a module exporting 'one/sky/o\\.c'" \
    "a list included without its palette in deps" -- "${clang[@]}" --spawn_strategy=local \
    //one:sky //two:undeclared

  say "--features=layering_check: the host's programs and vorn's own targets"
  _bazel_build a "$scratch/layering.json" -- "${clang[@]}" --features=layering_check \
    //app:palette_demo //two:both_skies //stamps:never //stamps:always @vorn//:vorn \
    @vorn//:buildstamp @vorn//:palconv @vorn//bazel:status_epoch
  compiles=$(_bazel_spawns_of "$scratch/layering.json" CppCompile)
  checked=$(grep -c '^  "commandArgs": .*"-fmodules-strict-decluse"' "$scratch/layering.json" || true)
  [ "$compiles" -gt 0 ] && [ "$checked" = "$compiles" ] ||
    fail "$checked of the $compiles compiles under layering_check had their includes checked"
  echo "$checked compiles, each under layering_check"
  grep -q '^  "commandArgs": .*"-fmodules-strict-decluse".*-exec-[^"]*/bin/external/vorn/vorn/' \
    "$scratch/layering.json" || fail "vorn was not built for the exec configuration under layering_check"
  "$bin/app/palette_demo" >"$out"
  expect_line "$out" "sky 2: 64 128 255"
}

# A checkout fills a disk cache and a remote HTTP cache; others, at other paths, take from them.
_bazel_shared_caches() {
  local bin=bazel-bin hits spawns counts
  _bazel_start_cache "$scratch/nginx"
  say "a build fills a disk cache and the remote HTTP cache at $bazel_cache_url"
  _bazel_build a "$scratch/first.json" -- --disk_cache="$scratch/disk-cache" \
    --remote_cache="$bazel_cache_url" //app:palette_demo
  [ -n "$(find "$scratch/nginx/cache/cas" -type f)" ] || fail "nginx holds no cache entry"

  # Another PATH, and the caller's environment in the actions that take it: every action of
  # vorn's rules still from the cache, for they take nothing of the environment.
  say "a checkout at another path, with another PATH, takes every vorn action from the disk cache"
  _bazel_checkout b
  mkdir "$scratch/other-bin"
  PATH="$scratch/other-bin:$PATH" _bazel_build b "$scratch/b.json" --batch -- \
    --noincompatible_strict_action_env --disk_cache="$scratch/disk-cache" //app:palette_demo
  counts=$(_bazel_vorn_cache_hits "$scratch/b.json")
  read -r hits spawns <<<"$counts"
  echo "checkout b: $hits of its $spawns actions of vorn's rules came from the disk cache"
  if [ "$spawns" = 0 ] || [ "$hits" != "$spawns" ]; then
    fail "checkout b, with another PATH: $hits of its $spawns actions of vorn's rules came from the disk cache"
  fi
  cmp "$bin/app/palette_demo" "$scratch/b/$bin/app/palette_demo"

  say "a checkout at another path takes every action from the remote HTTP cache"
  _bazel_checkout c
  _bazel_build c "$scratch/c.json" --batch -- --remote_cache="$bazel_cache_url" //app:palette_demo
  spawns=$(_bazel_spawns "$scratch/c.json")
  hits=$(_bazel_cache_hits "$scratch/c.json")
  echo "checkout c: $hits of its $spawns actions came from the remote HTTP cache"
  if [ "$spawns" = 0 ] || [ "$hits" != "$spawns" ]; then
    fail "checkout c: $hits of its $spawns actions came from the remote HTTP cache"
  fi
  cmp "$bin/app/palette_demo" "$scratch/c/$bin/app/palette_demo"

  # The installed vorn is copied into its repository: its path on the machine is in no key.
  say "an installed vorn's actions come from the disk cache for a vorn installed at another path"
  _bazel_build a "$scratch/installed.json" -- "$_bazel_installed_toolchain" \
    --disk_cache="$scratch/disk-cache" //app:palette_demo
  _bazel_expect_vorn "$scratch/installed.json" installed
  mkdir -p "$scratch/elsewhere/bin"
  cp "$prefix/bin/vorn" "$scratch/elsewhere/bin/vorn"
  _bazel_checkout d "$scratch/elsewhere/bin/vorn"
  _bazel_build d "$scratch/d.json" --batch -- --disk_cache="$scratch/disk-cache" //app:palette_demo
  _bazel_expect_vorn "$scratch/d.json" installed
  counts=$(_bazel_vorn_cache_hits "$scratch/d.json")
  read -r hits spawns <<<"$counts"
  echo "checkout d: $hits of its $spawns actions of vorn's rules came from the disk cache"
  if [ "$spawns" = 0 ] || [ "$hits" != "$spawns" ]; then
    fail "checkout d, its vorn at another path: $hits of its $spawns actions of vorn's rules came from the disk cache"
  fi
}

# --stamp, with a status file whose lines before BUILD_TIMESTAMP status_epoch must pass over, as
# a workspace status command's keys that sort before it make; stamp = 0 under --stamp.
_bazel_stamps() {
  local bin=bazel-bin out=$scratch/out before after
  printf '#!/bin/sh\necho BUILD_SCM_REVISION 0123abcd\necho BUILD_SCM_STATUS modified\n' \
    >"$scratch/status.sh"
  chmod +x "$scratch/status.sh"
  say "--stamp stamps the build's time; stamp = 0 stamps SOURCE_DATE_EPOCH given with --action_env"
  before=$(date +%s)
  _bazel_build a "$scratch/stamp.json" -- --stamp --workspace_status_command="$scratch/status.sh" \
    --action_env=SOURCE_DATE_EPOCH=951868799 //app:palette_demo //stamps:never
  after=$(date +%s)
  # What status_epoch read: BUILD_TIMESTAMP after other lines.
  [ "$(head -n 1 bazel-out/volatile-status.txt)" = "BUILD_SCM_REVISION 0123abcd" ] ||
    { cat bazel-out/volatile-status.txt; fail "the volatile status file does not start with the command's key"; }
  expect_match bazel-out/volatile-status.txt '^BUILD_TIMESTAMP [0-9]+$'
  "$bin/app/palette_demo" >"$out"
  _bazel_expect_stamp_between "$out" "$before" "$after" "--stamp"
  "$bin/stamps/never" >"$out"
  expect_line "$out" "build date: 29 February 2000"
  expect_line "$out" "build time: 23:59:59"
}

# The target configuration's programs cannot run on this machine (their loader is none that it
# has, as a cross build's), the exec configuration's can: the lists and the stamps are made by
# the vorn of the toolchain, built for the exec configuration or installed, and status_epoch is
# built for the exec configuration.
_bazel_exec_configuration() {
  local bin=bazel-bin out=$scratch/out toolchain log options
  for toolchain in source installed; do
    log=$scratch/cross-$toolchain.json
    say "vorn ($toolchain) and status_epoch run from the exec configuration, not the target's"
    options=(--linkopt=-Wl,--dynamic-linker=/nonexistent/ld.so --stamp)
    [ "$toolchain" = source ] || options+=("$_bazel_installed_toolchain")
    _bazel_build a "$log" -- "${options[@]}" //app:palette_demo //stamps:always
    if "$bin/app/palette_demo" >"$out" 2>&1; then
      fail "a program of the target configuration ran: the two configurations do not differ"
    fi
    [ "$(_bazel_spawns_of "$log" VornPalette)" = 2 ] ||
      fail "the build did not convert the two palettes"
    [ "$(_bazel_spawns_of "$log" VornStamp)" = 2 ] || fail "the build did not make the two stamps"
    expect_match "$bin/app/sky/o.c" '^ 64, 128, 255,'
    _bazel_expect_vorn "$log" "$toolchain"
  done

  say "an installed vorn that is missing, a program that is no vorn, a relative path: refused by name"
  _bazel_refused a "$scratch/missing.json" \
    "vorn_installed_repository \"vorn_missing\": no vorn at $scratch/a-none/vorn: install the vorn package, or give its path" \
    "a missing installed vorn" -- --extra_toolchains=@vorn_missing//:toolchain //app:palette_demo
  _bazel_refused a "$scratch/other.json" \
    "vorn_installed_repository \"vorn_other\": $prefix/bin/palconv is no vorn: its --version printed palconv " \
    "a program that is no vorn" -- --extra_toolchains=@vorn_other//:toolchain //app:palette_demo
  _bazel_refused a "$scratch/relative.json" \
    'vorn_installed_repository "vorn_relative": path "bin/vorn" is relative: give the absolute path of the installed vorn' \
    "a relative path of the installed vorn" -- --extra_toolchains=@vorn_relative//:toolchain \
    //app:palette_demo
}

# _bazel_expect_vorn LOG source|installed: the build of LOG ran vorn built from source for the
# exec configuration, or the installed vorn, copied into its repository, and compiled no vorn.
_bazel_expect_vorn() {
  local first compiled
  first=$(grep -m 1 '^  "commandArgs": \[".*", "palette"' "$1")
  compiled=$(grep -c '^  "commandArgs": .*"external/vorn/vorn/main\.cpp"' "$1" || true)
  case $2 in
    source)
      [[ $first == *'-exec-'*'/bin/external/vorn/vorn/vorn"'* ]] && [ "$compiled" = 1 ] ||
        fail "the build did not run vorn built from source for the exec configuration: $first" ;;
    installed)
      [[ $first == *'["external/vorn_installed/vorn"'* ]] && [ "$compiled" = 0 ] ||
        fail "the build did not run the installed vorn alone ($compiled compiles of its main.cpp): $first" ;;
  esac
}
