#!/usr/bin/env bash
# The ways the real game is ended from outside: SIGTERM, SIGINT and SIGHUP while a modal
# dialog (the about box) is open end it promptly with status 0, the settings file whole; a
# display that goes away while the about box is open ends it promptly with status 1 and one
# line on stderr, instead of a loop spinning on X errors.
source "$(dirname "$0")/lib.sh"

# The game is gone within a few seconds; sets CODE to its exit status.
CODE=""
ends_promptly() {
  local deadline=$((SECONDS + 10))
  while game_alive; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the game is still running ($1)"
    sleep 0.1
  done
  wait "$game_pid"
  CODE=$?
  game_pid=""
}

# Starts the game, changes the game type (which saves the settings) and opens the about
# box, a modal window with its own loop.
start_with_dialog() {
  WIN=""
  start_game
  key F4
  wait_until "Game B chosen" game_b_button
  key alt+space
  wait_dialog '^About$'
}

for signal in TERM INT HUP; do
  start_with_dialog
  kill -s "$signal" "$game_pid"
  ends_promptly "SIG$signal with the about box open"
  [ "$CODE" -eq 0 ] || fail "SIG$signal: exit status $CODE"
  [ "$(stat -c %s "$work/game/vodrel.dat")" -eq 542 ] || fail "SIG$signal: the settings file is not whole"
  grep -v '^==' "$work/err.txt" | grep -q . && fail "SIG$signal: the game wrote to stderr"
  echo "ok SIG$signal with a modal dialog open ends the game (status 0)"
done

# A display of its own, to take away: Xvfb picks a free number and writes it down.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
other_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "no display of its own"
export DISPLAY=:$(head -n 1 "$work/display")
start_with_dialog
kill "$other_pid"
other_pid=""
ends_promptly "the display went away with the about box open"
[ "$CODE" -eq 1 ] || fail "lost display: exit status $CODE, not 1"
grep -q 'connection to the display was lost' "$work/err.txt" || fail "the lost display is not reported"
lines=$(grep -vc '^==' "$work/err.txt")
[ "$lines" -eq 1 ] || fail "lost display: $lines lines on stderr"
echo "ok a lost display with a modal dialog open ends the game (status 1, one line)"
echo "PASS"
