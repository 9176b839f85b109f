#!/usr/bin/env bash
# Starts the real game where no sound device can be opened (ALSA asked for a card that does
# not exist): the game comes up silent, says so in one plain line, and the sound library's
# own complaints stay off the terminal.
set -u
# shellcheck source=tests/e2e/scratch.sh
source "$(dirname "$0")/scratch.sh" "$1"

SDL_AUDIODRIVER=alsa AUDIODEV=hw:97 "$work/vodrelsh" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
win=""
for _ in $(seq 1 600); do
  win=$(xdotool search --name '^Kelporan : Cool and Fresh!$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$win" ]; then echo "FAIL: no game window"; cat "$work/err.txt"; exit 1; fi
sleep 0.5
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
echo "stderr:"; cat "$work/err.txt"
lines=$(grep -vc '^==' "$work/err.txt")
[ "$lines" -le 1 ] || { echo "FAIL: $lines lines on stderr"; exit 1; }
grep -q 'runs silent' "$work/err.txt" || { echo "FAIL: the silent start is not reported"; exit 1; }
echo "PASS"
