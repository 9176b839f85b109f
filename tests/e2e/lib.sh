# shellcheck shell=bash
# Shared by the scripts that play the real game on the virtual X display (sourced, not run):
# a private copy of the game folder, the game's window, pictures of it and probes of their
# pixels at known places, waiting for a condition with a time limit, keys, clicks, the
# dialogs, and the end of the program.
#
# Places are in the main window's pixels. The playfield lies at (108, 53); board cell (c, r)
# is drawn at (c x 25 + 2, r x 25 + 3) inside it, 25 pixels square.

set -u

e2e_game_dir=$1
e2e_name=$(basename "$0" .sh)
if [ -z "${DISPLAY:-}" ]; then echo "needs an X display (run under xvfb-run)"; exit 1; fi
work=$(mktemp -d)
shot=$work/shot.png
game_pid=""
other_pid=""
WIN=""
WX=0
WY=0
# A sanitizer build on a busy machine is many times slower: every wait allows for that.
E2E_WAIT=${E2E_WAIT:-40}

e2e_cleanup() {
  # A game left running when the display goes away would never end: make sure it ends now.
  if [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; then
    sleep 1
    kill -9 "$game_pid" 2>/dev/null
  fi
  [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
  rm -rf "$work"
}
trap e2e_cleanup EXIT

# Ends the test as failed; the last picture of the window is kept for a look.
fail() {
  echo "FAIL: $*"
  if [ -f "$shot" ]; then
    local keep="${TMPDIR:-/tmp}/kelporan-$e2e_name-failed.png"
    cp "$shot" "$keep" 2>/dev/null && echo "last picture of the window: $keep"
  fi
  if [ -s "$work/err.txt" ]; then echo "game's stderr:"; cat "$work/err.txt"; fi
  exit 1
}

# shellcheck source=scripts/xtry.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xtry.sh"

game_alive() { [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; }

# Waits for the started game's window ($game_pid) and checks its size (426 x 441): WIN, and
# its place on the display in WX and WY.
wait_game_window() {
  local deadline=$((SECONDS + E2E_WAIT + 20)) geometry size
  WIN=""
  while [ -z "$WIN" ]; do
    WIN=$(xdotool search --onlyvisible --name '^Kelporan : Cool and Fresh!$' 2>/dev/null | head -n 1)
    [ -n "$WIN" ] && break
    game_alive || fail "the game ended before its window showed"
    [ "$SECONDS" -lt "$deadline" ] || fail "no game window"
    sleep 0.1
  done
  geometry=$(xtry xdotool getwindowgeometry --shell "$WIN") || fail "no window geometry"
  size=$(sed -n 's/^WIDTH=//p; s/^HEIGHT=//p' <<<"$geometry" | paste -sd x)
  [ "$size" = 426x441 ] || fail "the window is $size, not 426x441"
  WX=$(sed -n 's/^X=//p' <<<"$geometry")
  WY=$(sed -n 's/^Y=//p' <<<"$geometry")
}

# The game is lost and its ending shows: the well's lower rows grey, with no coloured block.
game_lost() {
  play_button || return 1
  local kinds
  kinds=$(region 0 6 10 13)
  [ "$(grep -cx grey <<<"$kinds")" -ge 3 ] && [ "$(grep -cx block <<<"$kinds")" -eq 0 ]
}

# Starts the game on a copy of its folder without settings (Game A, sound on) and waits for
# its window and the title screen; the window gets the keyboard focus.
start_game() {
  local depth
  depth=$(xtry xwininfo -root | awk '/Depth:/ {print $2}')
  [ "${depth:-0}" -ge 24 ] || fail "the X display has depth ${depth:-unknown}; the probes need true colour"
  mkdir -p "$work/game"
  cp -r "$e2e_game_dir"/. "$work/game"/
  rm -f "$work/game/vodrel.dat"
  # A configuration folder of its own: no magnification the player chose elsewhere applies.
  mkdir -p "$work/config"
  XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy "$work/game/vodrelsh" >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  wait_game_window
  wait_until "the title screen" on_title
  focus_game
}

# The keyboard focus to the game's window (as a click on it would).
focus_game() {
  xtry timeout 10 xdotool windowfocus --sync "$WIN" >/dev/null || fail "the game window cannot take the focus"
}

# The main window's picture into $shot (where a dialog covers it, the picture is black).
grab() {
  xtry import -window "$WIN" "$shot"
}

# "r g b" a line for each x y pair (window pixels) of the last picture.
pixels() {
  local fmt=""
  while [ $# -ge 2 ]; do
    fmt+="%[fx:int(255*p{$1,$2}.r+0.5)] %[fx:int(255*p{$1,$2}.g+0.5)] %[fx:int(255*p{$1,$2}.b+0.5)]\n"
    shift 2
  done
  convert "$shot" -format "$fmt" info:
}

# Whether every given point of the last picture is near white (bright text of a picture).
all_white() {
  local r g b
  while read -r r g b; do
    [ "$r" -gt 215 ] && [ "$g" -gt 215 ] && [ "$b" -gt 215 ] || return 1
  done < <(pixels "$@")
}

# What each given board cell (c r pairs) shows in the last picture: "empty" (the dark water
# of the play background), "grey" (a block of the game-over sequence) or "block" (a
# coloured block). The probe sits at (4, 12) in the cell, on a block's plain face.
cells() {
  local pts=() r g b max min
  while [ $# -ge 2 ]; do
    pts+=($((108 + $1 * 25 + 2 + 4)) $((53 + $2 * 25 + 3 + 12)))
    shift 2
  done
  while read -r r g b; do
    max=$r; min=$r
    for v in $g $b; do
      [ "$v" -gt "$max" ] && max=$v
      [ "$v" -lt "$min" ] && min=$v
    done
    if [ "$max" -lt 120 ]; then echo empty
    elif [ $((max - min)) -lt 50 ]; then echo grey
    else echo block
    fi
  done < <(pixels "${pts[@]}")
}

# The colour of a board cell's probe point in the last picture, as "r g b".
cell_colour() { pixels $((108 + $1 * 25 + 6)) $((53 + $2 * 25 + 15)); }

# The kinds of the cells in columns C1..C2, rows R1..R2, one a line.
region() {
  local c1=$1 c2=$2 r1=$3 r2=$4 pts=() c r
  for ((c = c1; c <= c2; c++)); do
    for ((r = r1; r <= r2; r++)); do pts+=("$c" "$r"); done
  done
  cells "${pts[@]}"
}
# How many of the cells in columns C1..C2, rows R1..R2 show KIND.
count_cells() {
  local kind=$1
  shift
  region "$@" | grep -cx "$kind"
}
any_block() { [ "$(count_cells block "$@")" -gt 0 ]; }

# States read from the last picture.
# The title picture's big white lettering lies where the play background is dark water. The
# title takes turns with the high-score table: its sea-green heading band across the top of
# the playfield and light name plates down its left edge (a fish may cover one of them).
on_title() { all_white 122 118 164 113 220 118 262 118 || on_table; }
on_table() {
  local r g b light=0 n=0
  while read -r r g b; do
    n=$((n + 1))
    if [ "$n" -le 2 ]; then
      [ "$r" -lt 60 ] && [ "$g" -gt 90 ] && [ "$g" -lt 130 ] && [ "$b" -gt 120 ] && [ "$b" -lt 160 ] || return 1
    elif [ "$r" -gt 170 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ]; then
      light=$((light + 1))
    fi
  done < <(pixels 250 60 278 74 116 98 116 162 116 226 116 290 116 354)
  [ "$light" -ge 4 ]
}
# The play/pause button: the yellow triangle of "play" covers the point between the two
# bars of "pause".
play_button() {
  local r g b
  read -r r g b < <(pixels 26 123)
  [ "$r" -gt 200 ] && [ "$g" -gt 150 ] && [ "$b" -lt 130 ]
}
pause_button() { ! play_button; }
# The game-type button: Game A shows a red block where Game B shows the button's grey.
game_a_button() {
  local r g b
  read -r r g b < <(pixels 21 82)
  [ "$r" -gt 180 ] && [ "$g" -lt 110 ]
}
game_b_button() { ! game_a_button; }
# The white "Paused" lettering of the paused banner, in every picture of its animation.
paused_banner() { all_white 164 213 243 212 152 221 189 222; }
no_paused_banner() { ! paused_banner; }
playing() { pause_button && no_paused_banner; }
paused() { play_button && paused_banner; }
# A Game A piece just spawned: in columns 2 to 5 of the top rows.
piece_at_top() { any_block 2 5 0 2; }
# A Game B piece just spawned: the upright column of three blocks in column 3.
column_at_top() { [ "$(count_cells block 3 3 0 3)" -ge 3 ]; }

# Logs a condition met and how long it took since T0 (an EPOCHREALTIME).
met() {
  local t1=$EPOCHREALTIME
  printf 'ok %s (%.1f s)\n' "$1" "$(awk -v a="$2" -v b="$t1" 'BEGIN { print b - a }')"
}

# Runs CHECK (with its arguments) until it succeeds; fails after the time limit or when the
# game ends meanwhile.
poll_until() {
  local what=$1 t0=$EPOCHREALTIME
  shift
  local deadline=$((SECONDS + E2E_WAIT))
  while :; do
    game_alive || fail "the game ended while waiting for $what"
    if "$@"; then met "$what" "$t0"; return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out waiting for $what"
    sleep 0.05
  done
}

# Grabs the window until CHECK holds for the picture.
grabbed() { grab && "$@"; }
wait_until() {
  local what=$1
  shift
  poll_until "$what" grabbed "$@"
}

# Presses KEYS (one word, keys joined with spaces) until CHECK holds for the window's
# picture.
press_until() {
  local what=$1 keys=$2 t0=$EPOCHREALTIME
  shift 2
  local deadline=$((SECONDS + E2E_WAIT))
  while :; do
    game_alive || fail "the game ended while pressing $keys for $what"
    if grab && "$@"; then met "$what" "$t0"; return 0; fi
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out pressing $keys for $what"
    # shellcheck disable=SC2086
    key $keys
  done
}

# Checks that CHECK holds now and still holds after a while (something that must not change).
stays() {
  local what=$1
  shift
  grabbed "$@" || fail "not so: $what"
  sleep 0.6
  grabbed "$@" || fail "no longer so: $what"
}

# Keys to the window that has the focus, as typed.
key() { xtry xdotool key --delay 30 "$@" || fail "xdotool key $*"; }

# A left click at (x, y) of the main window. The pointer is then put away in the screen's
# corner, so that no button's tool tip comes up over the window.
click() {
  xtry xdotool mousemove $((WX + $1)) $((WY + $2)) click 1 mousemove 0 0 || fail "xdotool click $*"
}

# Waits for a visible window of the game whose name matches REGEX (a dialog) and sets DLG,
# DLGX, DLGY to it.
DLG=""
DLGX=0
DLGY=0
wait_dialog() {
  local regex=$1 deadline=$((SECONDS + E2E_WAIT)) geometry X Y
  DLG=""
  while :; do
    game_alive || fail "the game ended while waiting for the dialog $regex"
    DLG=$(xdotool search --onlyvisible --name "$regex" 2>/dev/null | head -n 1)
    [ -n "$DLG" ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "no dialog $regex"
    sleep 0.05
  done
  geometry=$(xtry xdotool getwindowgeometry --shell "$DLG") || fail "no geometry of the dialog $regex"
  X=$(sed -n 's/^X=//p' <<<"$geometry")
  Y=$(sed -n 's/^Y=//p' <<<"$geometry")
  DLGX=$X
  DLGY=$Y
}

# Waits until no window matching REGEX is visible any more.
wait_dialog_gone() {
  local regex=$1 deadline=$((SECONDS + E2E_WAIT))
  while xdotool search --onlyvisible --name "$regex" >/dev/null 2>&1; do
    game_alive || fail "the game ended while the dialog $regex was up"
    [ "$SECONDS" -lt "$deadline" ] || fail "the dialog $regex did not close"
    sleep 0.05
  done
}

# A left click at (x, y) of the dialog last found by wait_dialog.
click_dialog() {
  xtry xdotool mousemove $((DLGX + $1)) $((DLGY + $2)) click 1 mousemove 0 0 || fail "xdotool click on the dialog"
}

# Waits for the game to end by itself and checks that it ended well.
expect_exit() {
  local deadline=$((SECONDS + E2E_WAIT)) code
  while game_alive; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the game did not end"
    sleep 0.1
  done
  wait "$game_pid"
  code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code"
  if xdotool search --name '^Kelporan : Cool and Fresh!$' >/dev/null 2>&1; then
    fail "the game's window is still there"
  fi
}

# Shows another program's window (a small picture shown by ImageMagick) that can take the
# keyboard focus from the game: its window id in $other, its process in $other_pid.
open_other_window() {
  convert -size 60x40 xc:steelblue "$work/other.png"
  display -title kelporan-e2e-other -geometry +0+0 "$work/other.png" &
  other_pid=$!
  other=""
  local deadline=$((SECONDS + E2E_WAIT))
  while [ -z "$other" ]; do
    other=$(xdotool search --onlyvisible --name '^kelporan-e2e-other' 2>/dev/null | head -n 1)
    [ -n "$other" ] && break
    [ "$SECONDS" -lt "$deadline" ] || fail "the other window did not show"
    sleep 0.1
  done
}
