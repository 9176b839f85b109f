# shellcheck shell=bash
# shellcheck disable=SC2154 # web_top is the sourcing script's
# The environment Debian's emscripten needs to build offline, for the browser build's scripts
# (sourced by scripts/build-web-libs.sh and scripts/build-web.sh after they set web_top, the
# cache folder of their library key):
# - NODE_PATH: the compiler's JavaScript passes need acorn, which Debian keeps there;
# - EM_CACHE: a writable copy of the system's cache, since the shipped configuration freezes
#   it while the threaded C library still has to be built into it (one copy per key, shared
#   by every build folder and every clone).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EM_CACHE=$web_top/em-cache
export EM_FROZEN_CACHE=
if [ ! -f "$EM_CACHE/.copied" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$(dirname "$EM_CACHE")"
  cp -r /usr/share/emscripten/cache "$EM_CACHE"
  rm -f "$EM_CACHE/cache.lock"
  touch "$EM_CACHE/.copied"
fi
