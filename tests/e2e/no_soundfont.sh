#!/usr/bin/env bash
# Starts the real game with a sound device but no soundfont where the synthesizer looks
# (KELPORAN_SOUNDFONT names a file that is not there, as when the soundfont package is
# removed): the game comes up and runs, says once that it plays no music, and the sound
# device stays open for the effects.
set -u
# shellcheck source=tests/e2e/scratch.sh
source "$(dirname "$0")/scratch.sh" "$1"

XDG_CONFIG_HOME=$work KELPORAN_SOUNDFONT=$work/removed.sf2 SDL_AUDIODRIVER=dummy "$work/vodrelsh" \
  >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
win=""
for _ in $(seq 1 600); do
  win=$(xdotool search --onlyvisible --name '^Kelporan : Cool and Fresh!$' 2>/dev/null | head -n 1)
  [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$win" ]; then echo "FAIL: no game window"; cat "$work/err.txt"; exit 1; fi
# The title runs on, and the sound button (F3) goes off and on again without a second word.
sleep 1
xdotool windowfocus --sync "$win" key F3 sleep 0.3 key F3 2>/dev/null
sleep 1
kill -0 "$pid" 2>/dev/null || { echo "FAIL: the game ended"; cat "$work/err.txt"; exit 1; }
kill "$pid"
wait "$pid"
code=$?
pid=""
echo "stderr:"; cat "$work/err.txt"
[ "$code" -eq 0 ] || { echo "FAIL: exit status $code"; exit 1; }
lines=$(grep -vc '^==' "$work/err.txt")
[ "$lines" -eq 1 ] || { echo "FAIL: $lines lines on stderr"; exit 1; }
grep -q "no soundfont could be read (looked for $work/removed.sf2.*the game runs without music" "$work/err.txt" ||
  { echo "FAIL: the missing soundfont is not reported"; exit 1; }
grep -q 'runs silent' "$work/err.txt" && { echo "FAIL: the sound device was given up"; exit 1; }
echo "PASS"
