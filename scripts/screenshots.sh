#!/usr/bin/env bash
# Makes the README's screenshots from the real game, so that they can be made again after
# any change:
#   scripts/screenshots.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, docs/screenshots)
# BUILD_DIR must hold the built game (kelporan/) and kelporan-sim (bin/).
#
# The title and the game's screens come from the headless simulator, whose pictures of the
# window are exact and the same at every run: a Game A game is planned piece by piece (the
# simulator is run again and again on the script so far) and played to the win, which gives
# the pictures of play, pause, level-up and win; the same game with the pieces dropped as
# they come gives the game-over picture; a short Game B game gives its own. The dialogs come
# from the real program on a private virtual X display, each over the main window (the name
# box after a game played to its end). Outside the windows' outlines the pictures are
# transparent.
set -euo pipefail

if [ "${1:-}" = --dialogs ]; then
  # Under the private X display: help, about, a question and the name box over the main
  # window.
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
  exit 0
fi

self=$(realpath "$0")
root=$(dirname "$self")/..
build_dir=$(realpath -m "${1:-$root/build}")
out_dir=$(realpath -m "${2:-$root/docs/screenshots}")
sim=$build_dir/bin/kelporan-sim
game_dir=$build_dir/kelporan
for tool in python3 convert import xvfb-run xdotool display; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is needed" >&2; exit 1; }
done
[ -x "$sim" ] || { echo "screenshots: no $sim (build the target kelporan-sim)" >&2; exit 1; }
if [ ! -x "$game_dir/vodrelsh" ] || [ ! -f "$game_dir/vodrelsh.gsl" ]; then
  echo "screenshots: no built game in $game_dir" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/raw" "$out_dir"

python3 - "$sim" "$game_dir/vodrelsh.gsl" "$work" <<'PY'
import json
import os
import subprocess
import sys

SIM, PACK, WORK = sys.argv[1:4]
RAW = os.path.join(WORK, "raw")
GAMEDIR = os.path.join(WORK, "sim")
COLS, ROWS = 7, 14
SEEDS = range(1, 40)  # the first seed whose planned game is won

os.makedirs(GAMEDIR, exist_ok=True)
os.symlink(os.path.abspath(PACK), os.path.join(GAMEDIR, "vodrelsh.gsl"))


def run(seed, events, frames):
    """Runs the simulator on a fresh settings file; the state of every frame."""
    script = os.path.join(WORK, "script.txt")
    with open(script, "w") as f:
        for frame, text in events:
            f.write(f"{frame} {text}\n")
    if os.path.exists(os.path.join(GAMEDIR, "vodrel.dat")):
        os.remove(os.path.join(GAMEDIR, "vodrel.dat"))
    p = subprocess.run([SIM, "--seed", str(seed), "--frames", str(frames), "--dir", GAMEDIR, script],
                       capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"screenshots: kelporan-sim failed ({p.returncode}): {p.stderr}")
    return [json.loads(line) for line in p.stdout.splitlines()]


# The board and the pieces as the game has them: cells of a piece at its place plus the first
# offset, the two transforms of each game type, and landing.
def blocks(p, x, y):
    ox, oy = p["offsets"][0]
    for i, ch in enumerate(p["cells"]):
        if ch != " ":
            yield x + ox + i % p["w"], y + oy + i // p["w"], ch


def fits(board, p, x, y):
    return all(0 <= bx < COLS and 0 <= by < ROWS and board[by][bx] == 0 for bx, by, _ in blocks(p, x, y))


def quarter(p):
    w, h = p["w"], p["h"]
    cells = [" "] * (w * h)
    for cy in range(h):
        for cx in range(w):
            cells[(w - 1 - cx) * h + cy] = p["cells"][cy * w + cx]
    return {"w": h, "h": w, "offsets": p["offsets"][1:] + p["offsets"][:1], "cells": "".join(cells)}


def mirror(p):
    w = p["w"]
    rows = [p["cells"][i:i + w] for i in range(0, len(p["cells"]), w)]
    return dict(p, cells="".join(r[::-1] for r in rows))


def cycle(p):
    return dict(p, cells=p["cells"][1:] + p["cells"][:1])


def settle(board, p, x, y):
    b = [row[:] for row in board]
    for bx, by, ch in blocks(p, x, y):
        b[by][bx] = int(ch)
    return b


def clear_rows(board):
    kept = [row for row in board if not all(row)]
    return [[0] * COLS for _ in range(ROWS - len(kept))] + kept, ROWS - len(kept)


def board_of(state):
    s = state["board"]
    return [[int(s[r * COLS + c]) for c in range(COLS)] for r in range(ROWS)]


