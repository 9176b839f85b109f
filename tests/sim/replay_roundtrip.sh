#!/usr/bin/env bash
# Every game kelporan-sim plays on the pinned scripts (random play of both game types with
# pauses, focus changes, questions answered both ways and resets; a planned game to the win)
# is recorded with --record, and each replay file, played with --replay, ends as recorded:
# same ending, score, level and frame count, and the board of the recorded game's end.
#   replay_roundtrip.sh SIM PACK
set -euo pipefail
sim=$1
pack=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/rec"
ln -s "$pack" "$work/game/vodrelsh.gsl"
status=0
for script in "$here"/pinned/*.script; do
  read -r _ _ seed _ frames < "$script"
  rm -f "$work/game/vodrel.dat"
  "$sim" --record "$work/rec" --seed "$seed" --frames "$frames" --dir "$work/game" "$script" >/dev/null 2>"$work/err.txt" ||
    { echo "FAIL: $(basename "$script") did not play"; cat "$work/err.txt"; exit 1; }
done
count=0
endings=""
for replay in "$work/rec"/*.kpreplay; do
  count=$((count + 1))
  if ! "$sim" --replay "$replay" --dir "$work/game" >"$work/out.txt" 2>"$work/err.txt"; then
    echo "FAIL: $(basename "$replay") did not end as recorded:"
    cat "$work/err.txt"
    status=1
    continue
  fi
  # The last line: the end, as recorded, with the board as it stands.
  ending=$(python3 - "$work/out.txt" <<'PY'
import json, sys
lines = open(sys.argv[1]).read().splitlines()
last = json.loads(lines[-1])
end = last["end"]
rec = end["recorded"]
assert end["matches"] is True, end
assert last["score"] == rec["score"] and last["level"] == rec["level"], (last["score"], last["level"], rec)
assert last["frame"] == rec["frames"], (last["frame"], rec)
assert all("end" not in json.loads(l) for l in lines[:-1])
print(rec["ending"])
PY
) || { echo "FAIL: $(basename "$replay"): the last line is not the recorded end"; status=1; continue; }
  endings="$endings $ending"
done
echo "replays: $count;$(tr ' ' '\n' <<<"$endings" | sort | uniq -c | tr '\n' ' ')"
# The scripts hold games lost, won and reset: each kind must have been played back.
for kind in gameover win reset; do
  grep -qw "$kind" <<<"$endings" || { echo "FAIL: no replay ended by $kind"; status=1; }
done
[ "$status" -eq 0 ] && echo "PASS"
exit "$status"
