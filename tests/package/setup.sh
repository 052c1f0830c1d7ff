#!/usr/bin/env bash
# What the host checks share, made once before them: the build's install, and the .deb and
# .tar.gz packaged from it and unpacked (when the tools that make a .deb are installed).
#   tests/package/setup.sh SHARED BUILD
set -euo pipefail
shared=$1
build=$2
rm -rf "$shared"
mkdir -p "$shared"
cmake --install "$build" --prefix "$shared/prefix" >/dev/null
echo "installed into $shared/prefix"
# CPack's .deb reads the programs' library needs with dpkg-shlibdeps, which runs file.
missing=""
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -z "$missing" ]; then
  (cd "$shared" && cpack -G "DEB;TGZ" --config "$build/CPackConfig.cmake" -B "$shared/packages" >/dev/null)
  mkdir -p "$shared/tgz unpacked"
  tar -C "$shared/tgz unpacked" -xzf "$shared"/packages/*.tar.gz
  dpkg -x "$shared"/packages/*.deb "$shared/deb unpacked"
  echo "packaged and unpacked into $shared"
else
  echo "no packages: not installed:$missing"
fi
