#!/usr/bin/env python3
"""Reads kelporan-sim's JSON lines from stdin, one at a time, and checks every one of them:
the board holds only colours 0-7 and marks 0-1, the score stays within 0..999,999,999, the
level within 1..3, the temperature within 0..100, the mode is one of the game's modes (start-up
only on frame 0), the play state is 0-4, the high-score table holds ten entries of a printable
name of 1 to 12 characters, a score within 0..999,999,999 (best first) and a level within 0..3,
and the frames follow one another from 0 to FRAMES.
At the end it checks that both game types were really played and prints what the run saw.

    kelporan-sim ... | soak-check.py FRAMES

Exit code 0 when every line passed, 1 otherwise (the first faults are printed).
"""

import json
import sys

MODES = {1: "title", 2: "play", 3: "paused", 5: "game over", 6: "win"}
MAX_FAULTS_SHOWN = 20


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: soak-check.py FRAMES\n")
        return 2
    frames = int(sys.argv[1])
    faults = 0
    expected = 0
    mode_frames = {}
    play_frames = {0: 0, 1: 0}
    games = {0: 0, 1: 0}
    game_overs = wins = level_ups = 0
    max_score = max_level = 0
    landed_pieces = clears = 0
    previous = None

    def fault(frame, text):
        nonlocal faults
        faults += 1
        if faults <= MAX_FAULTS_SHOWN:
            print(f"soak: frame {frame}: {text}", file=sys.stderr)

    for raw in sys.stdin:
        try:
            s = json.loads(raw)
        except ValueError as e:
            fault(expected, f"not a JSON line ({e}): {raw[:80]!r}")
            expected += 1
            continue
        frame = s.get("frame")
        if frame != expected:
            fault(expected, f"frame {frame} where {expected} was due")
        if isinstance(frame, int):
            expected = frame
        expected += 1

        board, marks = s.get("board", ""), s.get("marks", "")
        if len(board) != 98 or any(c not in "01234567" for c in board):
            fault(frame, f"board {board!r}")
        if len(marks) != 98 or any(c not in "01" for c in marks):
            fault(frame, f"marks {marks!r}")
        score, level, temp = s.get("score"), s.get("level"), s.get("temp")
        if not isinstance(score, int) or not 0 <= score <= 999_999_999:
            fault(frame, f"score {score}")
        if not isinstance(level, int) or not 1 <= level <= 3:
            fault(frame, f"level {level}")
        if not isinstance(temp, int) or not 0 <= temp <= 100:
            fault(frame, f"temperature {temp}")
        mode, ps = s.get("mode"), s.get("ps")
        if mode not in MODES and not (mode == 0 and frame == 0):
            fault(frame, f"mode {mode}")
        if not isinstance(ps, int) or not 0 <= ps <= 4:
            fault(frame, f"play state {ps}")
        scores = s.get("scores")
        if not isinstance(scores, list) or len(scores) != 10:
            fault(frame, f"scores {scores!r}")
        else:
            last = None
            for entry in scores:
                ok = isinstance(entry, list) and len(entry) == 3
                name, points, reached = entry if ok else ("", None, None)
                if not ok or not isinstance(name, str) or not 1 <= len(name) <= 12 \
                        or any(not " " <= c <= "~" for c in name) \
                        or not isinstance(points, int) or not 0 <= points <= 999_999_999 \
                        or not isinstance(reached, int) or not 0 <= reached <= 3 \
                        or (last is not None and points > last):
                    fault(frame, f"high-score table {scores!r}")
                    break
                last = points
        gametype = s.get("gametype")
        if gametype not in (0, 1):
            fault(frame, f"game type {gametype}")
        if s.get("sound") not in (0, 1):
            fault(frame, f"sound {s.get('sound')}")

        # What the run saw.
        mode_frames[mode] = mode_frames.get(mode, 0) + 1
        if mode == 2 and gametype in play_frames:
            play_frames[gametype] += 1
        if isinstance(score, int):
            max_score = max(max_score, score)
        if isinstance(level, int):
            max_level = max(max_level, level)
        if previous is not None:
            pmode, pps, plevel = previous
            # A game starts with its ready/go (play state 0), which nothing else enters.
            if mode == 2 and ps == 0 and not (pmode in (2, 3) and pps == 0) and gametype in games:
                games[gametype] += 1
            if mode == 5 and pmode != 5:
                game_overs += 1
            if mode == 6 and pmode != 6:
                wins += 1
            if isinstance(level, int) and isinstance(plevel, int) and level > plevel and mode == 2:
                level_ups += 1
            if mode == 2 == pmode and ps in (3, 4) and pps not in (3, 4):
                landed_pieces += 1
            if mode == 2 == pmode and ps == 4 and pps != 4:
                clears += 1
        previous = (mode, ps, level)

    if expected != frames + 1:
        fault(expected, f"the run ended after frame {expected - 1}, not {frames}")
    for gametype, name in ((0, "Game A"), (1, "Game B")):
        if play_frames[gametype] == 0:
            fault(expected, f"{name} was never played")

    seen = ", ".join(f"{MODES.get(m, m)} {n}" for m, n in sorted(mode_frames.items(), key=lambda x: str(x[0])))
    print(f"soak: {expected} lines; frames by mode: {seen}")
    print(
        f"soak: Game A played {play_frames[0]} frames in {games[0]} games, Game B {play_frames[1]} frames "
        f"in {games[1]} games; {landed_pieces} pieces landed, {clears} clears, {level_ups} level-ups, {game_overs} game overs, "
        f"{wins} wins; highest score {max_score}, highest level {max_level}"
    )
    if faults:
        print(f"soak: FAILED, {faults} faults", file=sys.stderr)
        return 1
    print("soak: every line in range")
    return 0


if __name__ == "__main__":
    sys.exit(main())
