# Palettes in the editors' formats through FORMAT and LEVELS: the options each call passes to vorn,
# and what it makes of them.

case_palette_formats() {
  local source=$scratch/formats-source build=$scratch/formats rule passed line
  say "FORMAT and LEVELS: what each call passes to vorn, and nothing without them"
  cp -R "$here/formats" "$source"
  # An Adobe colour table: 256 byte triples, the first 252 128 4.
  { printf '\374\200\004'; head -c 765 /dev/zero; } >"$source/art/vga.act"
  succeeds "$build.log" env -u SOURCE_DATE_EPOCH cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix"
  ninja -C "$build" -t commands >"$build.commands"
  # the file a rule makes|what its command line passes to vorn
  while IFS='|' read -r rule passed; do
    line=$(grep -F -e "/vorn-generated/app/palettes/$rule" "$build.commands" | grep -F -e '/bin/vorn ') ||
      { cat "$build.commands"; fail "no rule makes $rule"; }
    case $line in
      *" $passed "*) echo "$rule: $passed" ;;
      *) fail "$rule: \"$line\" does not pass \"$passed\"" ;;
    esac
  done <<'TABLE'
sky/o.c|palette --fatal-warnings -- art/sky.gpl
dos/o.c|palette --fatal-warnings --from=jasc -- art/dos.pal
vga/o.c|palette --fatal-warnings --levels=6 -- art/vga.act
dos/preview.svg|preview --fatal-warnings --from=jasc --levels=6 -- art/dos.pal
TABLE

  say "FORMAT and LEVELS: the lists and the picture as vorn reads the formats, and an edit"
  build "$build"
  "$build/app" >"$build.out"
  expect_line "$build.out" "sky 64 128 255"
  expect_line "$build.out" "dos 255 128 0"
  # 252 128 4 as 6-bit levels, round(v * 63 / 255).
  expect_line "$build.out" "vga 62 32 1"
  expect_match "$build/vorn-generated/app/palettes/dos/preview.svg" '<title>0: 63, 32, 0 = #ff8200</title>'
  build "$build"
  expect_nothing_done "$build"
  printf 'JASC-PAL\r\n0100\r\n1\r\n10 20 30\r\n' >"$source/art/dos.pal"
  build "$build"
  expect_match "$build.log" 'Converting palette dos for app'
  expect_match "$build.log" 'Drawing palette dos for app'
  expect_no_match "$build.log" 'Converting palette (sky|vga)'
  "$build/app" >"$build.out"
  expect_line "$build.out" "dos 10 20 30"
}
