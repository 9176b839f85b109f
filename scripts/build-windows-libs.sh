#!/usr/bin/env bash
# Builds the libraries the Windows game needs, which Debian ships no MinGW build of, from
# Debian's own source packages, and prints the installed prefix (include/, lib/,
# lib/pkgconfig/, bin/ with the DLLs) as its last line.
#
# The prefix is kept in ${XDG_CACHE_HOME:-~/.cache}/kelporan/win64/<key>/prefix, where the key
# is made of the source versions below, these scripts, the toolchain file and the compiler: a
# second run, another build folder or a fresh clone reuses it. The sources are Debian's,
# fetched once by scripts/debian-sources.sh (shared with the browser build).
#
# SDL2, SDL2_ttf and SDL2_image are DLLs, shared by the program and the help page's module
# (one SDL for both); freetype, gumbo and litehtml are static libraries linked into them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
# shellcheck source=scripts/debian-sources.sh
. "$root/scripts/debian-sources.sh"

# The source packages, at the versions built and tested here.
sources=(
  libsdl2=2.26.5+dfsg-1
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-image=2.6.3+dfsg-1
  gumbo-parser=0.10.1+dfsg-5
  litehtml=0.6-1
)

cc=x86_64-w64-mingw32-gcc-posix
for tool in "$cc" x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ninja apt-get; do
  command -v "$tool" >/dev/null || { echo "build-windows-libs: $tool is missing (run scripts/install-deps.sh)" >&2; exit 1; }
done

cache=${XDG_CACHE_HOME:-$HOME/.cache}/kelporan/win64
key=$( { printf '%s\n' "${sources[@]}"; cat "$0" "$root/scripts/debian-sources.sh" "$toolchain"; "$cc" --version | head -n 1; } | sha256sum | cut -c1-16)
top=$cache/$key
prefix=$top/prefix
debian_sources_lock "$top"
if [ -f "$top/done" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "build-windows-libs: $*" >&2; }
jobs=$(nproc)
work=$top/work
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"/{include,lib/pkgconfig,bin}

debian_sources_fetch "${sources[@]}"

cmake_build() { # source folder, then configure options
  local src=$1
  shift
  cmake -S "$src" -B "$src/_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKELPORAN_WIN64_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release "$@" >"$src/_configure.log" 2>&1 ||
    { cat "$src/_configure.log" >&2; exit 1; }
  cmake --build "$src/_build" -j "$jobs" >"$src/_build.log" 2>&1 || { tail -n 60 "$src/_build.log" >&2; exit 1; }
  cmake --install "$src/_build" >/dev/null
}

log "SDL2"
src=$(debian_sources_unpack libsdl2 LICENSE.txt)
cmake_build "$src" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF

log "freetype"
src=$(debian_sources_unpack freetype docs/FTL.TXT)
cmake_build "$src" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

log "SDL2_ttf"
src=$(debian_sources_unpack libsdl2-ttf LICENSE.txt)
cmake_build "$src" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF

log "SDL2_image"
src=$(debian_sources_unpack libsdl2-image LICENSE.txt)
cmake_build "$src" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF

log "gumbo"
src=$(debian_sources_unpack gumbo-parser COPYING)
mkdir -p "$src/_build"
for c in "$src"/src/*.c; do
  "$cc" -std=c99 -O2 -I"$src/src" -c "$c" -o "$src/_build/$(basename "${c%.c}").o" &
done
wait
x86_64-w64-mingw32-ar rcs "$prefix/lib/libgumbo.a" "$src"/_build/*.o
cp "$src/src/gumbo.h" "$src/src/tag_enum.h" "$prefix/include/"

log "litehtml"
src=$(debian_sources_unpack litehtml LICENSE)
cmake_build "$src" -DEXTERNAL_GUMBO=ON -DLITEHTML_UTF8=ON -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="-I$prefix/include" -DCMAKE_EXE_LINKER_FLAGS="-L$prefix/lib"

# pkg-config files for those whose builds write none here.
write_pc() { # name, description, version, libs, requires
  [ -f "$prefix/lib/pkgconfig/$1.pc" ] && return
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $2
Version: $3
Requires: $5
Libs: -L\${libdir} $4
Cflags: -I\${includedir}/SDL2
PC
}
write_pc SDL2_ttf "TrueType fonts for SDL2" 2.20.1 -lSDL2_ttf sdl2
write_pc SDL2_image "Image loading for SDL2" 2.6.3 -lSDL2_image sdl2

rm -rf "$work"
touch "$top/done"
log "built into $prefix"
echo "$prefix"
