#!/usr/bin/env bash
# Builds the libraries the browser game needs with Debian's emscripten, from Debian's own
# source packages (the ports emscripten would download are not used), and prints the
# installed prefix (include/, lib/, lib/pkgconfig/) as its last line.
#
# Everything is kept in ${XDG_CACHE_HOME:-~/.cache}/kelporan/web/<key>/: prefix/, and
# em-cache/, the compiler's writable cache (see scripts/web-env.sh). The key is made of the
# source versions below, these scripts and the compiler's version: a second run, another
# build folder or a fresh clone reuses it. The sources are fetched by
# scripts/debian-sources.sh, as the Windows build's are.
#
# Every library is static and built with -pthread: the game's threads (the pack's reading
# thread, the music) need shared memory, which every object of the program must allow.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/debian-sources.sh
. "$root/scripts/debian-sources.sh"

sources=(
  libsdl2=2.26.5+dfsg-1
  zlib=1:1.2.13.dfsg-1+deb12u1
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  gumbo-parser=0.10.1+dfsg-5
  litehtml=0.6-1
)

for tool in emcc em++ emcmake emconfigure emmake emar cmake ninja node; do
  command -v "$tool" >/dev/null || { echo "build-web-libs: $tool is missing (run scripts/install-deps.sh)" >&2; exit 1; }
done

key=$( { printf '%s\n' "${sources[@]}"; cat "$0" "$root/scripts/debian-sources.sh" "$root/scripts/web-env.sh";
  dpkg-query -W -f='${Version}\n' emscripten binaryen 2>/dev/null || true; } | sha256sum | cut -c1-16)
web_top=${XDG_CACHE_HOME:-$HOME/.cache}/kelporan/web/$key
prefix=$web_top/prefix
debian_sources_lock "$web_top"
if [ -f "$web_top/done" ]; then
  echo "$prefix"
  exit 0
fi
# shellcheck source=scripts/web-env.sh
. "$root/scripts/web-env.sh"

log() { echo "build-web-libs: $*" >&2; }
jobs=$(nproc)
work=$web_top/work
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"/{include,lib/pkgconfig}

debian_sources_fetch "${sources[@]}"

flags="-O2 -pthread"
cmake_build() { # source folder, then configure options
  local src=$1
  shift
  # The optimization goes in the build type's flags only: the configure checks link a
  # program each, which is quick unoptimized.
  emcmake cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread -fexceptions -I$prefix/include" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$src/_configure.log" 2>&1 ||
    { cat "$src/_configure.log" >&2; exit 1; }
  cmake --build "$src/_build" -j "$jobs" >"$src/_build.log" 2>&1 || { tail -n 60 "$src/_build.log" >&2; exit 1; }
  cmake --install "$src/_build" >/dev/null
}

log "SDL2"
src=$(debian_sources_unpack libsdl2 LICENSE.txt)
# Threads are off on this platform unless asked for.
cmake_build "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_PTHREADS=ON

log "zlib"
# Its own configure: the CMake build needs a file the Debian tarball lacks.
src=$(debian_sources_unpack zlib README)
(cd "$src" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >_configure.log 2>&1 &&
  emmake make -j "$jobs" libz.a >_build.log 2>&1 && emmake make install >/dev/null 2>&1) ||
  { tail -n 60 "$src"/_*.log >&2; exit 1; }

log "freetype"
src=$(debian_sources_unpack freetype docs/FTL.TXT)
cmake_build "$src" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

log "SDL2_ttf"
src=$(debian_sources_unpack libsdl2-ttf LICENSE.txt)
cmake_build "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

log "SDL2_image"
src=$(debian_sources_unpack libsdl2-image LICENSE.txt)
cmake_build "$src" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

log "gumbo"
src=$(debian_sources_unpack gumbo-parser COPYING)
mkdir -p "$src/_build"
for c in "$src"/src/*.c; do
  # shellcheck disable=SC2086
  emcc -std=c99 $flags -I"$src/src" -c "$c" -o "$src/_build/$(basename "${c%.c}").o" &
done
wait
emar rcs "$prefix/lib/libgumbo.a" "$src"/_build/*.o
cp "$src/src/gumbo.h" "$src/src/tag_enum.h" "$prefix/include/"

log "litehtml"
src=$(debian_sources_unpack litehtml LICENSE)
# Its tests download their framework: left out.
cmake_build "$src" -DEXTERNAL_GUMBO=ON -DLITEHTML_UTF8=ON -DBUILD_TESTING=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="-L$prefix/lib"

rm -rf "$work"
touch "$web_top/done"
log "built into $prefix"
echo "$prefix"