def placements(board, piece, x0, y0, game_b):
    """Every landing the keys reach: transforms where the piece appears, sideways moves,
    then Down until it lands. Yields (keys, piece, x, y)."""
    up, space = (cycle, quarter) if game_b else (quarter, mirror)
    seen = set()
    for n_up in range(3 if game_b else 4):
        for n_space in range(2):
            p, keys, ok = piece, [], True
            for name, fn, n in (("up", up, n_up), ("space", space, n_space)):
                for _ in range(n):
                    p = fn(p)
                    keys.append(name)
                    ok = ok and fits(board, p, x0, y0)
            if not ok:
                continue
            for step in (-1, 1):
                x, moves = x0, []
                while True:
                    shape = (p["cells"], p["w"], tuple(map(tuple, p["offsets"])), x)
                    if shape not in seen:
                        seen.add(shape)
                        y = y0
                        while fits(board, p, x, y + 1):
                            y += 1
                        yield keys + moves + ["down"] * (y - y0 + 1), p, x, y
                    if not fits(board, p, x + step, y0):
                        break
                    x += step
                    moves.append("left" if step < 0 else "right")


def score_a(board, p, x, y):
    """A well-known weighing of a Game A landing: low landings, cleared rows, few holes,
    wells and changes between filled and empty cells."""
    b, lines = clear_rows(settle(board, p, x, y))
    cells = list(blocks(p, x, y))
    landing = ROWS - sum(by for _, by, _ in cells) / len(cells)
    row_tr = col_tr = holes = wells = 0
    for r in range(ROWS):
        prev = 1
        for c in range(COLS):
            filled = 1 if b[r][c] else 0
            row_tr += filled != prev
            prev = filled
        row_tr += prev != 1
    for c in range(COLS):
        prev, depth = 0, 0
        for r in range(ROWS):
            filled = 1 if b[r][c] else 0
            col_tr += filled != prev
            holes += not filled and prev
            prev = filled
            left = b[r][c - 1] if c > 0 else 1
            right = b[r][c + 1] if c < COLS - 1 else 1
            depth = depth + 1 if not filled and left and right else 0
            wells += depth
        col_tr += prev != 1
    return -4.5 * landing + 3.42 * lines - 3.22 * row_tr - 9.35 * col_tr - 7.9 * holes - 3.39 * wells


def best_a(board, piece, x0, y0, index=0):
    return max(placements(board, piece, x0, y0, False), key=lambda c: score_a(board, *c[1:]))


def best_b(board, piece, x0, y0, index=0):
    """Game B, for a picture of a game under way: low, even stacks with colours side by side."""
    def score(c):
        b = settle(board, *c[1:])
        heights = [next((ROWS - r for r in range(ROWS) if b[r][col]), 0) for col in range(COLS)]
        pairs = sum(1 for r in range(ROWS) for col in range(COLS) for dr, dc in ((0, 1), (1, 0), (1, 1), (1, -1))
                    if b[r][col] and 0 <= r + dr < ROWS and 0 <= col + dc < COLS and b[r + dr][col + dc] == b[r][col])
        return pairs - 0.6 * max(heights) - 0.3 * sum(abs(heights[i] - heights[i + 1]) for i in range(COLS - 1))
    return max(placements(board, piece, x0, y0, True), key=score)


def straight_down(board, piece, x0, y0):
    """The piece dropped where it appears; no key at all when it does not fit there (a key
    then would still move or land it before the game sees that it does not fit)."""
    if not fits(board, piece, x0, y0):
        return [], piece, x0, y0
    return next(placements(board, piece, x0, y0, False))


def spawns(lines):
    """The states of the frames on which a new piece started to fall."""
    out, prev = [], None
    for st in lines:
        if st["mode"] == 2 and st["ps"] == 2 and not (prev and prev["mode"] == 2 and prev["ps"] == 2):
            out.append(st)
        prev = st
    return out


def key_events(start, plan):
    return start + [(p["frame"] + 1, "key " + k) for p in plan for k in p["keys"]]


