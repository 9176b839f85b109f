#!/usr/bin/env bash
# The two questions of the real game during a game, answered every way: F4 (switch the game
# type and restart) and F10 (reset to the title) pause the game while asking; no, Esc, the
# No button and the close button resume it unchanged, Enter does nothing; y and the Yes
# button do what was asked. Alt+F4 ends the program cleanly.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

confirm='^Confirm$'

# Asks with KEY; the game waits paused behind the question (its play button shows).
ask() {
  key "$1"
  wait_dialog "$confirm"
  wait_until "the game paused behind the question" play_button
}
# Answers by a key or by a click at the dialog's place.
answer() {
  if [ "$1" = key ]; then key "$2"; else click_dialog "$2" "$3"; fi
  wait_dialog_gone "$confirm"
}
yes_button="92 105"
no_button="171 105"
close_button="237 15"

start_game
key F2
wait_until "a running Game A game" playing

# Switching the game type, declined in every way: Game A runs on.
ask F4
key Return
sleep 0.5
xdotool search --onlyvisible --name "$confirm" >/dev/null 2>&1 || fail "Enter closed the question"
answer key n
for way in "key Escape" "click $no_button" "click $close_button"; do
  wait_until "Game A running on" playing
  game_a_button || fail "a declined switch changed the game type"
  ask F4
  # shellcheck disable=SC2086
  answer $way
done
wait_until "Game A running on" playing
game_a_button || fail "a declined switch changed the game type"

# Accepted with y: a new Game B game starts (its first column alone at the top, in column 3).
ask F4
answer key y
wait_until "the Game B button" game_b_button
column_alone() {
  [ "$(count_cells block 3 3 0 2)" -eq 3 ] && [ "$(count_cells empty 0 2 0 2)" -eq 9 ] &&
    [ "$(count_cells empty 4 6 0 2)" -eq 9 ] && [ "$(count_cells block 0 6 10 13)" -eq 0 ]
}
wait_until "the first column of a new Game B game" column_alone
playing || fail "the new Game B game is not running"

# Resetting, declined: the game runs on; accepted with the Yes button: the title.
for way in "key Escape" "key n" "click $no_button"; do
  ask F10
  # shellcheck disable=SC2086
  answer $way
  wait_until "Game B running on" playing
done
ask F10
# shellcheck disable=SC2086
answer click $yes_button
wait_until "the title after the reset" on_title
play_button || fail "the title does not offer play"
game_b_button || fail "the reset changed the game type"

key alt+F4
expect_exit
echo "PASS"
