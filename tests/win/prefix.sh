#!/usr/bin/env bash
# Makes the Wine prefix that the run's Windows game tests share (once per test run: it takes
# several seconds), and checks that the Windows game is there to be tested.
#   prefix.sh GAME_DIR PREFIX
set -eu
game_dir=$1
prefix=$2
if [ ! -f "$game_dir/vodrelsh.exe" ]; then
  echo "FAIL: no Windows game in $game_dir: scripts/test.sh builds it with scripts/build-windows.sh"
  exit 1
fi
command -v wine >/dev/null || { echo "FAIL: wine is missing (scripts/install-deps.sh)"; exit 1; }
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || { echo "FAIL: wineboot could not make the prefix $prefix"; exit 1; }
wineserver -w
[ -f "$prefix/system.reg" ] || { echo "FAIL: no prefix was made in $prefix"; exit 1; }
echo "PASS: prefix $prefix"
