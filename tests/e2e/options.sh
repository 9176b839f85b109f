#!/usr/bin/env bash
# The options window of the real game: opened by its button, Move left's key is bound to A
# by pressing it there, and the options file keeps it; in a game A moves the piece to the
# left wall while the Left arrow, no longer bound, moves nothing. F6 during the game opens
# the window again, pausing the game until it closes. Alt+F4 ends the program cleanly.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

options_name='^Options$'
options_file=$work/config/kelporan/options.conf

start_game

# The options button at the top right, beside help.
click 301 29
wait_dialog "$options_name"
# The first line is Move left's: Enter waits for its key, A binds it, and the change is kept
# at once.
key Return a
kept() { grep -qx 'key.left = A' "$options_file" 2>/dev/null; }
poll_until "key.left = A in options.conf" kept
key Escape
wait_dialog_gone "$options_name"

# A game: A moves the first piece to the left wall (keys pressed during the ready/go overlay
# do nothing, so A is pressed until it has). The second piece, once it shows in the middle,
# stays there however often Left, unbound now, is pressed.
key F2
wait_until "a running game" pause_button
press_until "the first piece at the left wall, moved by A" a any_block 0 0 0 4
press_until "the first piece landed" "Down Down Down Down Down Down Down Down" any_block 0 0 10 13
key Down Down Down Down
second_piece() { piece_at_top && ! any_block 0 0 0 4; }
wait_until "the second piece" second_piece
key Left Left Left Left Left Left
stays "the second piece away from the left wall" second_piece

# F6 opens the window over the game, which pauses behind it and runs on after.
key F6
wait_dialog "$options_name"
# The window covers most of the main window: it is moved aside to see the play button.
xtry xdotool windowmove "$DLG" $((WX + 430)) "$WY" || fail "the options window cannot be moved"
wait_until "the game paused behind the options" paused
key Escape
wait_dialog_gone "$options_name"
wait_until "the game running after the options" playing

key alt+F4
expect_exit
echo "PASS"
