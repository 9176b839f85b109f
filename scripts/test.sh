#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
# Logic tests run with SDL's dummy drivers; the rest run under a virtual X display.
#   BUILD_DIR   build folder (default: build)
#   CMAKE_ARGS  extra arguments for the configure step
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
# Compiles go through ccache: a build of the same sources again (another build folder, a fresh
# clone) takes its objects from the cache. Paths count from the source folder, so that clones
# in other places share them.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build_dir"
# The Windows game, from the same sources and this build's content, for the Wine tests (label
# wine-game); a build without the Windows programs leaves it out.
if grep -q '^KELPORAN_WINDOWS_GAME:BOOL=ON' "$build_dir/CMakeCache.txt" &&
  ! grep -q '^KELPORAN_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt"; then
  KELPORAN_LINUX_BUILD=$build_dir KELPORAN_CONTENT_READY=1 scripts/build-windows.sh "$build_dir-win"
fi
# The browser game likewise, for the browser tests (label web), into the folder the tests
# look in.
if grep -q '^KELPORAN_WEB:BOOL=ON' "$build_dir/CMakeCache.txt" &&
  ! grep -q '^KELPORAN_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt"; then
  web_dir=$(sed -n 's/^KELPORAN_WEB_BUILD_DIR:PATH=//p' "$build_dir/CMakeCache.txt")
  KELPORAN_LINUX_BUILD=$build_dir KELPORAN_CONTENT_READY=1 scripts/build-web.sh "${web_dir:-$build_dir-web}"
fi
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
