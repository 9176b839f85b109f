#!/usr/bin/env python3
"""Writes a random kelporan-sim script of FRAMES frames from SEED to stdout, line by line.

What a restless player does: taps the game keys with and without modifiers, holds keys down
so that they repeat (and now and then keeps one down for a long while before letting go),
starts, pauses and resets games, switches the game type (F4, on the title or with a question
in a game), toggles the sound, opens help and the about box, minimises, clicks all over the
playfield, switches to another program and back, answers the questions yes or no, types a
name (odd ones included) when a score makes the high-score table, shows the table with F5, and
plays with a gamepad as well. Alt+F4 alone, the window's close key, is never sent.

The player has two moods that take turns, each for a random stretch: playing (mostly the game
keys, pieces dropped fast, the other commands seldom, so that games run on to cleared rows,
level-ups and the game-over screen) and fidgeting (every kind of event, often).

    soak-gen.py FRAMES SEED > script.txt
"""

import random
import sys

MOVES = ["left", "right", "up", "space", "down"]
COMMANDS = ["esc", "f1", "f2", "f3", "f4", "f5", "f10"]
PAD = ["left", "right", "down", "up", "a", "b", "start", "back", "y", "x", "leftshoulder"]
NAME_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !$%&'()*+,-./:;<=>?@[]^_`{|}~\"\t\x7f"

ALL_KEYS = MOVES + COMMANDS
MODIFIERS = ["shift", "ctrl", "alt", "shift+ctrl", "shift+alt", "ctrl+alt", "shift+ctrl+alt"]

# Chance per frame of each kind of event, by mood.
PLAYING = {
    "move": 0.2, "moves": MOVES + ["down"] * 3, "plain": 0.97, "hold": 0.02, "hold_keys": MOVES + ["down"] * 6,
    "click": 1 / 300, "f2": 1 / 1200, "f4": 1 / 25000, "f10": 1 / 40000, "f3": 1 / 30000,
    "f1": 1 / 40000, "esc": 1 / 40000, "alt_space": 1 / 40000, "modified_command": 1 / 10000,
    "focus": 1 / 30000, "stray_answer": 1 / 50000, "pad": 0.01, "name": 1 / 3000,
}
FIDGETING = {
    "move": 0.12, "moves": MOVES, "plain": 0.8, "hold": 0.01, "hold_keys": MOVES * 2 + ALL_KEYS,
    "click": 0.03, "f2": 1 / 300, "f4": 1 / 700, "f10": 1 / 1200, "f3": 1 / 1500,
    "f1": 1 / 2500, "esc": 1 / 2500, "alt_space": 1 / 2500, "modified_command": 1 / 400,
    "focus": 1 / 1500, "stray_answer": 1 / 3000, "pad": 0.03, "name": 1 / 500,
}


class Script:
    """Writes events in frame order; events planned for later frames (key repeats and
    releases, the focus coming back) wait until their frame."""

    def __init__(self, out):
        self.out = out
        self.later = {}

    def at(self, frame, text):
        self.later.setdefault(frame, []).append(text)

    def emit(self, frame, text):
        self.out.write(f"{frame} {text}\n")

    def flush_frame(self, frame):
        for text in self.later.pop(frame, ()):
            self.emit(frame, text)


def key_text(kind, key, mods):
    return f"{kind} {key} {mods}" if mods else f"{kind} {key}"


def allowed(key, mods):
    # Alt+F4 alone closes the window; every other combination is fair game.
    return not (key == "f4" and mods == "alt")


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: soak-gen.py FRAMES SEED\n")
        return 2
    frames = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]))
    script = Script(sys.stdout)
    script.out.write(f"# soak script: {frames} frames, seed {sys.argv[2]}\n")
    held = {}  # key -> frame of its release, while a key is held
    inactive_until = 0
    mood, mood_end = PLAYING, 0

    for f in range(1, frames + 1):
        script.flush_frame(f)
        if f >= mood_end:
            mood = FIDGETING if mood is PLAYING else PLAYING
            mood_end = f + (rng.randint(3000, 20000) if mood is PLAYING else rng.randint(300, 4000))
        p = mood
        for key in [k for k, until in held.items() if until <= f]:
            del held[key]

        def mods():
            return "" if rng.random() < p["plain"] else rng.choice(MODIFIERS)

        if rng.random() < p["move"]:
            script.emit(f, key_text("key", rng.choice(p["moves"]), mods()))

        if rng.random() < p["hold"]:
            # A held key: the press, the repeats while it stays down, then the release.
            key, m = rng.choice(p["hold_keys"]), mods()
            if allowed(key, m) and key not in held:
                script.emit(f, key_text("down", key, m))
                if rng.random() < 0.9:
                    # Held briefly, repeating as a keyboard does after its first delay.
                    length = rng.randint(3, 60)
                    step = rng.randint(1, 3)
                    for r in range(f + 8, f + length, step):
                        script.at(r, key_text("down", key, m))
                else:
                    # Left down for a long while, without repeats, while other keys go on.
                    length = rng.randint(200, 3000)
                script.at(f + length, key_text("up", key, m))
                held[key] = f + length

        for name in ("f2", "f3", "f1", "esc"):
            if rng.random() < p[name]:
                script.emit(f, key_text("key", name, ""))

        for name in ("f4", "f10"):
            if rng.random() < p[name]:
                # A question may follow: its answer is mostly given just before.
                if rng.random() < 0.8:
                    script.emit(f, "answer " + ("yes" if rng.random() < 0.6 else "no"))
                script.emit(f, key_text("key", name, ""))

        if rng.random() < p["alt_space"]:
            script.emit(f, "key space alt")

        if rng.random() < p["modified_command"]:
            key, m = rng.choice(COMMANDS), rng.choice(MODIFIERS)
            if allowed(key, m):
                script.emit(f, key_text("key", key, m))

        if rng.random() < p["click"]:
            script.emit(f, f"click {rng.randrange(178)} {rng.randrange(356)}")

        if f >= inactive_until and rng.random() < p["focus"]:
            inactive_until = f + rng.randint(1, 150)
            script.emit(f, "deactivate")
            script.at(inactive_until, "activate")

        if rng.random() < p["pad"]:
            button = rng.choice(PAD)
            if rng.random() < 0.8:
                script.emit(f, f"pad {button}")
            else:
                # Held a while, as a thumb on the d-pad; released later (or never, for a
                # pad pulled out).
                script.emit(f, f"pad {button} down")
                if rng.random() < 0.9:
                    script.at(f + rng.randint(1, 120), f"pad {button} up")

        if rng.random() < p["name"]:
            # The name for the next high-score box: mostly plain, sometimes too long, empty,
            # blank or full of characters a name cannot hold ('#' starts a comment).
            length = rng.choice([0, 1, 5, 12, 13, 30])
            name = "".join(rng.choice(NAME_CHARS) for _ in range(length))
            script.emit(f, f"name {name}")

        if rng.random() < p["stray_answer"]:
            script.emit(f, "answer " + rng.choice(("yes", "no")))

    # Repeats and releases planned past the last frame would never be delivered.
    return 0


if __name__ == "__main__":
    sys.exit(main())
