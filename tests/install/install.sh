#!/usr/bin/env bash
# The system-wide install, as a package would lay it out: `cmake --install` into a staging
# folder (DESTDIR), every file in its place, the menu entry, the metainfo and the manual page
# valid, and the installed game, started through its launcher by root and by an ordinary
# player, keeping its settings in the player's data folder and never in the game folder. Then
# the Debian package: its file list, its declared dependencies, its changelog, and lintian's
# verdict (when lintian is installed), which must hold no error.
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
         lib/kelporan/libkelporan-htmlview.so lib/kelporan/installed-system-wide \
         share/applications/org.kelporan.Kelporan.desktop \
         share/metainfo/org.kelporan.Kelporan.metainfo.xml \
         share/doc/kelporan/copyright share/doc/kelporan/changelog.gz share/man/man6/kelporan.6.gz; do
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

# The manual page, as lintian reads it: no complaint from man or groff.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
  "$stage/usr/share/man/man6/kelporan.6.gz" 2>&1 > /dev/null) || fail "man cannot show the manual page"
[ -z "$man_warnings" ] || { echo "$man_warnings"; fail "the manual page has mistakes"; }

# The installed game, started through its launcher with the data folder $1, by the rest of
# the command (an empty rest: the user running the test).
start_game() {
  local data=$1; shift
  mkdir -m 777 "$data"
  env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_DATA_HOME="$data" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" "$stage/usr/games/kelporan" \
    > "$work/game.log" 2>&1 &
  local pid=$!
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
}

# Run by whoever runs the test with the game folder writable to them, as root can always
# write it: the install's marker keeps the settings in the data folder all the same.
start_game "$work/data-own"
# Run by a player who cannot write to the game folder (a root run drops to nobody; anyone
# else finds the folder read-only).
chmod -R a-w "$game"
as_player=()
[ "$(id -u)" -eq 0 ] && as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
start_game "$work/data" "${as_player[@]}"

# The Debian package.
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb" > "$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/deb/kelporan_*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' > "$work/files.txt"
for f in /usr/lib/kelporan/vodrelsh /usr/lib/kelporan/vodrelsh.gsl /usr/lib/kelporan/help/help.html \
         /usr/lib/kelporan/libkelporan-htmlview.so /usr/games/kelporan /usr/share/applications/org.kelporan.Kelporan.desktop \
         /usr/share/metainfo/org.kelporan.Kelporan.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/org.kelporan.Kelporan.png; do
  grep -qx "$f" "$work/files.txt" || { cat "$work/files.txt"; fail "the package lacks $f"; }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libsdl2 libsdl2-image libfluidsynth liblitehtml fonts-liberation timgm6mb-soundfont xdg-utils; do
  grep -q "$d" <<< "$depends" || fail "the package does not depend on $d: $depends"
done
# The changelog's newest entry is this version of the package.
version=$(dpkg-deb -f "$deb" Version)
newest=$(zcat "$stage/usr/share/doc/kelporan/changelog.gz" | head -1)
[[ "$newest" == "kelporan ($version) "* ]] || fail "the changelog's newest entry is not version $version: $newest"

if command -v lintian > /dev/null; then
  # Every tag is listed; only errors fail the test (the warnings left are explained in
  # packaging/README.md).
  lintian --tag-display-limit 0 --fail-on error "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian finds errors in the package"; }
  sed 's/^/install: lintian: /' "$work/lintian.log"
else
  echo "install: lintian is not installed; the package was not checked by it"
fi
echo "install: all good ($(wc -l < "$work/files.txt") entries in $(basename "$deb"))"
