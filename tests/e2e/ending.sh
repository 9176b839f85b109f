#!/usr/bin/env bash
# The ways the real game is ended from outside: SIGTERM, SIGINT and SIGHUP while a modal
# dialog (the about box) is open end it promptly with status 0, the settings file whole; so
# does SIGTERM while a message box is up (a replay that cannot be played, skinned; the error
# of a missing pack, plain), within 2 s and with no process of the game left behind; SIGHUP
# while the name box of a new high score is open keeps the score under the name offered,
# with its replay; a display that goes away while the about box is open ends it promptly with
# status 1 and one line on stderr, instead of a loop spinning on X errors.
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

# The game started on a copy of its folder with ARGS, marked in its environment so that any
# process it leaves behind can be found; waits for its message box (a window of the
# application's title) and sets DLG to it.
mark=kelporan-e2e-$$-$RANDOM
start_with_message() {
  rm -rf "$work/game"
  mkdir -p "$work/game" "$work/config"
  cp -r "$e2e_game_dir"/. "$work/game"/
  rm -f "$work/game/vodrel.dat"
  [ -n "$drop_pack" ] && rm -f "$work/game/vodrelsh.gsl"
  KELPORAN_E2E_MARK=$mark XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy "$work/game/vodrelsh" "$@" \
    >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  wait_dialog '^Kelporan Shareware$'
}
# No process carries the game's mark any more.
nothing_left() {
  local e
  for e in /proc/[0-9]*/environ; do
    grep -qz "^KELPORAN_E2E_MARK=$mark\$" "$e" 2>/dev/null && return 1
  done
  return 0
}
# SIGTERM now; the game must be gone within 2 s, nothing of it left. Sets CODE.
terminate_within_2s() {
  local t0=$EPOCHREALTIME took
  kill -s TERM "$game_pid"
  ends_promptly "$1"
  took=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }')
  awk -v t="$took" 'BEGIN { exit !(t < 2) }' || fail "$1: the game took $took s to end"
  sleep 0.2
  nothing_left || fail "$1: a process of the game is left behind"
  echo "ok SIGTERM with $1 ends the game in $took s, nothing left (status $CODE)"
}

# A replay that cannot be played: the skinned message box, as wide as its skin.
printf 'KPREPLAY\001\000cut' >"$work/cut.kpreplay"
drop_pack=""
start_with_message --replay "$work/cut.kpreplay"
width=$(xtry xdotool getwindowgeometry --shell "$DLG" | sed -n 's/^WIDTH=//p')
[ "$width" = 325 ] || fail "the replay's message box is $width wide, not the skin's 325"
terminate_within_2s "the replay's message box"
[ "$CODE" -eq 0 ] || fail "the replay's message box: exit status $CODE"

# No pack: the general error's box, plain, and the failure status.
drop_pack=1
start_with_message
terminate_within_2s "the start-up error's box"
[ "$CODE" -eq 1 ] || fail "the start-up error's box: exit status $CODE, not 1"
drop_pack=""

# A game played to its end (every piece dropped at once) opens the name box; SIGHUP then
# keeps the score under the type's own name, its replay beside it.
WIN=""
start_game
before=$(md5sum <"$work/game/vodrel.dat")
key F2
wait_until "a running game" pause_button
deadline=$((SECONDS + E2E_WAIT * 3))
until xdotool search --onlyvisible --name '^High score$' >/dev/null 2>&1; do
  game_alive || fail "the game ended before its name box showed"
  [ "$SECONDS" -lt "$deadline" ] || fail "no name box"
  key Down Down Down Down Down Down Down Down
done
sleep 0.3
kill -s HUP "$game_pid"
ends_promptly "SIGHUP with the name box open"
[ "$CODE" -eq 0 ] || fail "SIGHUP with the name box open: exit status $CODE"
[ "$(md5sum <"$work/game/vodrel.dat")" != "$before" ] || fail "SIGHUP with the name box open: the score was not saved"
grep -q ' GAME A$' "$work/game/replays/index" 2>/dev/null || fail "SIGHUP with the name box open: no entry of GAME A in the replays' index"
ls "$work/game/replays/"*.kpreplay >/dev/null 2>&1 || fail "SIGHUP with the name box open: no replay kept"
echo "ok SIGHUP with the name box open keeps the score under GAME A, with its replay"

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
