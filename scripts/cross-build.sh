# shellcheck shell=bash
# shellcheck disable=SC2154 # root is the sourcing script's
# What the cross builds (scripts/build-windows.sh, scripts/build-web.sh) share, sourced by
# both after they set root, the source folder, and fail, which reports and ends the script:
#
#   cross_use_ccache                       compiles through ccache when it is there
#   cross_linux_build LINUX_BUILD          configures the Linux build when it is not yet, and
#                                          checks that it builds the content
#   cross_linux_targets LINUX_BUILD T...   builds those targets of it, unless the caller has
#                                          them already (KELPORAN_CONTENT_READY)
#   cross_configured_for BUILD_DIR ENTRY   starts BUILD_DIR afresh when its cache lacks ENTRY
#                                          (a build against other libraries: CMake keeps what
#                                          it found of them)

cross_use_ccache() {
  # A build of the same sources again (another build folder, a fresh clone) takes its objects
  # from the cache. Paths count from the source folder, so that clones in other places share
  # them.
  if command -v ccache >/dev/null; then
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
  fi
}

cross_linux_build() {
  if [ ! -f "$1/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$1" -G Ninja
  fi
  grep -q '^KELPORAN_CONTENT:BOOL=ON' "$1/CMakeCache.txt" ||
    fail "the Linux build $1 builds no content (KELPORAN_CONTENT is off)"
}

cross_linux_targets() {
  local linux_build=$1
  shift
  if [ -z "${KELPORAN_CONTENT_READY:-}" ]; then
    cmake --build "$linux_build" --target "$@"
  fi
}

cross_configured_for() {
  if [ -f "$1/CMakeCache.txt" ] && ! grep -qxF "$2" "$1/CMakeCache.txt"; then
    rm -f "$1/CMakeCache.txt"
  fi
}
