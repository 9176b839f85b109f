#!/usr/bin/env bash
# The system-wide install, as a package would lay it out: `cmake --install` into a staging
# folder (DESTDIR), every file in its place, the menu entry and the metainfo valid, and the
# installed game, started by an ordinary player through its launcher, keeping its settings
# in the player's data folder instead of the read-only game folder. Then the Debian package:
# its file list and its declared dependencies.
#   install.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
stage=$work/stage
fail() { echo "install: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$build" --prefix /usr > "$work/install.log"

game=$stage/usr/lib/kelporan
for f in lib/kelporan/vodrelsh lib/kelporan/vodrelsh.gsl lib/kelporan/help/help.html \
         share/applications/org.kelporan.Kelporan.desktop \
         share/metainfo/org.kelporan.Kelporan.metainfo.xml; do
  [ -f "$stage/usr/$f" ] || fail "missing /usr/$f"
done
for size in 16 32 48 64 128 256; do
  icon=$stage/usr/share/icons/hicolor/${size}x${size}/apps/org.kelporan.Kelporan.png
  [ -f "$icon" ] || fail "missing the ${size} pixel icon"
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size} pixel icon has the wrong size"
done
[ "$(readlink "$stage/usr/games/kelporan")" = "../lib/kelporan/vodrelsh" ] || fail "the launcher is not a link to the game"
[ -x "$stage/usr/games/kelporan" ] || fail "the launcher does not reach the game"
[ ! -e "$game/hsetupsh" ] || fail "the setup program is installed"
desktop-file-validate "$stage/usr/share/applications/org.kelporan.Kelporan.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.kelporan.Kelporan.metainfo.xml" > "$work/validate.log" ||
  { cat "$work/validate.log"; fail "the metainfo does not validate"; }

# The installed game, started as a player who cannot write to the game folder (a root run
# drops to nobody; anyone else finds the folder read-only).
chmod -R a-w "$game"
data=$work/data
mkdir -m 777 "$data"
as_player=()
[ "$(id -u)" -eq 0 ] && as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_DATA_HOME="$data" \
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${as_player[@]}" "$stage/usr/games/kelporan" \
  > "$work/game.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  [ -f "$data/kelporan/vodrel.dat" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -f "$data/kelporan/vodrel.dat" ] || { cat "$work/game.log"; fail "the settings file did not appear in the data folder"; }
[ "$(stat -c %s "$data/kelporan/vodrel.dat")" -eq 542 ] || fail "the settings file is not 542 bytes"
[ ! -e "$game/vodrel.dat" ] || fail "the settings file was written into the game folder"

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/deb/kelporan_*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files.txt"
for f in /usr/lib/kelporan/vodrelsh /usr/lib/kelporan/vodrelsh.gsl /usr/lib/kelporan/help/help.html \
         /usr/games/kelporan /usr/share/applications/org.kelporan.Kelporan.desktop \
         /usr/share/metainfo/org.kelporan.Kelporan.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/org.kelporan.Kelporan.png; do
  grep -qx "$f" "$work/files.txt" || { cat "$work/files.txt"; fail "the package lacks $f"; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2 libfluidsynth liblitehtml fonts-liberation timgm6mb-soundfont xdg-utils; do
  grep -q "$d" <<< "$depends" || fail "the package does not depend on $d: $depends"
done
echo "install: all good ($(wc -l < "$work/files.txt") entries in $(basename "$deb"))"
