#!/usr/bin/env bash
# Builds the game for the browser:
#   scripts/build-web.sh [BUILD_DIR]        (default build-web)
# leaves the ready folder BUILD_DIR/kelporan-web/ (index.html, vodrelsh.js, vodrelsh.wasm,
# vodrelsh.worker.js, the data package with the pack, the help page and the fonts the game
# uses, the music, serve.py) and its zip, BUILD_DIR/kelporan-VERSION-web.zip. Serve the
# folder with `python3 BUILD_DIR/kelporan-web/serve.py [PORT]`.
#
# The libraries come from scripts/build-web-libs.sh (built once, then taken from its cache).
# The pack, the help page and the music are made by the Linux build (KELPORAN_LINUX_BUILD,
# default build; configured here when it is not yet): its midirender renders each piece
# through the desktop's synthesizer, and lame makes the MP3 every current browser plays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${1:-build-web}
linux_build=${KELPORAN_LINUX_BUILD:-build}

fail() { echo "build-web: $*" >&2; exit 1; }
# shellcheck source=scripts/cross-build.sh
. scripts/cross-build.sh
for tool in emcmake emcc cmake ninja lame zip python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/install-deps.sh)"
done

prefix=$(scripts/build-web-libs.sh | tail -n 1)
[ -f "$prefix/lib/libSDL2.a" ] || fail "the browser's libraries were not built"
# The key's folder, for scripts/web-env.sh.
# shellcheck disable=SC2034
web_top=$(dirname "$prefix")
# shellcheck source=scripts/web-env.sh
. scripts/web-env.sh

cross_use_ccache

# The content and midirender, from the Linux build.
cross_linux_build "$linux_build"
cross_linux_targets "$linux_build" kp_content midirender

# The game, built by emscripten.
cross_configured_for "$build_dir" "KELPORAN_WEB_PREFIX:PATH=$prefix"
emcmake cmake -S . -B "$build_dir" -G Ninja -DKELPORAN_WEB_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$build_dir" --target vodrelsh

web=$build_dir/kelporan-web
program=$build_dir/kelporan
[ -f "$program/vodrelsh.js" ] || fail "no $program/vodrelsh.js"
rm -rf "$web"
mkdir -p "$web/music"
cp "$program"/vodrelsh.js "$program"/vodrelsh.wasm "$program"/vodrelsh.worker.js "$web/"
cp platform/web/index.html platform/web/keep.js platform/web/serve.py "$web/"
# The page's icon is the game's window icon.
cp "$build_dir/content/icon/kelporan-64.png" "$web/icon.png"

# The data the program reads, as its folder /kelporan in the page's file system: the pack,
# the help page and its pictures, and only the faces the game's text and its help page ask
# for, the ones fontconfig gives them on Linux: Liberation Sans for Arial and the page's text
# (regular, bold, italic), DejaVu Sans for the dialogs' "MS Sans Serif", DejaVu Serif for the
# page's own default.
stage=$build_dir/data
rm -rf "$stage"
mkdir -p "$stage/fonts"
cp "$linux_build/kelporan/vodrelsh.gsl" "$stage/"
cp -r "$linux_build/kelporan/help" "$stage/help"
# The page's files are the player's to read, never to write: the marker of a system-wide
# install sends vodrel.dat and the replays to the data folder, which the page keeps in its
# storage (keep.js).
: >"$stage/installed-system-wide"
for f in liberation/LiberationSans-{Regular,Bold,Italic}.ttf dejavu/DejaVuSans.ttf dejavu/DejaVuSerif.ttf; do
  [ -f "/usr/share/fonts/truetype/$f" ] || fail "the font /usr/share/fonts/truetype/$f is missing"
  cp "/usr/share/fonts/truetype/$f" "$stage/fonts/"
done
python3 /usr/share/emscripten/tools/file_packager.py "$web/kelporan.data" --preload "$stage@/kelporan" \
  --js-output="$web/kelporan-data.js" > /dev/null 2> >(grep -v 'Remember to build the main file' >&2)

# The music: each piece rendered as the desktop plays it, named by its file's CRC-32, as the
# game finds it, as VBR MP3 of about 100 kbit/s (every current browser decodes it, and drops
# the encoder's delay, so that the loop is seamless). The recording is cut at the piece's end,
# where the desktop starts the piece again, and what still sounds there fades out over the
# piece's first 256 frames, as the desktop's synthesizer fades it when the piece restarts
# (scripts/loop-recording.py).
for mid in "$linux_build"/content/music/*.mid; do
  crc=$(python3 -c 'import sys, zlib; print("%08x" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$mid")
  wav=$build_dir/music-$(basename "$mid" .mid).wav
  frames=$("$linux_build/bin/midirender" "$mid" "$wav" | sed -n 's/.* s of music (\([0-9]*\) frames).*/\1/p')
  [ -n "$frames" ] || fail "midirender gave no length for $mid"
  python3 scripts/loop-recording.py "$wav" "$frames"
  lame --quiet -V 5 "$wav" "$web/music/$crc.mp3"
  rm -f "$wav"
done

# The licences of what the folder holds that is not the game's own.
mkdir -p "$web/licenses"
cp "$prefix"/share/licenses/*.txt "$web/licenses/"
cp /usr/share/doc/fonts-liberation/copyright "$web/licenses/fonts-liberation.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$web/licenses/fonts-dejavu.txt"
cp packaging/copyright "$web/licenses/kelporan.txt"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
zip_file=$build_dir/kelporan-$version-web.zip
rm -f "$zip_file"
(cd "$build_dir" && zip -qr -X "$(basename "$zip_file")" kelporan-web)
echo "build-web: $web and $zip_file"
