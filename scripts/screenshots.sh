#!/usr/bin/env bash
# Makes the README's screenshots from the real game, so that they can be made again after
# any change:
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, docs/screenshots)
# BUILD_DIR must hold the built game (kelporan/), kelporan-sim and kelporan-plan (bin/).
#
# The title and the game's screens come from the headless simulator, whose pictures of the
# window are exact and the same at every run. kelporan-plan plays the games on the game's own
# rules and writes them as kelporan-sim scripts: a Game A game to the win gives the pictures
# of play, pause, level-up, win and the high-score table; the same game with the pieces
# dropped as they come gives the game-over picture; a short Game B game gives its own.
# kelporan-sim replays each script with "shot" events at the frames wanted. The dialogs come
# from the real program on a private virtual X display, each over the main window (the name
# box after a game played to its end, the message box for that game's replay altered).
# Outside the windows' outlines the pictures are
# transparent.
set -euo pipefail

if [ "${1:-}" = --dialogs ]; then
  # Under the private X display: help, about, the options, a question and the name box over
  # the main window.
  raw=$2
  game_dir=$3
  work=$(mktemp -d)
  pid=""
  trap '[ -n "$pid" ] && { kill "$pid"; sleep 1; kill -9 "$pid"; } 2>/dev/null; rm -rf "$work"' EXIT
  # shellcheck source=scripts/xtry.sh
  source "$(dirname "$0")/xtry.sh"
  wait_window() {
    local found=""
    for _ in $(seq 1 300); do
      found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
      [ -n "$found" ] && break
      sleep 0.1
    done
    [ -n "$found" ] || { echo "screenshots: no window $1" >&2; exit 1; }
    echo "$found"
  }
  wait_gone() {
    for _ in $(seq 1 300); do
      xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
      sleep 0.1
    done
    echo "screenshots: the window $1 did not close" >&2
    exit 1
  }
  # Crops the screen to the smallest rectangle around the main window and window $1.
  grab_over_main() {
    local geometry X Y WIDTH HEIGHT x0 y0 x1 y1
    geometry=$(xtry xdotool getwindowgeometry --shell "$1")
    eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$' <<<"$geometry")"
    x0=$((X < MX ? X : MX))
    y0=$((Y < MY ? Y : MY))
    x1=$((X + WIDTH > MX + 426 ? X + WIDTH : MX + 426))
    y1=$((Y + HEIGHT > MY + 441 ? Y + HEIGHT : MY + 441))
    xtry import -window root -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$2"
  }
  mkdir -p "$work/game"
  cp -r "$game_dir"/. "$work/game"/
  rm -f "$work/game/vodrel.dat"
  XDG_CONFIG_HOME=$work SDL_AUDIODRIVER=dummy "$work/game/vodrelsh" >/dev/null 2>"$work/err.txt" &
  pid=$!
  main=$(wait_window '^Kelporan : Cool and Fresh!$')
  # The root window in the key colour, so that what lies outside the windows can be cut away
  # (set while the game is connected: the server forgets it when its last client leaves).
  convert -size 8x8 xc:'#ff00ff' "$work/key.png"
  display -window root "$work/key.png" || true
  geometry=$(xtry xdotool getwindowgeometry --shell "$main")
  MX=$(sed -n 's/^X=//p' <<<"$geometry")
  MY=$(sed -n 's/^Y=//p' <<<"$geometry")
  xtry timeout 10 xdotool windowfocus --sync "$main"
  sleep 2  # the fish swim in
  xtry xdotool key F1
  help=$(wait_window 'Help$')
  sleep 1.5
  grab_over_main "$help" "$raw/help.png"
  xtry xdotool key Escape
  wait_gone 'Help$'
  xtry xdotool key alt+space
  about=$(wait_window '^About$')
  sleep 1
  grab_over_main "$about" "$raw/about.png"
  xtry xdotool key Escape
  wait_gone '^About$'
  # The options window, its third line (Move down's keys) picked.
  xtry xdotool key F6
  options=$(wait_window '^Options$')
  xtry xdotool key --delay 60 Down Down
  sleep 1
  grab_over_main "$options" "$raw/options.png"
  xtry xdotool key Escape
  wait_gone '^Options$'
  # A game with a few pieces landed, then the question of F4.
  xtry xdotool key F2
  sleep 2.5
  for keys in "Left Left" "Right Right Right Right" "Up" "Right" "Left Left Left Left"; do
    # shellcheck disable=SC2086
    xtry xdotool key --delay 40 $keys Down Down Down Down Down Down Down Down Down Down Down Down Down Down
    sleep 0.6
  done
  xtry xdotool key F4
  confirm=$(wait_window '^Confirm$')
  sleep 1
  grab_over_main "$confirm" "$raw/confirm.png"
  xtry xdotool key n
  wait_gone '^Confirm$'
  # The game to its end, every piece dropped at once: its score earns a place in the fresh
  # high-score table, and the name box asks for a name.
  for _ in $(seq 1 150); do
    xdotool search --onlyvisible --name '^High score$' >/dev/null 2>&1 && break
    xtry xdotool key --delay 20 Down Down Down Down Down Down Down Down Down Down
  done
  name=$(wait_window '^High score$')
  xtry xdotool type --delay 40 "Mara Reef"
  sleep 0.5
  grab_over_main "$name" "$raw/name-entry.png"
  xtry xdotool key Return
  wait_gone '^High score$'
  xtry xdotool key alt+F4
  wait "$pid"
  pid=""
  # That game's replay with another final score (its checksum made anew) does not play out
  # as recorded: the game says so in its message box over the title.
  friend=game-a_0005000_ANNA_20261216-101502.kpreplay
  python3 - "$work"/game/replays/*.kpreplay "$work/$friend" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], "rb").read()[:-4])
score = struct.unpack_from("<I", data, 16)[0]
struct.pack_into("<I", data, 16, score + 1000)
open(sys.argv[2], "wb").write(data + struct.pack("<I", zlib.crc32(data)))
PY
  cd "$work"
  XDG_CONFIG_HOME=$work SDL_AUDIODRIVER=dummy "$work/game/vodrelsh" --replay "$friend" >/dev/null 2>"$work/err.txt" &
  pid=$!
  main=$(wait_window '^Kelporan : Cool and Fresh!$')
  geometry=$(xtry xdotool getwindowgeometry --shell "$main")
  MX=$(sed -n 's/^X=//p' <<<"$geometry")
  MY=$(sed -n 's/^Y=//p' <<<"$geometry")
  message=$(wait_window '^Kelporan Shareware$')
  sleep 1.5
  grab_over_main "$message" "$raw/message.png"
  xtry xdotool key Return
  wait_gone '^Kelporan Shareware$'
  xtry timeout 10 xdotool windowfocus --sync "$main"
  xtry xdotool key alt+F4
  wait "$pid"
  pid=""
  exit 0
fi

self=$(realpath "$0")
root=$(dirname "$self")/..
build_dir=$(realpath -m "${1:-$root/build}")
out_dir=$(realpath -m "${2:-$root/docs/screenshots}")
sim=$build_dir/bin/kelporan-sim
plan=$build_dir/bin/kelporan-plan
game_dir=$build_dir/kelporan
for tool in python3 convert import xvfb-run xdotool display; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is needed" >&2; exit 1; }
done
for tool in "$sim" "$plan"; do
  [ -x "$tool" ] || { echo "screenshots: no $tool (build the target $(basename "$tool"))" >&2; exit 1; }
done
if [ ! -x "$game_dir/vodrelsh" ] || [ ! -f "$game_dir/vodrelsh.gsl" ]; then
  echo "screenshots: no built game in $game_dir" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raw=$work/raw
mkdir -p "$raw" "$work/sim" "$out_dir"
ln -s "$game_dir/vodrelsh.gsl" "$work/sim/vodrelsh.gsl"

# run_sim SEED FRAMES SCRIPT: kelporan-sim on a fresh settings file; its lines on stdout.
# SIM_ARGS: more options for kelporan-sim (a replays folder).
run_sim() {
  rm -f "$work/sim/vodrel.dat"
  rm -rf "$work/replays"
  # shellcheck disable=SC2086
  "$sim" ${SIM_ARGS:-} --seed "$1" --frames "$2" --dir "$work/sim" "$3" || {
    echo "screenshots: kelporan-sim failed on $3" >&2
    exit 1
  }
}
# frames_of SCRIPT: the last frame of a script kelporan-plan wrote ("# seed S frames F").
frames_of() { sed -n '1s/^# seed [0-9]* frames \([0-9]*\)$/\1/p' "$1"; }
# make_plan OUT ARGS...: kelporan-plan's script for the game folder into OUT; its report
# into OUT.log. Fails quietly, so that a caller may try another seed.
make_plan() {
  local out=$1
  shift
  "$plan" --dir "$game_dir" "$@" >"$out" 2>"$out.log"
}
# shoot SEED SCRIPT FRAME:NAME...: replays SCRIPT with a picture of the window after each
# FRAME, to $raw/NAME, with as many frames as the last picture needs.
shoot() {
  local seed=$1 script=$2 last=0 shot frame name
  shift 2
  cp "$script" "$work/shots.txt"
  for shot in "$@"; do
    frame=${shot%%:*}
    name=${shot#*:}
    echo "$frame shot $raw/$name" >>"$work/shots.txt"
    ((frame > last)) && last=$frame
  done
  run_sim "$seed" "$last" "$work/shots.txt" >/dev/null
  for shot in "$@"; do
    [ -s "$raw/${shot#*:}" ] || { echo "screenshots: no picture ${shot#*:}" >&2; exit 1; }
  done
}

# The title: the fish have swum in.
: >"$work/none.txt"
shoot 3 "$work/none.txt" 40:title.png

# Game A to the win, on the first seed whose planned game is won.
seed=""
for s in $(seq 1 39); do
  if make_plan "$work/win.txt" --plan win --seed "$s"; then
    seed=$s
    break
  fi
done
[ -n "$seed" ] || { echo "screenshots: no seed gave a won game" >&2; exit 1; }
win=$(frames_of "$work/win.txt")
levelup=$(sed -n 's/.*first level-up at frame \([0-9]*\).*/\1/p' "$work/win.txt.log")
if [ -z "$win" ] || [ -z "$levelup" ]; then
  echo "screenshots: the won game has no level-up" >&2
  exit 1
