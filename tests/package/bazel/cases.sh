# The Bazel host (tests/package/bazel/host, with examples/host's main.c and palettes; its
# app/BUILD.bazel is the README's Bazel BUILD block, byte for byte): vorn built from this checkout
# through its BUILD files, in the exec configuration; rules_cc and rules_java given as local
# stand-ins (offline/), as a host without network gives them. Each checkout of the host has its
# output base in the scratch tree; the first keeps one Bazel server for its builds, the others
# build in --batch, and the server is shut down when the case ends.

# The nginx that serves the remote cache: root's PATH has /usr/sbin, another user's may not.
_bazel_nginx() {
  command -v nginx 2>/dev/null || { [ -x /usr/sbin/nginx ] && echo /usr/sbin/nginx; }
}

# _bazel_checkout NAME: a copy of the host at $scratch/NAME.
_bazel_checkout() {
  cp -R "$here/bazel/host" "$scratch/$1"
  cp "$root/examples/host/main.c" "$scratch/$1/app/"
  cp -R "$root/examples/host/palettes" "$scratch/$1/app/"
}

# _bazel_run NAME LOG [BATCH] -- BUILD-OPTION-OR-TARGET...: bazel build in the checkout NAME,
# with its own output base, and the execution log of the spawns it ran or took from a cache in
# LOG (what it printed is in LOG.out); its status. BATCH is --batch, or nothing for the
# checkout's server.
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
     --override_repository=vorn="$root" \
     --override_repository=rules_cc="$here/bazel/offline/rules_cc" \
     --override_repository=rules_java="$here/bazel/offline/rules_java" \
     --execution_log_json_file="$log" "$@") >"$log.out" 2>&1
}

# _bazel_build: _bazel_run, which must succeed.
_bazel_build() {
  _bazel_run "$@" || { cat "$2.out"; fail "bazel build in $1"; }
}

# The spawns of an execution log; those that came from a cache; those of one mnemonic.
_bazel_spawns() { grep -c '^  "commandArgs"' "$1" || true; }
_bazel_cache_hits() { grep -c '^  "remoteCacheHit": true' "$1" || true; }
_bazel_spawns_of() { grep -c "^  \"mnemonic\": \"$2\"" "$1" || true; }

