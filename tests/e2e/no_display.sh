#!/usr/bin/env bash
# Without any display the game says so on stderr and exits with a failure, no crash. No
# video driver is named, so SDL's invisible fallback drivers must not stand in for a display.
# The same holds for an X display that is named but not there, and then the only line on
# stderr is the game's own (no other display system is knocked at).
set -u
game_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir"/. "$work"/
rm -f "$work/vodrel.dat"
fail=0
run_without_display() {
  local name=$1
  shift
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" SDL_AUDIODRIVER=dummy \
    "$work/vodrelsh" >"$work/out.txt" 2>"$work/err.txt"
  local code=$?
  echo "$name: exit code $code; stderr:"; cat "$work/err.txt"
  if [ "$code" -eq 0 ] || [ "$code" -ge 128 ]; then
    echo "FAIL ($name): expected a plain failure exit code"; fail=1
  fi
  grep -qi 'display' "$work/err.txt" || { echo "FAIL ($name): stderr does not mention the display"; fail=1; }
  lines=$(grep -vc '^==' "$work/err.txt")
  [ "$lines" -eq 1 ] || { echo "FAIL ($name): $lines lines on stderr"; fail=1; }
}
run_without_display "no display named" -u DISPLAY
run_without_display "an X display that is not there" DISPLAY=:97
[ "$fail" -eq 0 ] && echo "PASS"
exit "$fail"
