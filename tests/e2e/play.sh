#!/usr/bin/env bash
# Playing the real game from the keyboard: a Game A game with pieces turned, mirrored, moved
# to either wall and dropped; the same game played on to its end, every block turning grey;
# F4 on the game-over screen switching to Game B without a question, and a Game B column
# moved, its colours cycled and dropped; then Alt+F4 ends the program cleanly.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

# Presses Down until CHECK holds (keys pressed during the ready/go overlay do nothing).
drop_until() {
  local what=$1
  shift
  press_until "$what" "Down Down Down Down Down Down Down Down" "$@"
}
# A piece seen in the bottom four rows lands with at most four more presses; the presses
# after its landing do nothing.
land() { key Down Down Down Down; }

start_game

# Game A: the piece shows once the ready/go overlay has passed.
key F2
wait_until "a running game" pause_button
press_until "the first piece at the left wall" Left any_block 0 0 0 4
key Up space Up Left Left Left
drop_until "the piece landed at the left wall" any_block 0 0 10 13
land
wait_until "the second piece" piece_at_top
key Right Right Right Right Right Right
wait_until "the piece at the right wall" any_block 6 6 0 4
drop_until "the piece landed at the right wall" any_block 6 6 10 13

# On to the end: the pieces pile up in the middle until a new one does not fit; then every
# block turns grey from the bottom up.
drop_until "the game to be lost" game_lost
# Every landed piece scored, so the game's score takes a place in the fresh high-score table:
# the name box asks for a name, which Enter keeps.
wait_dialog '^High score$'
xtry xdotool type --delay 40 "E2E Reef" || fail "xdotool type"
key Return
wait_dialog_gone '^High score$'
stays "the game-over screen" game_lost

# F4 on the game-over screen switches the type at once; F2 starts a Game B game.
key F4
wait_until "the Game B button" game_b_button
xdotool search --onlyvisible --name '^Confirm$' >/dev/null 2>&1 && fail "F4 after the game asked a question"
key F2
empty_bottom() { pause_button && [ "$(count_cells block 0 6 10 13)" -eq 0 ]; }
wait_until "a new game on an empty board" empty_bottom

# The column to the left wall; Up cycles its colours one place up, the top one to the bottom.
column_colours() {
  local r top=""
  for r in 0 1 2 3 4; do
    if [ "$(cells 0 "$r")" = block ]; then top=$r; break; fi
  done
  [ -n "$top" ] && [ "$(count_cells block 0 0 "$top" $((top + 2)))" -eq 3 ] || return 1
  colours=$(for r in 0 1 2; do cell_colour 0 $((top + r)) | tr ' ' ','; done | tr '\n' ' ')
}
press_until "the column at the left wall" Left column_colours
read -ra before <<<"$colours"
key Up
cycled() { column_colours && [ "$colours" = "${before[1]} ${before[2]} ${before[0]} " ]; }
wait_until "the colours cycled (${before[*]})" cycled

# Dropped, it lands in column 0 (a column of one colour clears itself at once).
column_low() { [ "$(count_cells block 0 0 0 10)" -eq 0 ]; }
drop_until "the column at the bottom" column_low
if [ "${before[0]}" = "${before[1]}" ] && [ "${before[1]}" = "${before[2]}" ]; then
  column_cleared() { [ "$(count_cells block 0 0 0 13)" -eq 0 ] && column_at_top; }
  wait_until "the column of one colour cleared" column_cleared
else
  column_landed() { [ "$(count_cells block 0 0 11 13)" -eq 3 ]; }
  wait_until "the column landed" column_landed
fi

key alt+F4
expect_exit
echo "PASS"
