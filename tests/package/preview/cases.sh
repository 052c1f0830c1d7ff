# vorn preview as a host sees it: vorn_add_palette_preview() in a CMake host, and the pictures
# as a real browser draws them.

# The times vorn drew the picture of palettes/NAME.pal since the log of its runs was emptied.
draws() {  # name
  grep -c -e "^preview .* -- palettes/$1\.pal " "$scratch/vorn-runs.txt" || true
}

# preview_host GENERATOR: the preview host, with a vorn that logs its runs, built at -j4: each
# picture drawn once, by a docs rule in the picture's directory and one in another; renewed once
# by an edit, and by a new vorn.
preview_host() {
  local generator=$1 source build picture name
  needs_generator "$generator"
  say "vorn_add_palette_preview, $generator: both call forms, OUT_VAR, OUT_TARGET, renewal"
  build=$scratch/preview-$(printf '%s' "$generator" | tr ' ' '_')
  source=$build-source
  cp -R "$here/preview" "$source"
  : >"$scratch/vorn-runs.txt"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" -G "$generator" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" -DVORN_EXECUTABLE="$scratch/logging-vorn"
  # OUT_TARGET names the target that draws the picture, and that alone; the host's target draws
  # its pictures.
  printf '%s\n' app_preview_sky app_preview_fire | cmp - "$build/drawing-targets.txt" ||
    { cat "$build/drawing-targets.txt"; fail "OUT_TARGET"; }
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake --build "$build" --target app_preview_fire
  [ -f "$build/vorn-generated/app/palettes/fire/preview.svg" ] || fail "app_preview_fire drew no picture"
  [ ! -e "$build/vorn-generated/app/palettes/sky/preview.svg" ] && [ ! -e "$build/app" ] ||
    fail "app_preview_fire made more than its picture"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake --build "$build" --target app
  [ -f "$build/vorn-generated/app/palettes/sky/preview.svg" ] || fail "app drew no picture of sky"
  CMAKE_BUILD_PARALLEL_LEVEL=4 build "$build"
  for name in sky fire; do
    [ "$(draws $name)" = 1 ] || { cat "$scratch/vorn-runs.txt"; fail "$name drawn $(draws $name) times"; }
  done
  picture=$build/vorn-generated/app/palettes/sky/preview.svg
  [ -f "$picture" ] || fail "no $picture"
  # The picture is vorn preview's of the palette, which it names by its last part.
  (cd "$source" && "$prefix/bin/vorn" preview palettes/sky.pal "$scratch/sky.svg")
  cmp "$picture" "$scratch/sky.svg" || fail "the build's picture is not vorn preview's"
  expect_match "$picture" '<title>sky\.pal</title>'
  cmp "$build/docs/sky.svg" "$picture" || fail "OUT_VAR of the call by place"
  cmp "$build/manual/fire.svg" "$build/vorn-generated/app/palettes/fire/preview.svg" ||
    fail "OUT_VAR of the keyword call, in a subdirectory"
  expect_match "$build/manual/fire.svg" '1 of 2 swatches clamped'
  "$build/app" >"$build.out"
  expect_line "$build.out" "sky 63 0 0"
  build "$build"
  expect_nothing_done "$build"
  expect_no_match "$build.log" 'Drawing'
  : >"$scratch/vorn-runs.txt"
  printf '1 2 3\r\n' >"$source/palettes/sky.pal"
  CMAKE_BUILD_PARALLEL_LEVEL=4 build "$build"
  expect_match "$build.log" 'Drawing palette sky for app'
  expect_no_match "$build.log" 'Drawing palette fire'
  [ "$(draws sky)" = 1 ] || { cat "$scratch/vorn-runs.txt"; fail "sky drawn $(draws sky) times after its edit"; }
  expect_match "$build/docs/sky.svg" '<title>0: 1, 2, 3 = #04080c</title>'
  # A new vorn draws every picture again, once.
  : >"$scratch/vorn-runs.txt"
  touch "$scratch/logging-vorn"
  CMAKE_BUILD_PARALLEL_LEVEL=4 build "$build"
  for name in sky fire; do
    [ "$(draws $name)" = 1 ] || { cat "$scratch/vorn-runs.txt"; fail "$name drawn $(draws $name) times by a new vorn"; }
  done
  # A palette warned of fails the build, named with its line, and leaves no picture.
  printf '1 2 3\n' >"$source/palettes/fire.pal"
  build_fails "$build" "palettes/fire.pal:1: error: an LF that follows no CR"
  [ ! -e "$build/vorn-generated/app/palettes/fire/preview.svg" ] ||
    fail "a palette warned of left its picture"
}

