#!/usr/bin/env bash
# One host check, as ctest runs it: the case CASE, a function case_CASE of cases.sh or of the
# cases.sh beside its host, run in a scratch directory of its own against its own copy of what
# setup.sh made in SHARED. A case whose tools are missing is skipped (exit 77) with the reason.
#   tests/package/check.sh SHARED CASE
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here=$root/tests/package
shared=$(cd "$1" && pwd)
case_name=$2
scratch=$(mktemp -d)
# A case that fails keeps its scratch tree, to look into, and says where it is.
trap 'status=$?; if [ "$status" = 0 ] || [ "$status" = 77 ]; then rm -rf "$scratch"; else
        echo "check.sh: $case_name failed; its scratch tree is kept in $scratch" >&2; fi' EXIT

# shellcheck source=lib.sh
source "$here/lib.sh"
for cases in "$here/cases.sh" "$here"/*/cases.sh; do
  # shellcheck disable=SC1090
  source "$cases"
done
declare -F "case_$case_name" >/dev/null || { echo "check.sh: no case \"$case_name\"" >&2; exit 2; }

# The cases that take the tools' sources build them again and again: a compiler cache that every
# case of the run shares makes each build after the first one of lookups, where ccache is here.
# ccache reads "$NAME" in CCACHE_DIR as a variable of the environment, so a cache under a path
# that holds a "$" is reached through a link from the scratch directory; with none such at hand,
# the case builds without the cache.
if command -v ccache >/dev/null; then
  ccache_dir=$shared/ccache
  case $ccache_dir in
    *'$'*)
      mkdir -p "$ccache_dir"
      ln -s "$ccache_dir" "$scratch/ccache-link"
      ccache_dir=$scratch/ccache-link
      ;;
  esac
  case $ccache_dir in
    *'$'*) ;;
    *) export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR=$ccache_dir ;;
  esac
fi

# The case's own copy of the install, which it may change: vorn.pc names the copy.
prefix=$scratch/prefix
cp -R "$shared/prefix" "$prefix"
sed -i "s|^prefix=.*|prefix=$prefix|" "$prefix/share/pkgconfig/vorn.pc"
case $case_name in
  tools_only | unpacked_*) ;;
  make_* | meson_* | autotools_* | pkg_config) export PKG_CONFIG_PATH=$prefix/share/pkgconfig ;;
  *)
    # A header that a CMake host target must never read: the install prefix's include directory
    # holds the build machine's headers when the package is installed in the system prefix, and a
    # cross build that searched it would read them.
    printf '#error "the install prefix include directory is on the compile line"\n' \
      >"$prefix/include/stdio.h"
    ;;
esac

"case_$case_name"
echo "host check $case_name passed"
