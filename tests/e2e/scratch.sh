# Sourced by the end-to-end scripts that start the real game on their own: checks for an X
# display, copies the game folder ($1) into a scratch folder ($work) without its settings
# file, and on exit ends the game started as $pid and removes the folder.
game_dir=$1
if [ -z "${DISPLAY:-}" ]; then echo "needs an X display (run under xvfb-run)"; exit 1; fi
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$game_dir"/. "$work"/
rm -f "$work/vodrel.dat"
