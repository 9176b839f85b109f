#!/usr/bin/env python3
"""Makes a piece's recording loop as the desktop plays the piece again and again:

    scripts/loop-recording.py WAV FRAMES

WAV (16-bit PCM, as midirender writes it) is cut at FRAMES, the piece's end, where the
desktop starts the piece again; what still sounds there (the 256 frames after it) is faded
out over the piece's first 256 frames and mixed into them, as the desktop's synthesizer
fades whatever sounds when it restarts. The file is rewritten in place.
"""
import array
import sys
import wave

FADE = 256


def loop(samples, channels, frames):
    """The looped samples: the first FRAMES frames, the faded tail mixed into their start."""
    piece = samples[: frames * channels]
    tail = samples[frames * channels : (frames + FADE) * channels]
    for i in range(min(len(tail), len(piece)) // channels):
        gain = 1.0 - (i + 1) / FADE
        for c in range(channels):
            k = i * channels + c
            piece[k] = max(-32768, min(32767, piece[k] + round(tail[k] * gain)))
    return piece


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        sys.stderr.write("usage: loop-recording.py WAV FRAMES\n")
        return 2
    path, frames = sys.argv[1], int(sys.argv[2])
    with wave.open(path, "rb") as w:
        params = w.getparams()
        if params.sampwidth != 2:
            sys.stderr.write(f"loop-recording.py: {path} is not 16-bit PCM\n")
            return 1
        samples = array.array("h", w.readframes(w.getnframes()))
    if frames > len(samples) // params.nchannels:
        sys.stderr.write(f"loop-recording.py: {path} holds fewer than {frames} frames\n")
        return 1
    if sys.byteorder != "little":
        samples.byteswap()
    piece = loop(samples, params.nchannels, frames)
    if sys.byteorder != "little":
        piece.byteswap()
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(piece.tobytes())
    return 0


if __name__ == "__main__":
    sys.exit(main())
