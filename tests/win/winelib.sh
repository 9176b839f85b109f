# shellcheck shell=bash
# Shared by the scripts that play the Windows game under Wine (sourced, not run), on top of
# the Linux flows' helpers (tests/e2e/lib.sh): the same window, pictures, probes, keys and
# clicks, with the game started by Wine from a copy of the Windows folder.
#   $1  the Windows game folder (vodrelsh.exe and the rest)
#   $2  the Wine prefix the run shares (made by prefix.sh)
# A window manager (openbox) runs on the display while the flow does: without one, Wine
# waits two seconds at every window's close. Sound goes to ALSA's null device through a
# file: $work/capture.raw holds every sample the game played (float, stereo, 44.1 kHz).

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

wine_prefix=$2
[ -f "$e2e_game_dir/vodrelsh.exe" ] || fail "no Windows game in $e2e_game_dir (scripts/build-windows.sh makes it)"
[ -f "$wine_prefix/system.reg" ] || fail "no Wine prefix in $wine_prefix"
command -v wine >/dev/null || fail "wine is missing (scripts/install-deps.sh installs it)"
command -v openbox >/dev/null || fail "openbox is missing (scripts/install-deps.sh installs it)"
# Unix names are UTF-8 to Wine, whatever the run's locale.
export WINEPREFIX=$wine_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8 LC_ALL=C.UTF-8
capture=$work/capture.raw
# The copy of the game a flow plays, in a folder whose name is not ASCII nor free of blanks,
# so that every file the game opens goes through its name's UTF-8 and wide forms.
game_copy="$work/Kelp \xC3\xA9t\xC3\xA9 100%/game"
game_copy=$(printf '%b' "$game_copy")

wm_pid=""
# Nothing of the flow is left on the display for the next test: no Wine process (the
# uninstall's batch file may still run), no window manager.
wine_cleanup() {
  e2e_cleanup
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
  fi
}
trap wine_cleanup EXIT

openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!

# A home whose ALSA configuration sends the default device to the null sink through a file.
mkdir -p "$work/home"
cat >"$work/home/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "null"
  file "$capture"
  format "raw"
}
ASOUND

# Wine's first program after its server ended now and then never starts: the flow begins
# once a trivial one has run, with a fresh server when the first try hangs.
wine_started=0
for _ in 1 2 3; do
  if HOME=$work/home timeout 20 wine cmd /c exit >/dev/null 2>&1; then
    wine_started=1
    break
  fi
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
done
[ "$wine_started" = 1 ] || fail "Wine does not start a program in the prefix $wine_prefix"

# Copies the Windows folder to $game_copy (without settings: Game A, sound on) and starts
# the game under Wine with the given arguments, its trace lines on stderr; waits for its
# window (426 x 441) and the title screen, and gives it the keyboard focus.
start_wine_game() {
  mkdir -p "$game_copy"
  cp -r "$e2e_game_dir"/. "$game_copy"/
  rm -rf "$game_copy/vodrel.dat" "$game_copy/replays"
  launch_wine_game "$game_copy/vodrelsh.exe" "$@"
}

# Starts PROGRAM (a Unix or Windows path) under Wine with the given arguments, and waits as
# start_wine_game does (for what $LAUNCH_SHOWS names instead of the title, when set).
launch_wine_game() {
  rm -f "$capture"
  (cd "$work" && HOME=$work/home KELPORAN_TRACE=1 exec wine "$@") >"$work/out.txt" 2>"$work/err.txt" &
  game_pid=$!
  wait_game_window
  wait_until "${LAUNCH_SHOWS:-the title screen}" "${LAUNCH_CHECK:-on_title}"
  focus_game
}

# The last trace line's field NAME (score, level, ps, n, ...).
trace_field() {
  grep 'vodrelsh: trace ' "$work/err.txt" | tail -n 1 | tr ' ' '\n' | sed -n "s/^$1=//p"
}

# The largest sample (absolute) of the capture from byte OFFSET on, in thousandths.
loudest_since() {
  python3 - "$capture" "${1:-0}" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()[int(sys.argv[2]):]
a = array.array("f")
a.frombytes(data[: len(data) // 4 * 4])
print(int(max((abs(x) for x in a), default=0.0) * 1000))
PY
}
capture_size() { stat -c %s "$capture" 2>/dev/null || echo 0; }

# Wine with the flows' environment (a program that is not the game: the setup program,
# reg, the shortcut reader).
wine_run() { HOME=$work/home wine "$@"; }

# Presses Enter in the visible window captioned CAPTION (a message box) once it shows and
# takes the key (Wine may make a box's window anew as it shows it), and waits for it to go;
# a box still there a while after its key gets the key again.
answer_box() {
  try_answer_box "$1" || fail "no message box $1 took Enter"
}

# The same, but false when no box CAPTION took Enter within WAIT seconds (default E2E_WAIT).
try_answer_box() {
  local deadline=$((SECONDS + ${2:-$E2E_WAIT})) box answered=0 since=0
  while :; do
    box=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -z "$box" ]; then
      [ "$answered" = 1 ] && break
    elif [ "$answered" = 0 ] || [ $((SECONDS - since)) -ge 2 ]; then
      if xdotool windowactivate --sync "$box" key --window "$box" Return >/dev/null 2>&1; then
        answered=1
        since=$SECONDS
      fi
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
  echo "ok answered the box $1"
}
