#!/usr/bin/env bash
# The game's pinned behaviour: kelporan-sim plays every script of this folder on a fresh
# game folder, and the digests of its JSON lines must be those recorded beside the script.
#   check.sh SIM PACK [--record]
# --record writes the digests anew (only for a change of behaviour that is meant).
set -euo pipefail
sim=$1
pack=$2
record=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for script in "$here"/*.script; do
  name=$(basename "$script" .script)
  # The first line names the seed and the number of frames: "# seed S frames F".
  read -r _ _ seed _ frames < "$script"
  rm -rf "$work/game"
  mkdir -p "$work/game"
  ln -s "$pack" "$work/game/vodrelsh.gsl"
  "$sim" --seed "$seed" --frames "$frames" --dir "$work/game" "$script" 2>/dev/null |
    python3 "$here/digest.py" > "$work/$name.digest"
  if [ "$record" = --record ]; then
    cp "$work/$name.digest" "$here/$name.digest"
  elif ! diff -u "$here/$name.digest" "$work/$name.digest" > "$work/$name.diff"; then
    echo "pinned: $name: the simulator's lines differ from the recorded ones:"
    head -n 12 "$work/$name.diff"
    status=1
  else
    echo "pinned: $name: the same $(wc -l < "$work/$name.digest") blocks"
  fi
done
exit $status
