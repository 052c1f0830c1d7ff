# A vorn.pc that lacks the variable a host reads (vorn, the command): each example host stops,
# saying so, before any rule runs an empty command. (VORN_PROG_VORN's is a row of
# case_autotools_macro.) Helpers are named pg_.

# pg_pc_without VARIABLE: a copy of the install's vorn.pc without VARIABLE, whose directory goes on
# PKG_CONFIG_PATH alone.
pg_pc_without() {
  mkdir -p "$scratch/pc-without-$1"
  sed "/^$1=/d" "$prefix/share/pkgconfig/vorn.pc" >"$scratch/pc-without-$1/vorn.pc"
  ! grep -q "^$1=" "$scratch/pc-without-$1/vorn.pc" || fail "vorn.pc still has $1"
  export PKG_CONFIG_PATH=$scratch/pc-without-$1
}

# The example's Makefile and the README's Make block, in a host of its own shape.
case_make_host_pc_gap() {
  needs make cc pkg-config
  local host
  cp -R "$root/examples/make-host" "$scratch/make-host"
  cp -R "$root/tests/package/autotools/shaped" "$scratch/make-readme"
  put_readme_block "$scratch/make-readme/host.mk" '<!-- ci: make block -->' "$scratch/make-readme/Makefile"
  pg_pc_without vorn
  for host in "$scratch/make-host" "$scratch/make-readme"; do
    fails "$host.log" make -C "$host"
    expect_match "$host.log" '^Makefile:[0-9]+: \*\*\* vorn\.pc names no vorn command: set PKG_CONFIG_PATH'
    [ ! -e "$host/gen" ] || fail "make with a vorn.pc that names no vorn made $(cd "$host" && find gen)"
  done
}

case_meson_host_pc_gap() {
  needs meson ninja cc pkg-config
  local source=$scratch/meson-host-source build=$scratch/meson-host
  cp -R "$root/examples/meson-host" "$source"
  pg_pc_without vorn
  fails "$build.log" meson setup --fatal-meson-warnings "$build" "$source"
  expect_match "$build.log" 'ERROR: Problem encountered: vorn\.pc names no vorn command: put the directory of the vorn\.pc'
}
