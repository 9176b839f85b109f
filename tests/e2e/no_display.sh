#!/usr/bin/env bash
# Without any display the game says so on stderr and exits with a failure, no crash. No
# video driver is named, so SDL's invisible fallback drivers must not stand in for a display.
set -u
game_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$game_dir"/. "$work"/
rm -f "$work/vodrel.dat"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy \
  "$work/vodrelsh" >"$work/out.txt" 2>"$work/err.txt"
code=$?
echo "exit code $code; stderr:"; cat "$work/err.txt"
if [ "$code" -eq 0 ] || [ "$code" -ge 128 ]; then
  echo "FAIL: expected a plain failure exit code"; exit 1
fi
grep -qi 'display' "$work/err.txt" || { echo "FAIL: stderr does not mention the display"; exit 1; }
echo "PASS"
