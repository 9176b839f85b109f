#!/usr/bin/env bash
# A long random game, played headless: writes a random script of FRAMES frames (default
# 1,000,000) from SEED (default 1) with scripts/soak-gen.py, replays it with kelporan-sim on a
# scratch copy of the game folder, and checks every state line with scripts/soak-check.py
# (board, score, level, temperature, mode and play state in range, frames in order, both game
# types played). Fails on a non-zero exit of the simulator or a sanitizer report on its stderr.
#   scripts/soak.sh [BUILD_DIR] [FRAMES] [SEED]
# BUILD_DIR must hold bin/kelporan-sim and the game folder kelporan/ (a build with content);
# GAME_DIR overrides the game folder (a sanitizer build without content can use another's).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build_dir=${1:-build}
frames=${2:-1000000}
seed=${3:-1}
sim=$build_dir/bin/kelporan-sim
game=${GAME_DIR:-$build_dir/kelporan}
[ -x "$sim" ] || { echo "soak: $sim not found (build the kelporan-sim target)" >&2; exit 2; }
[ -f "$game/vodrelsh.gsl" ] || { echo "soak: $game/vodrelsh.gsl not found" >&2; exit 2; }

# The game syncs its settings file to disk at every switch of sound or game type: a scratch
# folder in memory keeps the disk out of the figure where one is at hand.
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp "$game/vodrelsh.gsl" "$work/game/"
[ -d "$game/help" ] && cp -r "$game/help" "$work/game/"

echo "soak: $frames frames, seed $seed, $sim"
python3 "$here/soak-gen.py" "$frames" "$seed" > "$work/script.txt"
start=$(date +%s.%N)
set +e
"$sim" --seed "$seed" --frames "$frames" --dir "$work/game" "$work/script.txt" 2> "$work/stderr.txt" |
  python3 "$here/soak-check.py" "$frames"
status=("${PIPESTATUS[@]}")
set -e
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" -v f="$frames" \
  'BEGIN { printf "soak: %.1f s, %.0f frames a second\n", b - a, f / (b - a) }'

failed=0
if [ "${status[0]}" -ne 0 ]; then
  echo "soak: kelporan-sim exited with ${status[0]}" >&2
  failed=1
fi
[ "${status[1]}" -ne 0 ] && failed=1
if grep -qE 'Sanitizer|runtime error:|SUMMARY:' "$work/stderr.txt"; then
  echo "soak: sanitizer report:" >&2
  head -n 60 "$work/stderr.txt" >&2
  failed=1
elif [ -s "$work/stderr.txt" ]; then
  echo "soak: stderr of the run (first lines):"
  head -n 5 "$work/stderr.txt"
fi
if [ "$failed" -ne 0 ]; then
  cp "$work/script.txt" "${TMPDIR:-/tmp}/soak-failed-script-$seed.txt"
  echo "soak: FAILED; the script is kept in ${TMPDIR:-/tmp}/soak-failed-script-$seed.txt" >&2
  exit 1
fi
echo "soak: passed"
