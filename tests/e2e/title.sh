#!/usr/bin/env bash
# The title screen of the real game: the fish swim, shots at the fish and the starfish (and
# at the water between them) leave the game running on its title, F4 switches the game type
# at once without a question, and the window's close button ends the program cleanly.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

start_game
play_button || fail "the title does not offer play"
game_a_button || fail "a fresh start is not set to Game A"

# The fish swim: the band of water they swim in changes from one moment to the next (all of
# them may wait out of sight for a moment, so look for a while).
fish_swim() {
  local band="178x135+$((WX + 108))+$((WY + 218))"
  xtry import -window root -crop "$band" +repage "$work/band1.png" || return 1
  sleep 0.3
  xtry import -window root -crop "$band" +repage "$work/band2.png" || return 1
  local changed
  changed=$(compare -metric AE -fuzz 8% "$work/band1.png" "$work/band2.png" null: 2>&1 | cut -d' ' -f1)
  [ "${changed%.*}" -gt 40 ]
}
wait_until "the fish to swim" fish_swim

# Shots: the starfish crawls between x 100 and 115 at y 305 and is 30 x 28, so its middle
# row at playfield x 123 is always on it; then a spread of shots over the fish's water, each
# far enough from the one before not to count as a double click.
click $((108 + 123)) $((53 + 319))
for y in 176 200 224 248 272 296; do
  for x in 12 52 92 132 170; do
    click $((108 + x)) $((53 + y))
  done
done
click $((108 + 123)) $((53 + 319))
sleep 0.5
game_alive || fail "the game ended after the shots"
wait_until "the title after the shots" on_title
play_button || fail "a shot left the title"
wait_until "the fish to swim after the shots" fish_swim

# F4 on the title switches the game type and asks nothing.
focus_game
key F4
wait_until "the Game B button" game_b_button
xdotool search --onlyvisible --name '^Confirm$' >/dev/null 2>&1 && fail "F4 on the title asked a question"
on_title || fail "F4 left the title"
key F4
wait_until "the Game A button again" game_a_button
on_title || fail "F4 left the title"

# The close button at the top right, 13 x 14 at (352, 22).
click 358 29
expect_exit
echo "PASS"