case_preview_cmake() {
  local source=$scratch/preview-source
  printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$scratch/vorn-runs.txt" \
    "$prefix/bin/vorn" >"$scratch/logging-vorn"
  chmod +x "$scratch/logging-vorn"
  preview_host Ninja
  preview_host "Unix Makefiles"

  say "vorn_add_palette_preview: misuse stops the configure with the function's message"
  cp -R "$here/preview" "$source"
  # call|the start of its message
  local misuses=(
    'vorn_add_palette_preview(app sky)|takes a target, a name and a palette file; call'
    'vorn_add_palette_preview(TARGET app NAME sky)|PALETTE is missing; call'
    'vorn_add_palette_preview(app sky palettes/sky.pal EXTRA)|unexpected argument "EXTRA"'
    'vorn_add_palette_preview(app .sky palettes/sky.pal)|".sky" is not a palette name'
    'vorn_add_palette_preview(app cloud palettes/none.pal)|palette file "'"$source"'/palettes/none.pal" not found'
    'vorn_add_palette_preview(nothing sky palettes/sky.pal)|no target named "nothing"'
    'vorn_add_palette_preview(app fire palettes/fire.pal)|target "app" already has a preview of a palette named "fire"'
    'vorn_add_palette_preview(app cloud palettes/sky.pal OUT_TARGET)|OUT_TARGET takes a value; call'
    'vorn_add_palette_preview(app cloud palettes/sky.pal FORMAT gimp)|FORMAT is "gimp", which vorn does not read'
    'vorn_add_palette_preview(TARGET app NAME cloud PALETTE palettes/sky.pal LEVELS 8)|LEVELS is "8"; vorn writes 6-bit levels'
    'add_custom_target(app_preview_cloud)
vorn_add_palette_preview(app cloud palettes/sky.pal)|the picture'"'"'s target "app_preview_cloud" is a target of the host'"'"'s already'
  )
  local misuse call message
  for misuse in "${misuses[@]}"; do
    call=${misuse%%|*}
    message=${misuse#*|}
    cp "$here/preview/CMakeLists.txt" "$source/CMakeLists.txt"
    printf '%s\n' "$call" >>"$source/CMakeLists.txt"
    if cmake -S "$source" -B "$scratch/misuse" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
         >"$scratch/misuse.log" 2>&1; then
      cat "$scratch/misuse.log"
      fail "$call configured"
    fi
    expect_text "$scratch/misuse.log" "vorn_add_palette_preview: $message" "$call"
  done
}

# Runs the headless browser with its profile in $scratch/browser-profile-PROFILE, quiet and
# offline, and the arguments given.
browser() {  # profile argument...
  local profile=$1 sandbox=()
  shift
  # The browser refuses to run as root with its sandbox on.
  [ "$(id -u)" != 0 ] || sandbox=(--no-sandbox)
  chromium-headless-shell --headless "${sandbox[@]}" --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$scratch/browser-profile-$profile" "$@"
}

# Renders SVG with the browser at the picture's own size, into PNG.
render_browser() {  # svg png
  local size
  size=$(python3 "$here/preview/picture_check.py" size "$1")
  browser "$(basename "$2")" --hide-scrollbars --force-device-scale-factor=1 \
    --window-size="$size" --screenshot="$2" "file://$1" >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "the browser on $1"; }
  [ -s "$2" ] || { cat "$2.log"; fail "the browser wrote no $2"; }
}

# Renders SVG with rsvg-convert, and with ImageMagick's own renderer (MSVG), into PNG.
render_rsvg() {  # svg png
  rsvg-convert --background-color=white -o "$2" "$1" >"$2.log" 2>&1 ||
    { cat "$2.log"; fail "rsvg-convert on $1"; }
}
render_magick() {  # svg png
  convert "msvg:$1" "PNG24:$2" >"$2.log" 2>&1 || { cat "$2.log"; fail "ImageMagick on $1"; }
}

