#!/usr/bin/env bash
# The Windows game under Wine shows the window a Linux player sees: 426 x 441, soon, cut to
# its shape (a click in a hole of the outline reaches what lies below, not the game); its
# title looks as the Linux build's does, pixel for pixel around the playfield, whose fish
# swim where the clock's seed puts them; F1 opens help with the page's title as its caption
# and its page shown; Alt+F4 ends the program with exit code 0.
#   window.sh WINDOWS_GAME_DIR WINE_PREFIX LINUX_GAME_DIR
# shellcheck source=tests/win/winelib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/winelib.sh"
linux_game_dir=$3

t0=$SECONDS
start_wine_game
[ $((SECONDS - t0)) -le 15 ] || fail "the window took $((SECONDS - t0)) s to show"

# The outline: the pointer over a solid part is over the game's window, over a hole (the
# corner left of the sea grass at the bottom) it is not.
window_under() {
  xtry xdotool mousemove $((WX + $1)) $((WY + $2)) >/dev/null || fail "xdotool mousemove"
  sleep 0.2
  xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p'
}
# The window manager's frame around the game's window counts as the game's.
frame=$(printf '%d' "$(xwininfo -id "$WIN" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')")
ours() { [ "$1" = "$WIN" ] || [ "$1" = "$frame" ]; }
solid=$(window_under 200 20)
hole=$(window_under 4 436)
xdotool mousemove 0 0
ours "$solid" || fail "the pointer over the window's frame is over window $solid, not the game's $WIN"
ours "$hole" && fail "the window is not cut to its shape: its corner at (4, 436) is the game's"
# A click in the hole leaves the game on its title.
click 4 436
sleep 0.3
wait_until "the title after a click in a hole" on_title

# The same window of the Linux build, on the same display. The two stand apart on the
# display's black ground, so that the holes of their outlines show the same.
mkdir -p "$work/linux"
cp -r "$linux_game_dir"/. "$work/linux"/
rm -f "$work/linux/vodrel.dat"
XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy "$work/linux/vodrelsh" >/dev/null 2>&1 &
linux_pid=$!
LWIN=""
deadline=$((SECONDS + E2E_WAIT))
while [ -z "$LWIN" ]; do
  for w in $(xdotool search --onlyvisible --name '^Kelporan : Cool and Fresh!$' 2>/dev/null); do
    [ "$w" != "$WIN" ] && LWIN=$w
  done
  [ "$SECONDS" -lt "$deadline" ] || { kill "$linux_pid"; fail "the Linux build's window did not show"; }
  sleep 0.1
done
xtry xdotool windowmove "$WIN" 0 0 windowmove "$LWIN" 600 0 >/dev/null || fail "the windows cannot be moved apart"
sleep 1
xtry import -window "$WIN" "$work/win.png" || fail "no picture of the Windows window"
xtry import -window "$LWIN" "$work/linux.png" || fail "no picture of the Linux window"
kill "$linux_pid"
wait "$linux_pid" 2>/dev/null
# The playfield (108, 53, 178 x 356) and the sound button (the Windows game has its sound
# device, the Linux one runs silent here) are blacked out on both; the rest is the same.
mask=(-fill black -draw "rectangle 108,53 285,408" -draw "rectangle 14,104 92,144")
convert "$work/win.png" "${mask[@]}" "$work/win-masked.png"
convert "$work/linux.png" "${mask[@]}" "$work/linux-masked.png"
differ=$(compare -metric AE "$work/win-masked.png" "$work/linux-masked.png" null: 2>&1 | cut -d' ' -f1)
[ "${differ%.*}" = 0 ] || { cp "$work/win.png" "$work/linux.png" "${TMPDIR:-/tmp}/" 2>/dev/null; fail "the Windows title differs from the Linux one in $differ pixels (pictures in ${TMPDIR:-/tmp}/win.png, linux.png)"; }
echo "ok the title matches the Linux build's"

# F1: the help window, captioned with the page's title, shows its page.
focus_game
key F1
wait_dialog '^Kelporan Help$'
help_page() {
  xtry import -window root -crop "500x400+$DLGX+$DLGY" +repage "$work/help.png" || return 1
  local r g b r2 b2
  { read -r r g b; read -r r2 _ b2; } < <(shot=$work/help.png pixels 43 290 300 60)
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 180 ] && [ "$b2" -gt $((r2 + 60)) ]
}
poll_until "the help page" help_page
grep -q "help pages cannot be shown" "$work/err.txt" && fail "the help page's module did not load"
key Escape
wait_dialog_gone '^Kelporan Help$'

focus_game
key alt+F4
expect_exit
echo "PASS"
