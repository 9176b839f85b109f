#!/usr/bin/env bash
# Measures how much CPU the game uses while it sits on its frame timer: starts the game
# from a copy of the game folder under a virtual X display for SECONDS (default 10) and
# reports the share of one core it used. The game sits on its title screen, fish swimming
# (SCREEN title, the default), or in a game it has paused by F2 (SCREEN paused); the goal is
# under 1 %.
#   scripts/bench-idle.sh [BUILD_DIR] [SECONDS] [SCREEN]
set -euo pipefail
build_dir=${1:-build}
seconds=${2:-10}
screen=${3:-title}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build_dir" "$seconds" "$screen"
fi
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$build_dir/kelporan"/. "$work"/
rm -f "$work/vodrel.dat"
# No sound device, as on the build machines: the figure is the game's own, without the
# synthesizer (whose cost the music benchmark measures).
XDG_CONFIG_HOME=$work KELPORAN_SCALE=1 SDL_AUDIODRIVER=none "$work/vodrelsh" 2>/dev/null &
pid=$!
sleep 2  # start-up is not part of the idle figure
if [ "$screen" = paused ]; then
  # F2 starts a game; once its piece falls, F2 pauses it.
  window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  xdotool windowfocus --sync "$window" key F2
  sleep 3
  xdotool key F2
  sleep 1
fi
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
start=$(cpu)
sleep "$seconds"
end=$(cpu)
awk -v a="$start" -v b="$end" -v t="$ticks" -v s="$seconds" \
  -v w="$screen" 'BEGIN { printf "idle CPU (%s): %.2f %% of one core over %d s\n", w, 100 * (b - a) / t / s, s }'