def play(seed, game_b, choose, enough):
    """Plays a game with CHOOSE placing each piece until ENOUGH(lines, plan) gives a result.
    The game deals its pieces in the same order whatever the player does, so one run of the
    simulator shows the pieces to come (those after the planned part fall on their own). The
    plan is carried on over them in this script's model of the board: all of a piece's keys
    on the frame after it appears; the next piece 11 frames later, or 21 after cleared rows.
    The next run checks the plan and keeps it up to the first piece that did not appear when
    and where foreseen. Returns (events, plan, lines, result) or None for a lost game."""
    start = [(1, "key f4"), (1, "key f2")] if game_b else [(1, "key f2")]
    plan = []
    while True:
        lines = run(seed, key_events(start, plan), (plan[-1]["frame"] if plan else 0) + 4000)
        got = spawns(lines)
        ok = 0
        while (ok < min(len(plan), len(got)) and got[ok]["frame"] == plan[ok]["frame"]
               and board_of(got[ok]) == plan[ok]["board"]):
            ok += 1
        plan = plan[:ok]
        result = enough(lines, plan)
        if result is not None:
            return key_events(start, plan), plan, lines, result
        if ok >= len(got):
            return None
        st = got[ok]
        board, frame, heat = board_of(st), st["frame"], st["heat"]
        for piece in [g["piece"] for g in got[ok:]] + [got[-1]["next"]]:
            keys, p, x, y = choose(board, piece, st["x"], st["y"], len(plan))
            plan.append({"frame": frame, "board": board, "keys": keys})
            if game_b:
                break  # Game B's falls and chains are left to the next run
            board, cleared = clear_rows(settle(board, p, x, y))
            heat += cleared
            if heat >= st["limit"]:
                break  # so is the level-up
            frame += 21 if cleared else 11


def shoot(seed, events, shots, name):
    """Runs EVENTS with a picture after each frame of SHOTS {frame: file name}."""
    extra = [(f, "shot " + os.path.join(RAW, n)) for f, n in shots.items()]
    run(seed, sorted(events + extra, key=lambda e: e[0]), max(shots))
    for n in shots.values():
        if not os.path.exists(os.path.join(RAW, n)):
            sys.exit(f"screenshots: no picture {n} ({name})")


def in_flight(events, plan, k):
    """The events up to piece K, then K's keys with only half its drop: K shows in mid-water."""
    p = plan[k]
    keys = p["keys"]
    downs = sum(1 for key in keys if key == "down")
    keys = [key for key in keys if key != "down"] + ["down"] * (downs // 2)
    before = [e for e in events if e[0] <= p["frame"]]
    return before + [(p["frame"] + 1, "key " + key) for key in keys], p["frame"] + 1


# The title: the fish have swum in.
shoot(3, [], {40: "title.png"}, "title")

# Game A to the win.
for seed in SEEDS:
    game = play(seed, False, best_a,
                lambda lines, plan: next((st["frame"] for st in lines if st["mode"] == 6), None))
    if game:
        break
else:
    sys.exit("screenshots: no seed gave a won game")
events, plan, lines, win = game
print(f"screenshots: Game A won with seed {seed} in {len(plan)} pieces, frame {win}")

# Level-up: the picture blinks over the board that completed level 1.
levelup = next(st["frame"] for st in lines if st["mode"] == 2 and st["ps"] == 1)
shoot(seed, events, {levelup + 24: "levelup.png", win + 2: "win.png"}, "level-up and win")
# The won game's score goes into the high-score table under a name; F5 shows the table.
shoot(seed, events + [(1, "name Mara Reef"), (win + 120, "key f5")], {win + 130: "high-scores.png"},
      "high scores")

# In play: a piece on its way down in level 1 over a few landed ones; then paused there.
k = next(i for i, p in enumerate(plan)
         if i >= 10 and p["frame"] < levelup and 12 <= sum(map(bool, sum(p["board"], []))) <= 24)
flight, at = in_flight(events, plan, k)
shoot(seed, flight, {at: "game-a.png"}, "Game A")
shoot(seed, flight + [(at + 1, "key f2")], {at + 9: "paused.png"}, "pause")

# Game over: the same game, every piece from the 20th on dropped where it appears.
game = play(seed, False,
            lambda board, piece, x0, y0, i: (best_a if i < 20 else straight_down)(board, piece, x0, y0),
            lambda lines, plan: next((st["frame"] for st in lines if st["mode"] == 5), None)
            if len(plan) > 20 and len(spawns(lines)) == len(plan) else None)
if not game:
    sys.exit("screenshots: the dropped pieces did not end the game")
shoot(seed, game[0], {game[3] + 70: "game-over.png"}, "game over")

# Game B: a dozen columns in.
game = play(seed, True, best_b, lambda lines, plan: True if len(plan) >= 14 else None)
if not game:
    sys.exit("screenshots: the Game B game was lost")
events, plan, lines, _ = game
flight, at = in_flight(events, plan, 13)
shoot(seed, flight, {at: "game-b.png"}, "Game B")
PY

xvfb-run -a -s "-screen 0 1024x768x24" bash "$self" --dialogs "$work/raw" "$game_dir"

# Outside the windows' outlines (the key colour of the skins and of the private display's
# root) becomes transparent; metadata goes.
for f in "$work"/raw/*.png; do
  convert "$f" -transparent '#ff00ff' -strip -define png:compression-level=9 "$out_dir/$(basename "$f")"
done
ls -l "$out_dir"