# The stamp a program prints, as seconds since the epoch (vorn stamps UTC).
_bazel_stamp_seconds() {  # output
  local day time
  day=$(sed -n 's/^build date: //p' "$1")
  time=$(sed -n 's/^build time: //p' "$1")
  TZ=UTC date -d "$day $time" +%s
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

case_bazel_host() {
  needs bazel
  [ -n "$(_bazel_nginx)" ] || { echo "host check skipped: nginx is not installed"; exit 77; }
  # In a subshell of its own, whose end stops nginx and the server whatever happened.
  (
    trap _bazel_stop EXIT
    _bazel_host_checks
  )
}

_bazel_host_checks() {
  local version bin=bazel-bin out=$scratch/out before after stamped spawns hits program
  version=$("$prefix/bin/vorn" --version)
  version=${version#vorn }
  _bazel_start_cache "$scratch/nginx"
  local caches=(--disk_cache="$scratch/disk-cache" --remote_cache="$bazel_cache_url")
  diff <(readme_block '<!-- ci: bazel BUILD block -->') "$here/bazel/host/app/BUILD.bazel" ||
    fail "docs/bazel.md's Bazel BUILD block and tests/package/bazel/host/app/BUILD.bazel differ"
  _bazel_checkout a
  cd "$scratch/a"

  say "builds and runs: the program, the stamp that never follows --stamp, one that always does"
  before=$(date +%s)
  _bazel_build a "$scratch/first.json" -- "${caches[@]}" //app:palette_demo //stamps:never \
    //stamps:always @vorn//buildstamp @vorn//palconv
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
  stamped=$(_bazel_stamp_seconds "$out")
  if [ "$stamped" -lt "$before" ] || [ "$stamped" -gt "$after" ]; then
    cat "$out"
    fail "stamp = 1 did not stamp the build's time ($before to $after)"
  fi
  # The BUILD files' other programs, with CMake's version, doing their jobs.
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

  say "a second build is a no-op"
  touch "$scratch/before-second"
  _bazel_build a "$scratch/second.json" -- "${caches[@]}" //app:palette_demo //stamps:never \
    //stamps:always
  spawns=$(_bazel_spawns "$scratch/second.json")
  [ "$spawns" = 0 ] || { cat "$scratch/second.json"; echo; fail "the second build ran $spawns actions"; }
  [ -z "$(find -L "$bin/" -newer "$scratch/before-second" -type f)" ] ||
    fail "the second build wrote $(find -L "$bin/" -newer "$scratch/before-second" -type f)"

  say "an edit of one palette converts that palette again"
  printf '0 0 0\r\n1 2 3\r\n' >app/palettes/sky.pal
  touch "$scratch/before-edit"
  _bazel_build a "$scratch/edit.json" -- "${caches[@]}" //app:palette_demo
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
  if _bazel_run a "$scratch/warned.json" -- "${caches[@]}" //app:palette_demo; then
    cat "$scratch/warned.json.out"
    fail "the build with an LF palette succeeded"
  fi
  expect_match "$scratch/warned.json.out" '^app/palettes/fire\.pal:1: error: an LF that follows no CR'
  [ ! -e "$bin/app/fire/o.c" ] || fail "the failed conversion left fire/o.c"
  cp "$root/examples/host/palettes/fire.pal" app/palettes/fire.pal

  # Another checkout, at another path, with an output base of its own: every action from the
  # cache the first filled, and the same program.
  local name kind
  for name in b c; do
    if [ "$name" = b ]; then
      kind="the disk cache"
      caches=(--disk_cache="$scratch/disk-cache")
    else
      kind="the remote HTTP cache at $bazel_cache_url"
      caches=(--remote_cache="$bazel_cache_url")
    fi
    say "a checkout at another path builds with every action from $kind"
    _bazel_checkout "$name"
    cp app/palettes/sky.pal "$scratch/$name/app/palettes/sky.pal"
    _bazel_build "$name" "$scratch/$name.json" --batch -- "${caches[@]}" //app:palette_demo
    spawns=$(_bazel_spawns "$scratch/$name.json")
    hits=$(_bazel_cache_hits "$scratch/$name.json")
    echo "checkout $name: $hits of its $spawns actions came from $kind"
    if [ "$spawns" = 0 ] || [ "$hits" != "$spawns" ]; then
      fail "checkout $name: $hits of its $spawns actions came from $kind"
    fi
    cmp "$bin/app/palette_demo" "$scratch/$name/$bin/app/palette_demo"
  done
  [ -n "$(find "$scratch/nginx/cache/cas" -type f)" ] || fail "nginx holds no cache entry"

  say "--stamp stamps the build's time; stamp = 0 stamps SOURCE_DATE_EPOCH given with --action_env"
  before=$(date +%s)
  _bazel_build a "$scratch/stamp.json" -- --stamp --action_env=SOURCE_DATE_EPOCH=951868799 \
    //app:palette_demo //stamps:never
  after=$(date +%s)
  echo "the stamped build ran $(_bazel_spawns "$scratch/stamp.json") actions"
  "$bin/app/palette_demo" >"$out"
  stamped=$(_bazel_stamp_seconds "$out")
  if [ "$stamped" -lt "$before" ] || [ "$stamped" -gt "$after" ]; then
    cat "$out"
    fail "--stamp did not stamp the build's time ($before to $after)"
  fi
  "$bin/stamps/never" >"$out"
  expect_line "$out" "build date: 29 February 2000"
  expect_line "$out" "build time: 23:59:59"
  cd "$scratch"
}
