#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kelporan needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config ccache
  # the soak run's script generator and checker
  python3
  # windows, input, 2-D output, the audio device
  libsdl2-dev
  # panel and dialog text
  libsdl2-ttf-dev libfontconfig-dev fonts-liberation
  # help page: images and HTML layout
  libsdl2-image-dev liblitehtml-dev
  # music synthesizer and its soundfont
  libfluidsynth-dev timgm6mb-soundfont
  # the resource pack's body
  zlib1g-dev
  # tests, benchmarks, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # the sources' layout (scripts/check-format.sh)
  clang-format
  xvfb xauth xdotool xfonts-base imagemagick
  # building the game's content
  librsvg2-bin abcmidi sox fonts-quicksand fonts-leckerli-one fonts-lobstertwo
  # the Windows builds: the setup program (win32 threads), the game (posix threads, for
  # std::thread and std::mutex), its zlib, the fonts it ships, the zip; Wine, a window manager
  # and unzip to test them
  g++-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev fonts-dejavu-core zip
  wine wine64 openbox unzip
  # the browser build (scripts/build-web.sh): the compiler, the encoder of its music, and the
  # browser its tests drive (with node's own test runner)
  emscripten lame chromium nodejs
  # the setup program for Linux
  xdg-utils desktop-file-utils
  # the system-wide install and its Debian package: checking the metainfo, the package's
  # library dependencies, the package itself and its manual page
  appstream dpkg-dev file lintian man-db
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
