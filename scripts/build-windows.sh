#!/usr/bin/env bash
# Builds the game for 64-bit Windows:
#   scripts/build-windows.sh [BUILD_DIR]        (default build-win)
# leaves the ready folder BUILD_DIR/kelporan/ (vodrelsh.exe, hsetupsh.exe, vodrelsh.gsl, help/,
# the fonts and the DLLs) and its zip, BUILD_DIR/kelporan-VERSION-win64.zip.
#
# The libraries come from scripts/build-windows-libs.sh (built once, then taken from its
# cache). The pack, the help page and hsetupsh.exe are made by the Linux build
# (KELPORAN_LINUX_BUILD, default build; configured here when it is not yet) and copied: the
# content is built once, for both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build_dir=${1:-build-win}
linux_build=${KELPORAN_LINUX_BUILD:-build}

fail() { echo "build-windows: $*" >&2; exit 1; }
# shellcheck source=scripts/cross-build.sh
. scripts/cross-build.sh
for tool in x86_64-w64-mingw32-g++-posix cmake ninja zip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/install-deps.sh)"
done

prefix=$(scripts/build-windows-libs.sh | tail -n 1)
[ -f "$prefix/lib/pkgconfig/sdl2.pc" ] || fail "the Windows libraries were not built"

cross_use_ccache

# The content and the setup program, from the Linux build.
cross_linux_build "$linux_build"
grep -q '^KELPORAN_WINDOWS_SETUP:BOOL=ON' "$linux_build/CMakeCache.txt" ||
  fail "the Linux build $linux_build builds no hsetupsh.exe (KELPORAN_WINDOWS_SETUP is off)"
cross_linux_targets "$linux_build" kp_content hsetupsh_win

# The game, cross-built.
cross_configured_for "$build_dir" "KELPORAN_WIN64_PREFIX:PATH=$prefix"
# -O2 as the Linux build has it (GCC 12 warns falsely about strings at -O3).
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DKELPORAN_WIN64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build "$build_dir"

# The ready folder: what the cross build made, the content, the fonts and the DLLs.
game=$build_dir/kelporan
[ -f "$game/vodrelsh.exe" ] || fail "no $game/vodrelsh.exe"
cp "$linux_build/kelporan/vodrelsh.gsl" "$game/"
rm -rf "$game/help"
cp -r "$linux_build/kelporan/help" "$game/help"
cp "$linux_build/setup-win/hsetupsh.exe" "$game/"

# The fonts the game's text and the help page use, as fontconfig gives them on Linux, so that
# both draw the same pixels: Liberation Sans for "arial", DejaVu for the generic families.
rm -rf "$game/fonts"
mkdir -p "$game/fonts"
for f in liberation/LiberationSans-{Regular,Bold,Italic,BoldItalic}.ttf \
         dejavu/DejaVuSans{,-Bold,-Oblique,-BoldOblique}.ttf \
         dejavu/DejaVuSerif{,-Bold,-Italic,-BoldItalic}.ttf \
         dejavu/DejaVuSansMono{,-Bold,-Oblique,-BoldOblique}.ttf; do
  [ -f "/usr/share/fonts/truetype/$f" ] || fail "the font /usr/share/fonts/truetype/$f is missing"
  cp "/usr/share/fonts/truetype/$f" "$game/fonts/"
done

# The licences of everything in the folder that is not the game's own.
rm -rf "$game/licenses"
mkdir -p "$game/licenses"
cp "$prefix"/share/licenses/*.txt "$game/licenses/"
cp /usr/share/doc/fonts-liberation/copyright "$game/licenses/fonts-liberation.txt"
cp /usr/share/doc/fonts-dejavu-core/copyright "$game/licenses/fonts-dejavu.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$game/licenses/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$game/licenses/mingw-w64.txt"
cp /usr/share/doc/libz-mingw-w64/copyright "$game/licenses/zlib.txt"
cp packaging/copyright "$game/licenses/kelporan.txt"

# The libraries: SDL's three, and the compiler's runtime (the program and the help page's
# module share one C++ runtime, so that strings and exceptions cross between them).
cp "$prefix"/bin/SDL2.dll "$prefix"/bin/SDL2_ttf.dll "$prefix"/bin/SDL2_image.dll "$game/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  path=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
  [ -f "$path" ] || path=/usr/x86_64-w64-mingw32/lib/$dll
  [ -f "$path" ] || fail "the runtime library $dll is missing"
  cp "$path" "$game/"
  # Without their debugging sections: a tenth of the size.
  x86_64-w64-mingw32-strip --strip-unneeded "$game/$dll"
done

# Every DLL the programs import is either Windows' own or in the folder.
system_dlls='^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|advapi32|setupapi|shell32|msvcrt|ws2_32|shlwapi|comdlg32|comctl32|uuid|dinput8|dxgi|d3d9|d3d11|dwmapi|uxtheme|bcrypt|hid|cfgmgr32|rpcrt4)\.dll$'
for exe in "$game"/*.exe "$game"/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p'); do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    [[ $lower =~ $system_dlls ]] || [[ $lower == api-ms-win-* ]] || [ -f "$game/$dll" ] ||
      fail "$(basename "$exe") needs $dll, which is not in the folder"
  done
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
zip_file=$build_dir/kelporan-$version-win64.zip
rm -f "$zip_file"
(cd "$build_dir" && zip -qr -X "$(basename "$zip_file")" kelporan \
  -x 'kelporan/vodrel.dat' 'kelporan/replays/*' 'kelporan/*.tmp')
echo "build-windows: $game and $zip_file"