fi
echo "screenshots: seed $seed: $(sed 's/^kelporan-plan: //' "$work/win.txt.log")"

# Level-up: the picture blinks over the board that completed level 1; then the win.
shoot "$seed" "$work/win.txt" "$((levelup + 24)):levelup.png" "$((win + 2)):win.png"
# The won game's score goes into the high-score table under a name; F5 shows the table.
{
  cat "$work/win.txt"
  echo "1 name Mara Reef"
  echo "$((win + 120)) key f5"
} >"$work/scores.txt"
shoot "$seed" "$work/scores.txt" "$((win + 130)):high-scores.png"

# The won game's replay, kept with its entry: watched from the table (Enter picks the new
# entry, Enter again plays it), and, on the title after the table's turn, as the demo.
{
  cat "$work/scores.txt"
  echo "$((win + 125)) key enter"
  echo "$((win + 130)) key enter"
} >"$work/replay.txt"
SIM_ARGS="--replays $work/replays" shoot "$seed" "$work/replay.txt" "$((win + 130 + levelup - 200)):replay.png"
SIM_ARGS="--replays $work/replays" shoot "$seed" "$work/scores.txt" "$((win + 120 + 200 + 400)):demo.png"

# In play: a piece in mid-water in level 1 over a few landed ones (the first piece from the
# 11th on that comes over 12 to 24 blocks); then paused there.
run_sim "$seed" "$win" "$work/win.txt" >"$work/win.jsonl"
piece=$(python3 -c '
import json, sys
levelup, piece, before = int(sys.argv[1]), 0, None
for line in sys.stdin:
    state = json.loads(line)
    falling = state["mode"] == 2 and state["ps"] == 2
    if falling and not before:
        blocks = sum(cell != "0" for cell in state["board"])
        if piece >= 10 and state["frame"] < levelup and 12 <= blocks <= 24:
            print(piece)
            break
        piece += 1
    before = falling
' "$levelup" <"$work/win.jsonl")
[ -n "$piece" ] || { echo "screenshots: no piece of level 1 to show in play" >&2; exit 1; }
make_plan "$work/flight.txt" --plan win --seed "$seed" --in-flight "$piece" || {
  cat "$work/flight.txt.log" >&2
  exit 1
}
at=$(frames_of "$work/flight.txt")
shoot "$seed" "$work/flight.txt" "$at:game-a.png"
# The same moment with the landing shadow on: the piece's outline where it would land.
SIM_ARGS="--shadow" shoot "$seed" "$work/flight.txt" "$at:shadow.png"
cp "$work/flight.txt" "$work/paused.txt"
echo "$((at + 1)) key f2" >>"$work/paused.txt"
shoot "$seed" "$work/paused.txt" "$((at + 9)):paused.png"

# Game over: the same game, every piece from the 21st on dropped where it appears.
make_plan "$work/lost.txt" --plan lose-after 20 --seed "$seed" || { cat "$work/lost.txt.log" >&2; exit 1; }
shoot "$seed" "$work/lost.txt" "$(($(frames_of "$work/lost.txt") + 70)):game-over.png"

# Game B: fourteen pieces, the last in mid-water over the columns of the others.
make_plan "$work/game-b.txt" --plan game-b 14 --seed "$seed" --in-flight 13 || {
  cat "$work/game-b.txt.log" >&2
  exit 1
}
shoot "$seed" "$work/game-b.txt" "$(frames_of "$work/game-b.txt"):game-b.png"

xvfb-run -a -s "-screen 0 1024x768x24" bash "$self" --dialogs "$raw" "$game_dir"

# Outside the windows' outlines (the key colour of the skins and of the private display's
# root) becomes transparent; metadata goes.
for f in "$work"/raw/*.png; do
  convert "$f" -transparent '#ff00ff' -strip -define png:compression-level=9 "$out_dir/$(basename "$f")"
done
ls -l "$out_dir"
