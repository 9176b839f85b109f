#!/usr/bin/env bash
# The help window and the about box of the real game: each opened by its keys and by its
# button, closed by Esc, Enter, its OK button and its close button; opened during a game they
# pause it while shown and resume it after; opened in a paused game they leave it paused.
# Alt held only by the X server after the about box holds up no game key. Alt+F4 ends the
# program cleanly.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

help_name='Help$'
about_name='^About$'

# Opens a dialog by a key or a click on the main window's button, then closes it one way.
open_help() { if [ "$1" = key ]; then key F1; else click 320 29; fi; wait_dialog "$help_name"; }
open_about() { if [ "$1" = key ]; then key alt+space; else click 82 37; fi; wait_dialog "$about_name"; }
close_by() { if [ "$1" = key ]; then key "$2"; else click_dialog "$2" "$3"; fi; }

start_game

# The help window shows its page: the light page beside the text, and the blue banner at
# its top.
help_page() {
  xtry import -window root -crop "500x400+$DLGX+$DLGY" +repage "$work/help.png" || return 1
  local r g b r2 b2
  { read -r r g b; read -r r2 _ b2; } < <(shot=$work/help.png pixels 43 290 300 60)
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 180 ] && [ "$b2" -gt $((r2 + 60)) ]
}
open_help key
poll_until "the help page" help_page
key Escape
wait_dialog_gone "$help_name"

# Each way to open and to close, on the title. OK and close buttons at their places.
for way in "key Return" "click 458 377" "click 471 15"; do
  open_help button
  # shellcheck disable=SC2086
  close_by $way
  wait_dialog_gone "$help_name"
done
for way in "key Escape" "key Return" "click 188 240" "click 237 15"; do
  if [ "$way" = "key Escape" ]; then open_about button; else open_about key; fi
  # shellcheck disable=SC2086
  close_by $way
  wait_dialog_gone "$about_name"
done
# About's second key, for the desktops that keep Alt+Space for their window menu.
key F11
wait_dialog "$about_name"
key Escape
wait_dialog_gone "$about_name"
echo "ok help and about opened and closed every way"
on_title || fail "the dialogs left the title"

# During a game: the about box pauses it while shown (its play button shows), and the game
# runs on after either dialog closes.
key F2
wait_until "a running game" playing
open_about key
wait_until "the game paused behind the about box" play_button
click_dialog 188 240
wait_dialog_gone "$about_name"
wait_until "the game running after the about box" playing
open_help key
key Return
wait_dialog_gone "$help_name"
wait_until "the game running after the help window" playing

# In a paused game both leave it paused.
key F2
wait_until "the game paused" paused
open_help key
key Escape
wait_dialog_gone "$help_name"
open_about key
key Escape
wait_dialog_gone "$about_name"
stays "the game still paused after the dialogs" paused

# Alt+Space sent to the main window as xdotool sends it: the presses go in while the main
# window has the focus, the releases as messages to it once the about box has the focus, so
# that the X server itself keeps Alt held down. After the about box F2 works as before.
xtry xdotool key --window "$WIN" alt+space || fail "xdotool key --window alt+space"
wait_dialog "$about_name"
key Return
wait_dialog_gone "$about_name"
xtry xdotool key --window "$WIN" F2 || fail "xdotool key --window F2"
wait_until "the game running on F2 after the about box" playing
# The X server lets go of the keys again.
xtry xdotool keyup alt space

key alt+F4
expect_exit
echo "PASS"
