# Palettes in the editors' formats through FORMAT and LEVELS: the options each call passes to vorn.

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
}
