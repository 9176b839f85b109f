#!/usr/bin/env bash
# Measures the game side by side with LTris, a falling-block game players already have, on
# one virtual X display: the two programs run alternately, ROUNDS rounds (default 5), and
# the script prints each figure for both with the ratio of the medians:
#   - the time from starting the program to a visible window of it (xdotool polling for a
#     visible window of the process, the same way for both);
#   - peak memory (VmHWM of /proc/PID/status) without a sound device, taken at the end of
#   - the share of one core used at the title (LTris: its menu) over CPU_SECONDS (default 8),
#     after SETTLE_SECONDS (default 2) of settling.
# It also prints the game's own time to its first frame, the time from that frame to the
# first note of the title music, and its peak memory with the title music playing (SDL's
# dummy audio driver).
# LTris is no part of the project: when it is missing the script says how to get it and
# prints the game's columns only. It never fails on a figure: it reports them.
# With BEFORE=OTHER_BUILD_DIR an earlier build of the game joins the rotation, so that a
# change is measured before and after in the same run, under the same load; its medians and
# the ratio of the game's to them follow the table.
#   scripts/bench-peers.sh [BUILD_DIR] [ROUNDS]
# CI runs a short form: CPU_SECONDS=3 SETTLE_SECONDS=1 scripts/bench-peers.sh build 2
set -euo pipefail
build_dir=${1:-build}
rounds=${2:-5}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build_dir" "$rounds"
fi
if [ ! -x "$build_dir/kelporan/vodrelsh" ]; then
  echo "bench-peers: no game in $build_dir/kelporan (build it first: cmake --build $build_dir)" >&2
  exit 2
fi
peer=$(command -v ltris || true)
[ -z "$peer" ] && [ -x /usr/games/ltris ] && peer=/usr/games/ltris
if [ -z "$peer" ]; then
  echo "bench-peers: LTris is not installed, so only the game's own figures follow." >&2
  echo "bench-peers: to compare, install it (it is no dependency of the game): sudo apt-get install ltris" >&2
fi
before_dir=${BEFORE:-}
if [ -n "$before_dir" ] && [ ! -x "$before_dir/kelporan/vodrelsh" ]; then
  echo "bench-peers: no game in $before_dir/kelporan (BEFORE)" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/peer-home"
cp -r "$build_dir/kelporan"/. "$work/game"/
if [ -n "$before_dir" ]; then
  mkdir -p "$work/before"
  cp -r "$before_dir/kelporan"/. "$work/before"/
fi

python3 - "$work" "$rounds" "${CPU_SECONDS:-8}" "${SETTLE_SECONDS:-2}" "$peer" "$before_dir" <<'EOF'
import os, re, select, signal, statistics, subprocess, sys, time

work, rounds, cpu_seconds, settle, peer = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
has_before = sys.argv[6] != ""
ticks = os.sysconf("SC_CLK_TCK")

def game_env(audio):
    env = dict(os.environ, XDG_CONFIG_HOME=work, KELPORAN_SCALE="1", SDL_AUDIODRIVER=audio,
               KELPORAN_FIRST_FRAME_STAMP="1")
    return env

def peer_env():
    # A fresh home: LTris starts with its default configuration, windowed, at its menu.
    return dict(os.environ, HOME=os.path.join(work, "peer-home"), SDL_AUDIODRIVER="none")

def fresh_settings(game_dir):
    try:
        os.remove(os.path.join(game_dir, "vodrel.dat"))
    except FileNotFoundError:
        pass

def visible(pid):
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.returncode == 0 and r.stdout.strip() != b""

def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])

