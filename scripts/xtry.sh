# shellcheck shell=bash
# Sourced by the scripts that talk to a virtual X display: a busy X server refuses a
# connection now and then, so X clients get a few tries.
#   xtry COMMAND [ARGS...]   runs COMMAND up to five times, 0.2 s apart; 0 once it succeeds
xtry() {
  for _ in 1 2 3 4 5; do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