# The pictures the renderers are shown, made in $pictures: a 6-bit ramp with text on dark and
# light swatches, a full 8-bit palette, a clamped one, one of small swatches, a grid of colours
# for the labels' contrast, white swatches (one clamped), a palette with a byte order mark and an
# LF line, one of a long name with more than 256 entries and clamped ones, and the shipped sample.
make_pictures() {
  awk 'BEGIN { for (i = 0; i < 64; i++) printf "%d %d %d\r\n", i, 63 - i, (i * 5) % 64 }' \
    >"$pictures/ramp.pal"
  awk 'BEGIN { for (i = 0; i < 256; i++) printf "%d %d %d\r\n", i, (i * 7) % 256, 255 - i }' \
    >"$pictures/full.pal"
  printf '0 0 0\r\n-20 128 400\r\n255 255 255\r\n70000 5 -1\r\n16 32 48\r\n' >"$pictures/clamped.pal"
  awk 'BEGIN { for (i = 0; i < 300; i++) printf "%d %d %d\r\n", (i * 3) % 256, i % 256, (i * 11) % 256 }' \
    >"$pictures/small.pal"
  awk 'BEGIN { for (r = 0; r < 256; r += 51) for (g = 0; g < 256; g += 51) for (b = 0; b < 256; b += 85)
                 printf "%d %d %d\r\n", r, g, b }' >"$pictures/grid.pal"
  printf '255 255 255\r\n300 300 300\r\n250 250 250\r\n0 0 0\r\n' >"$pictures/white.pal"
  printf '\357\273\2771 2 3\r\n4 5 6\n7 8 9\r\n' >"$pictures/warned.pal"
  awk 'BEGIN { for (i = 0; i < 300; i++) printf "%d %d %d\r\n", i - 20, i % 256, 255 }' \
    >"$pictures/long-name-of-a-palette-with-more-than-two-hundred-and-fifty-six-entries-some-clamped.pal"
  cp "$root/sample/o.pal" "$pictures/sample.pal"
  local name
  for name in "$pictures"/*.pal; do
    "$prefix/bin/vorn" preview "$name" "${name%.pal}.svg" 2>"${name%.pal}.warnings"
  done
  expect_match "$pictures/warned.warnings" 'warning: the file starts with a UTF-8 byte order mark'
  # The warned palette's picture says both warnings under its heading, which the checks see drawn.
  expect_match "$pictures/warned.svg" '<text x="8" y="40">warning: the file starts with a UTF-8 byte order mark'
  expect_match "$pictures/warned.svg" '<text x="8" y="58">warning: line 2: an LF that follows no CR'
}

# Checks what `renderer` drew of each named picture against the SVG and, but for the sample and
# the warned palette (a hexadecimal value, a byte order mark and an LF, which the check's own
# reading does not take), the palette.
check_pictures() {  # renderer name...
  local renderer=$1 name
  shift
  for name in "$@"; do
    local oracle=("$pictures/$name.pal")
    [ "$name" != sample ] && [ "$name" != warned ] || oracle=()
    "render_$renderer" "$pictures/$name.svg" "$pictures/$name.$renderer.png"
    python3 "$here/preview/picture_check.py" check "$pictures/$name.svg" \
      "$pictures/$name.$renderer.png" "${oracle[@]}" >"$pictures/$name.$renderer.check" 2>&1 ||
      { cat "$pictures/$name.$renderer.check"; fail "$name as $renderer draws it"; }
    cat "$pictures/$name.$renderer.check"
  done
}

case_preview_browser() {
  needs chromium-headless-shell python3
  say "vorn preview's pictures as a browser draws them, and each text element's extent"
  local pictures=$scratch/pictures name
  mkdir -p "$pictures"
  make_pictures
  check_pictures browser ramp full clamped small grid white warned sample
  expect_match "$pictures/clamped.browser.check" '5 swatches drawn in their fills, 2 marked as clamped'
  expect_match "$pictures/small.browser.check" '300 swatches drawn in their fills, 0 marked'
  printf -- '-32768 -32768 -32768\r\n32767 32767 32767\r\n' >"$pictures/widest.pal"
  "$prefix/bin/vorn" preview "$pictures/widest.pal" "$pictures/widest.svg"
  for name in clamped warned widest long-name-of-a-palette-with-more-than-two-hundred-and-fifty-six-entries-some-clamped; do
    python3 "$here/preview/picture_check.py" page "$pictures/$name.svg" "$pictures/$name.html"
    browser dom --dump-dom "file://$pictures/$name.html" >"$pictures/$name.dom" \
      2>"$pictures/$name.dom.log" ||
      { cat "$pictures/$name.dom.log"; fail "the browser on $name.html"; }
    python3 "$here/preview/picture_check.py" extents "$pictures/$name.svg" "$pictures/$name.dom" ||
      fail "a text element of $name outside the picture or its swatch"
  done
}

case_preview_renderers() {
  needs rsvg-convert convert python3
  say "vorn preview's pictures as rsvg-convert and ImageMagick's own renderer draw them"
  local pictures=$scratch/pictures renderer
  mkdir -p "$pictures"
  make_pictures
  for renderer in rsvg magick; do
    check_pictures "$renderer" clamped grid white warned sample
    expect_match "$pictures/white.$renderer.check" '4 swatches drawn in their fills, 1 marked as clamped'
  done
}
