#!/bin/sh
# Runs a Windows program under Wine, quietly, in the Wine prefix given by WINEPREFIX (by default a
# scratch prefix of this user's under the temporary directory).
: "${WINEPREFIX:=${TMPDIR:-/tmp}/vorn-wine-$(id -u)}"
export WINEPREFIX
export WINEDEBUG=-all
wine_loader=${WINE_LOADER:-/usr/lib/wine/wine64}
exec "$wine_loader" "$@"