def vmhwm(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmHWM:\s+(\d+) kB", f.read()).group(1)) / 1024

def stop(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()

def measure(argv, env):
    """Time to a visible window, CPU share after settling, peak memory; None if the program
    ended first (a busy X server refuses a connection now and then: the caller tries again)."""
    begin = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while proc.poll() is None and time.monotonic() - begin < 20:
        if visible(proc.pid):
            shown = time.monotonic() - begin
            break
    if shown is None:
        if proc.poll() is None:
            stop(proc)
        return None
    time.sleep(settle)
    start = cpu_ticks(proc.pid)
    time.sleep(cpu_seconds)
    cpu = 100 * (cpu_ticks(proc.pid) - start) / ticks / cpu_seconds
    peak = vmhwm(proc.pid)
    stop(proc)
    return shown, peak, cpu

def measure_tries(name, argv, env, before=lambda: None):
    for _ in range(5):
        before()
        r = measure(argv, env)
        if r:
            return r
        time.sleep(0.2)
    sys.exit(f"bench-peers: {name} showed no window in five tries")

def music_run(game_dir):
    """The game with a sound device: first frame, first note of the title music, peak memory."""
    fresh_settings(game_dir)
    begin = time.monotonic()
    proc = subprocess.Popen([os.path.join(game_dir, "vodrelsh")], env=game_env("dummy"),
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    frame = note = None
    pending = ""
    # Its stamps on stderr, read for at most 3 s after the frame: a build without the music
    # stamp, or without a soundfont, prints none for the music.
    deadline = begin + 20
    while proc.poll() is None and time.monotonic() < deadline and (frame is None or note is None):
        ready, _, _ = select.select([proc.stderr], [], [], 0.05)
        if not ready:
            continue
        chunk = os.read(proc.stderr.fileno(), 4096).decode(errors="replace")
        if not chunk:
            break
        pending += chunk
        *lines, pending = pending.split("\n")
        for line in lines:
            m = re.match(r"vodrelsh: (first frame|first note of music) at ([0-9.]+)", line)
            if m and m.group(1) == "first frame":
                frame = float(m.group(2))
                deadline = time.monotonic() + 3
            elif m:
                note = float(m.group(2))
    if frame is None:
        stop(proc)
        sys.exit(f"bench-peers: the game ended (code {proc.returncode}) before showing a frame")
    time.sleep(max(0.0, 3.0 - (time.monotonic() - begin)))
    peak = vmhwm(proc.pid)
    stop(proc)
    return frame - begin, (note - frame) if note is not None else None, peak

def game_figures():
    return {"window": [], "peak": [], "cpu": [], "frame": [], "music": [], "peak_music": []}

game = game_figures()
earlier = game_figures()
other = {"window": [], "peak": [], "cpu": []}
for r in range(rounds):
    order = ["game", "peer"] if r % 2 == 0 else ["peer", "game"]
    if has_before:
        order.insert(1, "before")
    for who in order:
        if who in ("game", "before"):
            game_dir = os.path.join(work, who)
            figures = game if who == "game" else earlier
            w, p, c = measure_tries("the game", [os.path.join(game_dir, "vodrelsh")], game_env("none"),
                                    lambda: fresh_settings(game_dir))
            figures["window"].append(w); figures["peak"].append(p); figures["cpu"].append(c)
            f, m, pm = music_run(game_dir)
            figures["frame"].append(f); figures["peak_music"].append(pm)
            if m is not None:
                figures["music"].append(m)
            print(f"round {r + 1} {who}: window {w:.3f} s, peak {p:.1f} MB, CPU {c:.2f} %, "
                  f"first frame {f:.3f} s, music {'-' if m is None else f'{m:.3f}'} s after it, "
                  f"peak with music {pm:.1f} MB", flush=True)
        elif peer:
            w, p, c = measure_tries("LTris", [peer], peer_env())
            other["window"].append(w); other["peak"].append(p); other["cpu"].append(c)
            print(f"round {r + 1} LTris: window {w:.3f} s, peak {p:.1f} MB, CPU {c:.2f} %", flush=True)

med = lambda xs: statistics.median(xs) if xs else None
def cell(v, unit):
    return "-" if v is None else f"{v:.3f} s" if unit == "s" else f"{v:.1f} MB" if unit == "MB" else f"{v:.2f} %"

print()
print(f"medians of {rounds} rounds, {os.cpu_count()} cores, {time.strftime('%Y-%m-%d')}")
print(f"{'figure':40} {'game':>10} {'LTris':>10} {'ratio':>7} {'goal':>7}")
rows = [("time to a visible window", "window", "s", "window", 0.8),
        ("peak memory, no sound device", "peak", "MB", "peak", 1.2),
        ("peak memory, title music playing", "peak_music", "MB", "peak", 1.5),
        ("CPU at the title / LTris's menu", "cpu", "%", "cpu", 0.25)]
for label, key, unit, peer_key, goal in rows:
    g, o = med(game[key]), med(other[peer_key])
    ratio = f"{g / o:.2f}" if g is not None and o else "-"
    peer_cell = cell(o, unit) if key != "peak_music" else ("(no snd) " + cell(o, unit) if o else "-")
    print(f"{label:40} {cell(g, unit):>10} {peer_cell:>10} {ratio:>7} {'<= ' + str(goal):>7}")
print(f"{'game: start to first frame':40} {cell(med(game['frame']), 's'):>10}")
print(f"{'game: first frame to title music':40} {cell(med(game['music']), 's'):>10} {'':>10} {'':>7} {'<= 0.3 s':>7}")
if has_before:
    print()
    print(f"{'the game against the earlier build':40} {'game':>10} {'before':>10} {'ratio':>7}")
    for label, key, unit in [("time to a visible window", "window", "s"), ("peak memory, no sound device", "peak", "MB"),
                             ("peak memory, title music playing", "peak_music", "MB"), ("CPU at the title", "cpu", "%"),
                             ("start to first frame", "frame", "s")]:
        g, b = med(game[key]), med(earlier[key])
        ratio = f"{g / b:.2f}" if g is not None and b else "-"
        print(f"{label:40} {cell(g, unit):>10} {cell(b, unit):>10} {ratio:>7}")
EOF
