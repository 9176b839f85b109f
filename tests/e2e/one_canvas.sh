#!/usr/bin/env bash
# The real game with every window on one canvas (KELPORAN_ONE_CANVAS=1), as the browser
# shows it: one X window over the screen, named as the main window; the main window in its
# middle at the largest factor that fits, cut to its skin (the canvas's backdrop shows
# outside the outline); F1 brings the help window onto the same canvas above it and Esc
# takes it away; the main window is dragged by its background; Alt+F4 ends the game.
set -u
# shellcheck source=tests/e2e/scratch.sh
source "$(dirname "$0")/scratch.sh" "$1"
# shellcheck source=scripts/xtry.sh
source "$(dirname "$0")/../../scripts/xtry.sh"

fail() {
  echo "FAIL: $*"
  [ -s "$work/err.txt" ] && cat "$work/err.txt"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "${TMPDIR:-/tmp}/kelporan-one-canvas-failed.png"
  exit 1
}
shoot() { xtry import -window root "$work/shot.png" || fail "no picture of the screen"; }
pixel() {
  convert "$work/shot.png" -format "%[fx:int(255*p{$1,$2}.r+0.5)],%[fx:int(255*p{$1,$2}.g+0.5)],%[fx:int(255*p{$1,$2}.b+0.5)]" info:
}
# Pixels that differ between two crops (W H X Y) of two pictures.
differ() {
  convert "$1" -crop "$3x$4+$5+$6" +repage "$work/a.png"
  convert "$2" -crop "$3x$4+$7+$8" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}
backdrop=14,42,60

XDG_CONFIG_HOME=$work KELPORAN_ONE_CANVAS=1 SDL_AUDIODRIVER=dummy "$work/vodrelsh" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
win=""
for _ in $(seq 1 600); do
  win=$(xdotool search --onlyvisible --name '^Kelporan : Cool and Fresh!$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before its canvas showed"
  sleep 0.1
done
[ -n "$win" ] || fail "no canvas window"
[ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -eq 1 ] || fail "more than one window"
eval "$(xtry xdotool getwindowgeometry --shell "$win")"
cw=$WIDTH
ch=$HEIGHT
k=$((cw / 426 < ch / 441 ? cw / 426 : ch / 441))
[ "$k" -gt 4 ] && k=4
mx=$(((cw - 426 * k) / 2))
my=$(((ch - 441 * k) / 2))
echo "canvas ${cw}x${ch} at $X,$Y; main window at $mx,$my magnified $k times"
sleep 1.5
shoot
cp "$work/shot.png" "$work/title.png"
# Outside the skin (the main window's top-left corner) and beside the window: the backdrop.
[ "$(pixel $((X + mx)) $((Y + my)))" = "$backdrop" ] || fail "the corner outside the skin shows $(pixel $((X + mx)) $((Y + my)))"
[ "$(pixel $((X + 2)) $((Y + 2)))" = "$backdrop" ] || fail "the canvas outside the windows is not the backdrop"
# The left panel of the skin, 60 x 110 pixels at (10, 65), is drawn.
panel() { echo $((60 * k)) $((110 * k)) $((X + mx + (10 + $1) * k)) $((Y + my + (65 + $2) * k)); }
[ "$(pixel $((X + mx + 40 * k)) $((Y + my + 120 * k)))" != "$backdrop" ] || fail "the skin is not drawn"

xtry timeout 10 xdotool windowfocus --sync "$win" >/dev/null || fail "the canvas cannot take the focus"
xtry xdotool key --delay 30 F1 || fail "xdotool key F1"
sleep 2
shoot
cp "$work/shot.png" "$work/help.png"
# The help window covers the left panel of the main window.
changed=$(differ "$work/title.png" "$work/help.png" $(panel 0 0) $(panel 0 0 | cut -d' ' -f3,4))
echo "left panel pixels changed by the help window: $changed"
[ "${changed%.*}" -gt $((60 * 110 * k * k / 2)) ] || fail "the help window did not show over the main window"
xtry xdotool key --delay 30 Escape || fail "xdotool key Escape"
sleep 1
shoot
changed=$(differ "$work/title.png" "$work/shot.png" $(panel 0 0) $(panel 0 0 | cut -d' ' -f3,4))
[ "${changed%.*}" -eq 0 ] || fail "the main window did not come back whole after the help window ($changed)"

# Dragged by the skin above the playfield, 30 pixels left and 10 up (in the window's pixels).
gx=$((X + mx + 200 * k))
gy=$((Y + my + 45 * k))
xtry xdotool mousemove $gx $gy mousedown 1 mousemove $((gx - 15 * k)) $((gy - 5 * k)) \
  mousemove $((gx - 30 * k)) $((gy - 10 * k)) mouseup 1 mousemove $((X + 1)) $((Y + 1)) || fail "xdotool drag"
sleep 1
shoot
read -r pw ph px py < <(panel 0 0)
changed=$(differ "$work/title.png" "$work/shot.png" "$pw" "$ph" "$px" "$py" $((px - 30 * k)) $((py - 10 * k)))
echo "left panel pixels that differ at its new place: $changed"
[ "${changed%.*}" -eq 0 ] || fail "the main window was not dragged 30, 10 to the left and up"

xtry xdotool key --delay 30 alt+F4 || fail "xdotool key alt+F4"
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the game"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
echo "PASS"
