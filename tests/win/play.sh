#!/usr/bin/env bash
# Playing the Windows game under Wine: F2 starts a Game A game, the arrow keys and Space move
# the piece, and pieces land and score (the game's trace lines say so); with the sound on its
# effects are real audio through the null sink, with the sound off (F3) there is silence. The
# game played on to a loss takes a place in the high-score table: the name box takes a name,
# vodrel.dat (542 bytes) and the game's replay are written beside the program, and the Linux
# simulator plays that replay to the same score, and the game plays it by --replay with its
# Windows path. Alt+F4 ends the program with exit code 0.
#   play.sh WINDOWS_GAME_DIR WINE_PREFIX LINUX_GAME_DIR KELPORAN_SIM
# shellcheck source=tests/win/winelib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/winelib.sh"
linux_game_dir=$3
sim=$4

drop_until() {
  local what=$1
  shift
  press_until "$what" "Down Down Down Down Down Down Down Down" "$@"
}

start_wine_game
key F2
wait_until "a running game" pause_button
press_until "the first piece at the left wall" Left any_block 0 0 0 4
key Up space Up Right
drop_until "a piece landed" any_block 0 6 11 13
scored() { [ "$(trace_field n)" -ge 2 ] && [ "$(trace_field score)" -gt 0 ]; }
poll_until "the landed piece scored" scored
loud=$(loudest_since 0)
[ "$loud" -ge 20 ] || fail "the effects were silent with the sound on (loudest sample $loud/1000)"
echo "ok the effects sounded (loudest sample $loud/1000)"

# The sound off: what the game plays from here on is silence.
key F3
sleep 0.5
mark=$(capture_size)
seen=$(trace_field n)
more_pieces() { [ "$(trace_field n)" -ge $((seen + 2)) ]; }
drop_until "two more pieces landed" more_pieces
sleep 0.5
loud=$(loudest_since "$mark")
[ "$loud" -eq 0 ] || fail "the sound is off, yet the game played sound (loudest sample $loud/1000)"
echo "ok silence with the sound off"

drop_until "the game to be lost" game_lost
wait_dialog '^High score$'
xtry xdotool type --delay 40 "Wine Reef" || fail "xdotool type"
key Return
wait_dialog_gone '^High score$'
final=$(trace_field score)
focus_game
key alt+F4
expect_exit

# The files beside the program.
dat=$game_copy/vodrel.dat
[ -f "$dat" ] || fail "no vodrel.dat beside the program"
[ "$(stat -c %s "$dat")" = 542 ] || fail "vodrel.dat holds $(stat -c %s "$dat") bytes, not 542"
index=$game_copy/replays/index
[ -f "$index" ] || fail "no replays/index beside the program"
file=$(sed -n 's/^0 [0-9]* [0-9]* \([^ ]*\) Wine Reef$/\1/p' "$index")
[ -n "$file" ] && [ -f "$game_copy/replays/$file" ] || fail "the index names no replay of Wine Reef's game: $(cat "$index")"
# The Linux game reads the Windows settings file: its table holds the new entry.
mkdir -p "$work/reader"
cp "$linux_game_dir/vodrelsh.gsl" "$dat" "$work/reader/"
: >"$work/none.txt"
"$sim" --last --seed 1 --frames 1 --dir "$work/reader" "$work/none.txt" | grep -q "\[\"Wine Reef\",$(trace_field score)," ||
  fail "the Linux game does not read the entry from the Windows vodrel.dat"
echo "ok vodrel.dat and the replay $file"

# The Linux simulator plays the Windows replay to the same end.
last=$("$sim" --replay "$game_copy/replays/$file" --dir "$linux_game_dir" | tail -n 1)
grep -q '"matches":true' <<<"$last" || fail "the replay does not play as recorded: $last"
grep -q "\"score\":$final," <<<"$last" || fail "the replay ends with another score than the game's $final: $last"
echo "ok kelporan-sim plays the replay to the score $final"

# --replay with the file's Windows path: the game shows the replayed game in its playfield.
replay_shown() { any_block 0 6 9 13 && ! on_title; }
LAUNCH_SHOWS="the replayed game" LAUNCH_CHECK=replay_shown \
  launch_wine_game "$game_copy/vodrelsh.exe" --replay "$(winepath -w "$game_copy/replays/$file")"
focus_game
key alt+F4
expect_exit
echo "PASS"
