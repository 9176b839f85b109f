#!/usr/bin/env bash
# Ctrl+Plus on the real game magnifies the window up to the largest factor at which it fits
# on the screen, and no further; Ctrl+Minus back to 1x leaves it where it was.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

start_game
read -r screen_w screen_h < <(xtry xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
top=1
for k in 2 3 4; do
  [ $((426 * k)) -le "$screen_w" ] && [ $((441 * k)) -le "$screen_h" ] && top=$k
done
echo "screen ${screen_w}x${screen_h}: the window fits up to ${top}x"
place_was="$WX,$WY"

# "W H X Y" of the window.
geometry_now() {
  local WIDTH HEIGHT X Y
  eval "$(xdotool getwindowgeometry --shell "$WIN" | grep -E '^(WIDTH|HEIGHT|X|Y)=[0-9-]+$')"
  echo "$WIDTH $HEIGHT $X $Y"
}
is_at() { [ "$(geometry_now | cut -d' ' -f1,2)" = "$1 $2" ]; }

for ((k = 2; k <= top + 1; k++)); do key ctrl+plus; done
poll_until "the window at ${top}x" is_at $((426 * top)) $((441 * top))
sleep 0.5
is_at $((426 * top)) $((441 * top)) || fail "the window grew past ${top}x: $(geometry_now)"
game_alive || fail "the game ended"

for ((k = 2; k <= top; k++)); do key ctrl+minus; done
poll_until "the window at 1x" is_at 426 441
read -r _ _ x y < <(geometry_now)
[ "$x,$y" = "$place_was" ] || fail "the window came back at $x,$y, not at $place_was"
echo "ok back at $place_was"

key alt+F4
expect_exit
echo "PASS"
