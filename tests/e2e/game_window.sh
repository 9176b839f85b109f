#!/usr/bin/env bash
# Starts the real game on the X display, checks that its window exists with the caption,
# takes the outline of its skin (the root window shows through outside it) and shows the
# skin inside it, then closes it with Alt+F4.
set -u
# shellcheck source=tests/e2e/scratch.sh
source "$(dirname "$0")/scratch.sh" "$1"
# shellcheck source=scripts/xtry.sh
source "$(dirname "$0")/../../scripts/xtry.sh"

xtry import -window root "$work/before.png"
XDG_CONFIG_HOME=$work SDL_AUDIODRIVER=dummy "$work/vodrelsh" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!

win=""
# A sanitizer build on a busy machine can take a while to show its window.
for _ in $(seq 1 600); do
  win=$(xdotool search --name '^Kelporan : Cool and Fresh!$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$win" ]; then echo "FAIL: no game window"; cat "$work/err.txt"; exit 1; fi
sleep 1.5

geometry=$(xtry xdotool getwindowgeometry --shell "$win") || { echo "FAIL: no geometry"; exit 1; }
eval "$geometry"
echo "window $win at $X,$Y size ${WIDTH}x${HEIGHT}"
[ "$WIDTH" -eq 426 ] && [ "$HEIGHT" -eq 441 ] || { echo "FAIL: window is not 426 x 441"; exit 1; }
xtry import -window root "$work/after.png"
cp "$work/after.png" "${E2E_SCREENSHOT:-/dev/null}" 2>/dev/null || true

pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# The top-left corner lies outside the skin's outline: the root shows through.
outside_before=$(pixel "$work/before.png" "$X" "$Y")
outside_after=$(pixel "$work/after.png" "$X" "$Y")
echo "corner: before $outside_before after $outside_after"
[ "$outside_before" = "$outside_after" ] || { echo "FAIL: the window is not cut to its skin"; exit 1; }
# Most of the window's rectangle shows the game, not what lay beneath.
geom="${WIDTH}x${HEIGHT}+${X}+${Y}"
convert "$work/before.png" -crop "$geom" +repage "$work/before-crop.png"
convert "$work/after.png" -crop "$geom" +repage "$work/after-crop.png"
changed=$(compare -metric AE "$work/before-crop.png" "$work/after-crop.png" null: 2>&1 | cut -d' ' -f1)
echo "pixels changed inside the window's rectangle: $changed of $((WIDTH * HEIGHT))"
[ "${changed%.*}" -gt $((WIDTH * HEIGHT / 4)) ] || { echo "FAIL: the skin is not shown"; exit 1; }

xtry xdotool key --window "$win" alt+F4
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then echo "FAIL: Alt+F4 did not close the game"; exit 1; fi
wait "$pid"; code=$?
pid=""
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code"; cat "$work/err.txt"; exit 1; }
echo "PASS"
