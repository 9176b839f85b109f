#!/bin/sh
# The game's sound effects, made with sox: effects.sh OUTDIR writes OUTDIR/<name>.wav for every
# effect (22050 Hz, 16-bit PCM, mono). Each is normalised to -3 dB and then trimmed by ear
# with a final gain so that no effect jumps out of the mix; "down" and "mark" play very often
# and sit lowest. Every run gives the same bytes: sox runs repeatable (-R), so its noise and
# dither generators start from a fixed seed.
set -eu

out=${1:?usage: effects.sh OUTDIR}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

# note FILE LENGTH SOX-SYNTH-AND-EFFECTS...: a scratch sound at the effects' format
note() {
  f=$1; shift
  sox -R -n -r 22050 -b 32 -c 1 "$tmp/$f.wav" "$@"
}
# finish NAME TRIM-DB INPUT...: normalise, balance and write the effect as 16-bit
finish() {
  name=$1; trim=$2; shift 2
  sox -R "$@" -r 22050 -b 16 -c 1 -e signed-integer "$out/$name.wav" gain -n -3 gain "$trim"
}

# down: a piece moves one cell; a tiny soft bubble tick
note down synth 0.045 sine 520-820 fade q 0.003 0.045 0.03
finish down -7 "$tmp/down.wav"

# rotate: a piece turns; a rising bubbly bloop
note rotate synth 0.09 sine 380-1150 synth 0.09 sine amod 45 60 fade q 0.004 0.09 0.05
finish rotate -5 "$tmp/rotate.wav"

# force: a move that does not fit; a dull knock against the wall
note force1 synth 0.12 sine 190-70 fade q 0.002 0.12 0.1
note force2 synth 0.05 brownnoise lowpass 700 fade q 0.001 0.05 0.045
sox -R -m "$tmp/force1.wav" "$tmp/force2.wav" "$tmp/force.wav"
finish force -4 "$tmp/force.wav"

# tuit: a piece has landed; a short two-tone whistle, "tu-it"
note tuit1 synth 0.06 sine 660 fade q 0.004 0.06 0.02
note tuit2 synth 0.09 sine 990-1100 fade q 0.004 0.09 0.06
sox -R "$tmp/tuit1.wav" "$tmp/tuit2.wav" "$tmp/tuit.wav"
finish tuit -5 "$tmp/tuit.wav"

# mark: cells to be cleared; a glassy chime, short and bright so that many can sound at once
note mark synth 0.24 sine 1760 synth 0.24 sine mix 2637 synth 0.24 sine mix 3520 fade q 0.005 0.24 0.22
finish mark -7 "$tmp/mark.wav"

# levelup: a short rising arpeggio of chimes (C, E, G, C, E) about a second long
i=0
for f in 1047 1319 1568 2093 2637; do
  note "lu$i" synth 0.45 sine "$f" synth 0.45 sine mix "$(expr "$f" \* 2)" fade q 0.008 0.45 0.4 pad "$(awk "BEGIN { print $i * 0.11 }")"
  i=$((i + 1))
done
sox -R -m "$tmp/lu0.wav" "$tmp/lu1.wav" "$tmp/lu2.wav" "$tmp/lu3.wav" "$tmp/lu4.wav" "$tmp/levelup.wav"
finish levelup -3 "$tmp/levelup.wav"

# drown: the game is lost; a falling, bubbling gurgle of about a second
note drown1 synth 1.0 sine 700-120 synth 1.0 sine amod 13 55 fade q 0.01 1.0 0.45
note drown2 synth 1.0 brownnoise lowpass 500 synth 1.0 sine amod 9 40 fade q 0.05 1.0 0.5 gain -10
sox -R -m "$tmp/drown1.wav" "$tmp/drown2.wav" "$tmp/drown.wav"
finish drown -3 "$tmp/drown.wav"

# ready: the READY sign; two soft rising bubbles
note ready1 synth 0.1 sine 440-700 fade q 0.005 0.1 0.06
note ready2 synth 0.14 sine 560-880 fade q 0.005 0.14 0.09
sox -R "$tmp/ready1.wav" "$tmp/ready2.wav" "$tmp/ready.wav"
finish ready -5 "$tmp/ready.wav"

# go: GO!; a bright two-note rise, G then C
note go1 synth 0.09 square 784 synth 0.09 sine mix 1568 lowpass 3500 fade q 0.003 0.09 0.02
note go2 synth 0.2 square 1047 synth 0.2 sine mix 2093 lowpass 3500 fade q 0.003 0.2 0.14
sox -R "$tmp/go1.wav" "$tmp/go2.wav" "$tmp/go.wav"
finish go -6 "$tmp/go.wav"

# sea: ambient water on the title screen, three seconds of slow surf with a few bubbles
note sea1 synth 3.0 brownnoise lowpass 420 synth 3.0 sine amod 0.35 70 fade q 0.8 3.0 1.2
note seab1 synth 0.07 sine 500-1100 fade q 0.005 0.07 0.05 pad 0.9
note seab2 synth 0.06 sine 620-1300 fade q 0.005 0.06 0.04 pad 1.35
note seab3 synth 0.08 sine 450-950 fade q 0.005 0.08 0.05 pad 2.1
sox -R -m -v 1 "$tmp/sea1.wav" -v 0.25 "$tmp/seab1.wav" -v 0.2 "$tmp/seab2.wav" -v 0.22 "$tmp/seab3.wav" "$tmp/sea.wav"
finish sea -9 "$tmp/sea.wav"

# miss: a click that hits only water; a small low plop
note miss1 synth 0.14 sine 330-110 fade q 0.002 0.14 0.11
note miss2 synth 0.03 pinknoise highpass 1500 fade q 0.001 0.03 0.028 gain -12
sox -R -m "$tmp/miss1.wav" "$tmp/miss2.wav" "$tmp/miss.wav"
finish miss -6 "$tmp/miss.wav"

# fish: a fish is hit; a springy boing falling away with a splash
note fish1 synth 0.28 sine 900-260 synth 0.28 sine fmod 28 40 fade q 0.002 0.28 0.2
note fish2 synth 0.08 pinknoise bandpass 2500 1000h fade q 0.001 0.08 0.07 gain -8
sox -R -m "$tmp/fish1.wav" "$tmp/fish2.wav" "$tmp/fish.wav"
finish fish -4 "$tmp/fish.wav"

# dead: a click on a fish that is already sinking; a dull hollow blub
note dead synth 0.16 sine 240-150 synth 0.16 sine amod 30 60 fade q 0.003 0.16 0.12
finish dead -5 "$tmp/dead.wav"

# starfish: a click on the starfish; a cheerful little squeak
note starfish synth 0.22 sine 1200-1900 synth 0.22 sine fmod 16 30 fade q 0.01 0.22 0.12
finish starfish -7 "$tmp/starfish.wav"
