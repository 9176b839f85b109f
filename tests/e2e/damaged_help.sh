#!/usr/bin/env bash
# The real game with its help page's module cut short (as a broken copy or a full disk
# leaves it), at a few lengths: F1 opens the help window without its page, the reason goes
# to stderr once, and the game goes on: the window closes, a game starts, Alt+F4 ends it.
if [ -z "${DISPLAY:-}" ]; then echo "needs an X display (run under xvfb-run)"; exit 1; fi
game_copy=$(mktemp -d)
trap 'rm -rf "$game_copy"' EXIT
cp -r "$1"/. "$game_copy"/
module=$game_copy/libkelporan-htmlview.so
cp "$module" "$game_copy.whole"
# shellcheck source=tests/e2e/lib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/lib.sh" "$game_copy"
trap 'e2e_cleanup; rm -rf "$game_copy" "$game_copy.whole"' EXIT

for cut in 1000 100000 190000; do
  head -c "$cut" "$game_copy.whole" >"$module"
  rm -rf "$work/game"
  WIN=""
  start_game
  key F1
  wait_dialog 'Help$'
  sleep 0.5
  game_alive || fail "the game ended when help opened (module cut to $cut bytes)"
  key Escape
  wait_dialog_gone 'Help$'
  key F2
  wait_until "a game after the help window (module cut to $cut bytes)" playing
  grep -q "^The help pages cannot be shown: .*libkelporan-htmlview.so: it is cut short" "$work/err.txt" ||
    fail "no reason given for the module cut to $cut bytes"
  [ "$(grep -c 'cannot be shown' "$work/err.txt")" -eq 1 ] || fail "the reason is given more than once"
  key alt+F4
  expect_exit
  echo "ok the module cut to $cut bytes"
done
echo "PASS"
