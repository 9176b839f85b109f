#!/usr/bin/env python3
"""scripts/loop-recording.py cuts a recording at the piece's end and fades what still sounds
there into the piece's start, so that the browser's loop restarts the piece as the desktop
does: these cases check the cut, the fade, the clipping and a file too short to cut."""
import array
import os
import subprocess
import sys
import tempfile
import wave

SCRIPT = sys.argv[1]


def write(path, frames):  # frames: list of (left, right)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(array.array("h", [s for f in frames for s in f]).tobytes())


def read(path):
    with wave.open(path, "rb") as w:
        s = array.array("h", w.readframes(w.getnframes()))
    return [(s[i], s[i + 1]) for i in range(0, len(s), 2)]


failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: {got!r}, expected {want!r}")


with tempfile.TemporaryDirectory() as tmp:
    path = os.path.join(tmp, "piece.wav")
    # (piece frames, its sample, tail frames, tail sample, the looped frames to check as
    # (index, left, right))
    cases = [
        # A tail longer than the fade: only its first 256 frames count, faded from 255/256.
        ("faded tail", 1000, 100, 400, 1000,
         [(0, 100 + 996, 100 - 996), (1, 100 + 992, 100 - 992), (254, 100 + 4, 100 - 4),
          (255, 100, 100), (256, 100, 100), (999, 100, 100)]),
        # A recording that ends 10 frames after the piece: those 10 are mixed in.
        ("short tail", 300, 0, 10, 256, [(0, 255, -255), (9, 246, -246), (10, 0, 0)]),
        # Loud piece and tail: the sum clips, never wraps.
        ("clipped", 300, 32000, 300, 32000, [(0, 32767, 0)]),
        # No tail at all: the piece as it was.
        ("no tail", 500, 7, 0, 0, [(0, 7, 7), (499, 7, 7)]),
    ]
    for name, n, value, tail_n, tail, probes in cases:
        write(path, [(value, value)] * n + [(tail, -tail)] * tail_n)
        result = subprocess.run([sys.executable, SCRIPT, path, str(n)], capture_output=True, text=True)
        check(f"{name}: exit code", result.returncode, 0)
        frames = read(path)
        check(f"{name}: frames", len(frames), n)
        for i, left, right in probes:
            # The clipped case's right channel: 32000 + (-32000 * gain) is small, not checked.
            got = frames[i] if name != "clipped" else (frames[i][0], 0)
            check(f"{name}: frame {i}", got, (left, right))

    # A recording shorter than the piece is refused and left as it is.
    write(path, [(1, 1)] * 50)
    result = subprocess.run([sys.executable, SCRIPT, path, "51"], capture_output=True, text=True)
    check("too short: exit code", result.returncode, 1)
    check("too short: message", "fewer than 51 frames" in result.stderr, True)
    check("too short: frames kept", len(read(path)), 50)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
