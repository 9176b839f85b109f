#!/usr/bin/env python3
"""Plays a game of the real program by keys, and checks its replay.

play: the game runs with KELPORAN_TRACE set and its stderr in a file: after every frame in which
its mode or play state changed, or a new piece appeared, it writes a line of its state there.
This driver starts a game (F2), and for every piece that appears asks `kelporan-plan --advise`
for its keys and types them into the game's window. On the way it pauses and resumes the game
by F2, lets another window take the focus (the game pauses; F2 resumes it), and asks a
question (F10) that it answers No. Once the game has had its level-ups and those three, every
piece is dropped where it appears until the game is lost. The game's state lines, from its
start to the frame it was lost on, are written to stdout.

check: finds the replay of the high-score entry the game made through the replays folder's
index, plays it in kelporan-sim and checks that it ends as recorded, that at every frame the
game wrote a state line for its mode, play state, score, level, piece position and board
are the same in the replay (the pauses, the focus loss and the question included), and that
the table's entry holds the game's score and level.

Every wait has a time limit; a failure names the step and ends with exit code 1.
"""

import argparse
import collections
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

# Game modes and play states, as the trace numbers them.
PLAY, PAUSED, GAME_OVER, WIN = 2, 3, 5, 6
LEVEL_UP, FALLING = 1, 2


class Failure(Exception):
    pass


def log(text):
    print(f"drive: {text}", file=sys.stderr, flush=True)


def parse(line):
    """The words of a trace line as a dictionary, or None for any other line of stderr."""
    if not line.startswith("vodrelsh: trace "):
        return None
    fields = {}
    for word in line.split()[2:]:
        key, _, value = word.partition("=")
        fields[key] = value
    for key in ("frame", "mode", "ps", "score", "level", "type", "x", "y", "n"):
        fields[key] = int(fields[key])
    fields["line"] = line
    return fields


class Trace:
    """Follows the game's stderr file from a given place, as `tail -f` does."""

    def __init__(self, path, game_pid, start):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.file.seek(start)
        self.pid = game_pid
        self.partial = ""
        self.pending = collections.deque()  # state lines read but not yet taken
        self.seen = []  # every state line read

    def alive(self):
        try:
            os.kill(self.pid, 0)
            return True
        except OSError:
            return False

    def read(self):
        """Reads the state lines written so far (a line still being written waits)."""
        while True:
            chunk = self.file.readline()
            if not chunk:
                return
            self.partial += chunk
            if self.partial.endswith("\n"):
                state = parse(self.partial.rstrip("\n"))
                self.partial = ""
                if state:
                    self.pending.append(state)
                    self.seen.append(state)

    def index(self, state):
        """Where STATE is among the lines read."""
        return next(i for i, s in enumerate(self.seen) if s is state)

    def now(self):
        """The last state line the game has written: the game as it is now."""
        self.read()
        return self.seen[-1]

    def next(self, timeout, what):
        """The next state line; fails after TIMEOUT seconds, or when the game ends."""
        deadline = time.monotonic() + timeout
        while True:
            self.read()
            if self.pending:
                return self.pending.popleft()
            if not self.alive():
                raise Failure(f"the game ended while waiting for {what}")
            if time.monotonic() > deadline:
                raise Failure(f"timed out ({timeout} s) waiting for {what}")
            time.sleep(0.01)

    def until(self, check, timeout, what):
        """Reads state lines until CHECK holds for one; returns it."""
        deadline = time.monotonic() + timeout
        while True:
            state = self.next(max(0.1, deadline - time.monotonic()), what)
            if check(state):
                return state


def xdotool(*args):
    """xdotool with a few tries: a busy virtual display refuses a connection now and then."""
    for _ in range(5):
        done = subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=20)
        if done.returncode == 0:
            return done.stdout
        time.sleep(0.2)
    raise Failure(f"xdotool {' '.join(args)}: {done.stderr.strip()}")


KEY_NAMES = {"up": "Up", "space": "space", "left": "Left", "right": "Right", "down": "Down"}


