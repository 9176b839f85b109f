#!/usr/bin/env bash
# Measures the game's start: runs the real program RUNS times (default 7) from a copy of the
# game folder under a virtual X display and prints the minimum and the median of
#   - the time from starting vodrelsh to its first frame shown on the title screen, and
#   - its peak memory (VmHWM of /proc/PID/status) after SECONDS (default 3) on the title.
# Each run starts with fresh settings (sound on) and a sound device (SDL's dummy audio
# driver), so that the title music plays on the built-in synthesizer as it does for players.
# The program reports its first frame when KELPORAN_FIRST_FRAME_STAMP is set: it prints the
# monotonic clock to stderr once that frame is in the window.
#   scripts/bench-startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build_dir=${1:-build}
runs=${2:-7}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build_dir" "$runs"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build_dir/kelporan"/. "$work"/

# The windows at 1x whatever scale a player chose on this machine.
XDG_CONFIG_HOME=$work KELPORAN_SCALE=1 SDL_AUDIODRIVER=dummy KELPORAN_FIRST_FRAME_STAMP=1 python3 - "$work" "$runs" "${SECONDS_ON_TITLE:-3}" <<'EOF'
import os, re, signal, statistics, subprocess, sys, time

folder, runs, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
starts, peaks = [], []
for run in range(runs):
    try:
        os.remove(os.path.join(folder, "vodrel.dat"))
    except FileNotFoundError:
        pass
    begin = time.monotonic()
    game = subprocess.Popen([os.path.join(folder, "vodrelsh")], stderr=subprocess.PIPE, text=True)
    shown = None
    for line in game.stderr:
        m = re.match(r"vodrelsh: first frame at ([0-9.]+)", line)
        if m:
            shown = float(m.group(1))
            break
        sys.stderr.write(line)
    if shown is None:
        sys.exit(f"bench-startup: the game ended (code {game.wait()}) before showing a frame")
    time.sleep(seconds)
    with open(f"/proc/{game.pid}/status") as status:
        peak = int(re.search(r"VmHWM:\s+(\d+) kB", status.read()).group(1))
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(10)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
    starts.append(shown - begin)
    peaks.append(peak / 1024)
    print(f"run {run + 1}: first frame after {shown - begin:.3f} s, peak memory {peak / 1024:.1f} MB")

print(f"start to first frame: min {min(starts):.3f} s, median {statistics.median(starts):.3f} s")
print(f"peak memory (VmHWM):  min {min(peaks):.1f} MB, median {statistics.median(peaks):.1f} MB")
EOF
