#!/usr/bin/env bash
# What the host checks share, made once before them: the build's install, and the .deb and
# .tar.gz packaged from it and unpacked (when dpkg-deb is installed).
#   tests/package/setup.sh SHARED BUILD
set -euo pipefail
shared=$1
build=$2
rm -rf "$shared"
mkdir -p "$shared"
cmake --install "$build" --prefix "$shared/prefix" >/dev/null
echo "installed into $shared/prefix"
if command -v dpkg-deb >/dev/null && command -v cpack >/dev/null; then
  (cd "$shared" && cpack -G "DEB;TGZ" --config "$build/CPackConfig.cmake" -B "$shared/packages" >/dev/null)
  mkdir -p "$shared/tgz unpacked"
  tar -C "$shared/tgz unpacked" -xzf "$shared"/packages/*.tar.gz
  dpkg -x "$shared"/packages/*.deb "$shared/deb unpacked"
  echo "packaged and unpacked into $shared"
else
  echo "no packages: dpkg-deb is not installed"
fi
