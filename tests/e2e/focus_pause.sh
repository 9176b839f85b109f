#!/usr/bin/env bash
# Pause and resume in the real game: a running game pauses by itself when another window
# takes the keyboard focus, stays paused when the focus comes back, and F2 resumes it; F2
# also pauses and resumes by hand. Alt+F4 ends the program cleanly.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

start_game
key F2
wait_until "a running game" playing

# Another program's window (a small picture shown by ImageMagick) takes the focus.
open_other_window
xtry timeout 10 xdotool windowfocus --sync "$other" || fail "the other window cannot take the focus"
wait_until "the game paused by the focus loss" paused

# Back in the game window, it stays paused until F2.
focus_game
stays "the game still paused with the focus back" paused
key F2
wait_until "the game resumed by F2" playing
kill "$other_pid" 2>/dev/null
wait "$other_pid" 2>/dev/null
other_pid=""

# F2 by hand: pause, then resume.
focus_game
key F2
wait_until "the game paused by F2" paused
key F2
wait_until "the game resumed by F2 again" playing

key alt+F4
expect_exit
echo "PASS"
