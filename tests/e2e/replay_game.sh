#!/usr/bin/env bash
# A game of each type played through the real program ends in a replay that plays the same:
# a Game A game and then a Game B game, each with its level-ups, a pause by F2, a focus loss
# and a question answered No, played to a loss that takes a place in the high-score table and
# gets a name. The game's state is followed through its KELPORAN_TRACE lines, and
# `kelporan-plan --advise` gives the keys of each piece (replay_game.py play). Then each
# entry's replay file, found through the replays folder's index, is played by `kelporan-sim
# --replay`: it must end as recorded, on the frame, with the score, the level and the board
# the game ended with, show at every frame the game traced what the game showed (the pauses
# included), and the entry must hold that score and level (replay_game.py check).
# Arguments: the game folder, kelporan-sim, kelporan-plan.
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh"

sim=$2
plan=$3
helper=$(dirname "$0")/replay_game.py
# Two level-ups in each: Game A 15 and 20 rows, Game B 30 and 40 cells.
level_ups_a=${E2E_LEVEL_UPS_A:-2}
level_ups_b=${E2E_LEVEL_UPS_B:-2}
export KELPORAN_TRACE=1

# The game's stderr holds a trace line for each piece: a failure shows its other lines and
# the last trace lines only.
fail() {
  echo "FAIL: $*"
  if [ -f "$shot" ]; then
    local keep="${TMPDIR:-/tmp}/kelporan-$e2e_name-failed.png"
    cp "$shot" "$keep" 2>/dev/null && echo "last picture of the window: $keep"
  fi
  if [ -s "$work/err.txt" ]; then
    echo "game's stderr (without its trace):"
    grep -v '^vodrelsh: trace ' "$work/err.txt"
    echo "its last trace lines:"
    grep '^vodrelsh: trace ' "$work/err.txt" | tail -n 8
  fi
  exit 1
}

start_game

# Another program's window, to take the focus from the game later.
open_other_window
focus_game

# play TYPE NAME LEVEL-UPS: a game of TYPE (0: Game A, 1: Game B) from F2 to its loss; the
# name box takes NAME. The game's state lines go to $work/trace-TYPE.
play() {
  local t0=$EPOCHREALTIME
  python3 "$helper" play --trace "$work/err.txt" --pid "$game_pid" --plan "$plan" --window "$WIN" \
    --other "$other" --type "$1" --level-ups "$3" --wait $((E2E_WAIT + 20)) >"$work/trace-$1" ||
    fail "the game of type $1 was not played as planned"
  met "a game of type $1 played to its loss" "$t0"
  wait_dialog '^High score$'
  xtry xdotool type --delay 40 "$2" || fail "xdotool type"
  key Return
  wait_dialog_gone '^High score$'
}

play 0 "Diver A" "$level_ups_a"
# F4 on the game-over screen switches to Game B at once.
key F4
wait_until "the Game B button" game_b_button
play 1 "Diver B" "$level_ups_b"

# The settings file holds the tables once the program has ended.
key alt+F4
expect_exit

for type in 0 1; do
  name=$([ "$type" = 0 ] && echo "Diver A" || echo "Diver B")
  python3 "$helper" check --sim "$sim" --dir "$work/game" --type "$type" --name "$name" \
    --game "$work/trace-$type" || fail "the replay of the game of type $type"
done
echo "PASS"