def keys(*names):
    # A short delay: a piece's keys reach it well before it falls a row by itself.
    xdotool("key", "--delay", "15", *names)


def find_window(regex, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", regex],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        ids = done.stdout.split()
        if ids:
            return ids[0]
        if time.monotonic() > deadline:
            raise Failure(f"no window for {what}")
        time.sleep(0.05)


def window_gone(regex, timeout, what):
    deadline = time.monotonic() + timeout
    while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", regex],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
        if time.monotonic() > deadline:
            raise Failure(f"{what} did not close")
        time.sleep(0.05)


class Driver:
    def __init__(self, args):
        self.args = args
        self.wait = args.wait
        self.trace = Trace(args.trace, args.pid, os.path.getsize(args.trace))
        self.advisor = subprocess.Popen([args.plan, "--advise"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.done_events = []
        self.level_ups = 0
        self.pieces = 0

    def advise(self, state, drop):
        self.advisor.stdin.write(state["line"] + (" plan=drop" if drop else " plan=best") + "\n")
        self.advisor.stdin.flush()
        answer = self.advisor.stdout.readline().strip()
        if not answer.startswith("keys:"):
            raise Failure(f"the advisor answered '{answer}' for: {state['line']}")
        return [KEY_NAMES[k] for k in answer[len("keys:"):].split()]

    def wait_mode(self, mode, what):
        return self.trace.until(lambda s: s["mode"] == mode, self.wait, what)

    # The three interruptions, each while a piece has just appeared; each returns the state
    # line of the game running on.
    def pause_by_f2(self):
        keys("F2")
        self.wait_mode(PAUSED, "the game paused by F2")
        time.sleep(0.5)
        keys("F2")
        return self.wait_mode(PLAY, "the game resumed by F2")

    def focus_loss(self):
        xdotool("windowfocus", "--sync", self.args.other)
        self.wait_mode(PAUSED, "the game paused by the focus loss")
        xdotool("windowfocus", "--sync", self.args.window)
        # With the focus back, the game stays paused until F2.
        time.sleep(0.6)
        if self.trace.now()["mode"] != PAUSED:
            raise Failure("the game did not stay paused when the focus came back")
        keys("F2")
        return self.wait_mode(PLAY, "the game resumed by F2 after the focus loss")

    def question_declined(self):
        keys("F10")
        find_window("^Confirm$", self.wait, "the question of F10")
        self.wait_mode(PAUSED, "the game paused behind the question")
        keys("n")
        window_gone("^Confirm$", self.wait, "the question")
        return self.wait_mode(PLAY, "the game going on after No")

    def run(self):
        events = [("pause", self.pause_by_f2), ("focus loss", self.focus_loss),
                  ("question", self.question_declined)]
        keys("F2")
        state = self.trace.until(lambda s: s["mode"] == PLAY, self.wait, "the game to start")
        first = self.trace.index(state)
        if state["type"] != self.args.type:
            raise Failure(f"the game started is of type {state['type']}, not {self.args.type}")
        last_piece = 0
        level = 1
        while True:
            state = self.trace.next(self.wait, f"the next piece (after {self.pieces})")
            if state["mode"] == GAME_OVER:
                break
            if state["mode"] == WIN:
                raise Failure("the game was won: it should have been lost")
            if state["level"] > level:
                level = state["level"]
                self.level_ups += 1
                log(f"level {level} at piece {self.pieces}, score {state['score']}")
            if not (state["mode"] == PLAY and state["ps"] == FALLING and state["n"] != last_piece):
                continue
            last_piece = state["n"]
            self.pieces += 1
            # An interruption every few pieces, from the third piece on.
            if events and self.pieces >= 3 + 3 * len(self.done_events):
                name, event = events.pop(0)
                state = event()
                self.done_events.append(name)
                log(f"{name} done at piece {self.pieces}")
            drop = not events and self.level_ups >= self.args.level_ups
            if self.pieces > self.args.max_pieces:
                raise Failure(f"no {self.args.level_ups} level-up(s) in {self.args.max_pieces} pieces")
            planned = self.advise(state, drop)
            # A line written meanwhile (the piece landed by itself, or the game ended): the keys
            # would reach the next piece.
            self.trace.read()
            if planned and not self.trace.pending:
                keys(*planned)
        if self.level_ups < self.args.level_ups or events:
            raise Failure(f"the game was lost too early: {self.level_ups} level-up(s), "
                          f"{len(events)} interruption(s) left")
        log(f"game over after {self.pieces} pieces: score {state['score']}, level {state['level']}")
        game = self.trace.seen[first:self.trace.index(state) + 1]
        print("\n".join(s["line"] for s in game), flush=True)

    def close(self):
        self.advisor.stdin.close()
        self.advisor.wait(timeout=10)


def table_of(sim, game_dir, game_type):
    """Game type GAME_TYPE's high-score table as the game saved it, read by kelporan-sim on a
    scratch copy of the settings (showing the other type's table takes F4 on the title, which
    the simulator saves)."""
    with tempfile.TemporaryDirectory() as scratch:
        shutil.copy(os.path.join(game_dir, "vodrel.dat"), scratch)
        os.symlink(os.path.abspath(os.path.join(game_dir, "vodrelsh.gsl")), os.path.join(scratch, "vodrelsh.gsl"))
        for script in ("", "1 key f4\n"):
            with open(os.path.join(scratch, "script"), "w", encoding="utf-8") as f:
                f.write(script)
            done = subprocess.run([sim, "--last", "--seed", "1", "--frames", "3", "--dir", scratch,
                                   os.path.join(scratch, "script")], stdout=subprocess.PIPE, text=True, timeout=60)
            if done.returncode != 0:
                raise Failure(f"kelporan-sim could not show the table (exit code {done.returncode})")
            state = json.loads(done.stdout.splitlines()[-1])
            if state["gametype"] == game_type:
                return state["scores"]
    raise Failure(f"kelporan-sim did not show the table of game type {game_type}")


def sim_check(args):
    """The replay of the entry the game just made, played by kelporan-sim, against the game."""
    with open(args.game, encoding="utf-8") as f:
        game = [parse(line.rstrip("\n")) for line in f if line.strip()]
    if not game or None in game or game[-1]["mode"] != GAME_OVER:
        raise Failure(f"the game's state lines in {args.game} do not end with its game over")
    end = game[-1]
    folder = os.path.join(args.dir, "replays")
    index_path = os.path.join(folder, "index")
    try:
        with open(index_path, encoding="utf-8") as f:
            index = f.read().splitlines()
    except OSError as e:
        raise Failure(f"no replay index: {e}")
    # Rows: type, place (from 1), score, file, name (escaped).
    rows = [line.split(" ", 4) for line in index[2:-1]]
    found = [r for r in rows if len(r) == 5 and r[0] == str(args.type) and urllib.parse.unquote(r[4]) == args.name]
    if len(found) != 1:
        raise Failure(f"the index links {len(found)} entries of type {args.type} named '{args.name}':\n"
                      + "\n".join(index))
    _, place, score, file_name, _ = found[0]
    if int(score) != end["score"]:
        raise Failure(f"the index has the entry with score {score}, the game ended with {end['score']}")
    replay = os.path.join(folder, file_name)
    done = subprocess.run([args.sim, "--replay", replay, "--dir", args.dir], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=300)
    lines = [json.loads(line) for line in done.stdout.splitlines()]
    if done.returncode != 0 or not lines:
        raise Failure(f"kelporan-sim --replay {replay}: exit code {done.returncode}, {len(lines)} lines; "
                      f"stderr: {done.stderr.strip()}")
    last = lines[-1]
    ended = last.get("end")
    if not ended:
        raise Failure(f"the replay's last line has no end: {str(last)[:300]}")
    recorded = ended["recorded"]
    problems = []
    if ended["matches"] is not True:
        problems.append("the replay does not end as recorded (matches false)")
    if recorded["ending"] != "gameover":
        problems.append(f"recorded ending '{recorded['ending']}', not gameover")
    for what in ("score", "level"):
        if not last[what] == recorded[what] == end[what]:
            problems.append(f"{what}: replayed {last[what]}, recorded {recorded[what]}, the game {end[what]}")
    if last["board"] != end["board"]:
        problems.append(f"the board: replayed {last['board']}, the game {end['board']}")
    if last["frame"] != end["frame"]:
        problems.append(f"the replay ends at frame {last['frame']}, the game at frame {end['frame']}")
    # The game's frames, as the game wrote them, and in the replay.
    # A line the game wrote for a change of mode or play state: the replay changes on that
    # frame too, from what the frame before showed.
    replayed = {line["frame"]: line for line in lines}
    keys = ("mode", "ps", "score", "level", "x", "y", "board")
    for before, state in zip([None] + game, game):
        other = replayed.get(state["frame"])
        if other is None or any(str(other[k]) != str(state[k]) for k in keys):
            shown = {k: other[k] for k in keys} if other else "no such frame"
            problems.append(f"at frame {state['frame']} the game had {state['line']}, the replay {shown}")
            break
        earlier = replayed.get(state["frame"] - 1)
        if before and (before["mode"], before["ps"]) != (state["mode"], state["ps"]) and (
                earlier is None or (earlier["mode"], earlier["ps"]) != (before["mode"], before["ps"])):
            problems.append(f"at frame {state['frame']} the game changed from mode {before['mode']}, play state "
                            f"{before['ps']}; the replay did not")
            break
    pauses = sum(1 for a, b in zip(game, game[1:]) if a["mode"] != PAUSED and b["mode"] == PAUSED)
    if pauses < 3:
        problems.append(f"the game paused {pauses} times, not 3")
    table = table_of(args.sim, args.dir, args.type)
    entry = [s for s in table if s[0] == args.name]
    if not entry:
        problems.append(f"no entry '{args.name}' in the table: {table}")
    elif entry[0][1:] != [end["score"], end["level"]]:
        problems.append(f"the entry {entry[0]} is not score {end['score']}, level {end['level']}")
    if problems:
        raise Failure(f"the replay {replay}: " + "; ".join(problems))
    log(f"{file_name} (place {place}): {len(lines)} frames replayed, the same as the game's {len(game)} state "
        f"lines ({pauses} pauses); score {last['score']}, level {last['level']}, the board as the game left it")


def main():
    top = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = top.add_subparsers(dest="command", required=True)
    c = sub.add_parser("check", help="replays the entry's game in kelporan-sim and compares")
    c.add_argument("--sim", required=True, help="kelporan-sim")
    c.add_argument("--dir", required=True, help="the game folder")
    c.add_argument("--type", type=int, required=True)
    c.add_argument("--name", required=True, help="the entry's name")
    c.add_argument("--game", required=True, help="the game's state lines, from its start to its loss")
    p = sub.add_parser("play", help="plays a game to its loss")
    p.add_argument("--trace", required=True, help="the game's stderr file")
    p.add_argument("--pid", type=int, required=True, help="the game's process")
    p.add_argument("--plan", required=True, help="kelporan-plan")
    p.add_argument("--window", required=True, help="the game's window")
    p.add_argument("--other", required=True, help="another program's window, to take the focus")
    p.add_argument("--type", type=int, required=True, help="0: Game A, 1: Game B")
    p.add_argument("--level-ups", type=int, default=1)
    p.add_argument("--max-pieces", type=int, default=200)
    p.add_argument("--wait", type=float, default=60, help="seconds to wait for each step")
    args = top.parse_args()
    if args.command == "check":
        try:
            sim_check(args)
        except (Failure, subprocess.TimeoutExpired, ValueError, KeyError) as e:
            print(f"FAIL: {e}", file=sys.stderr, flush=True)
            return 1
        return 0
    driver = Driver(args)
    try:
        driver.run()
    except (Failure, subprocess.TimeoutExpired) as e:
        print(f"FAIL: {e}", file=sys.stderr, flush=True)
        return 1
    finally:
        driver.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
