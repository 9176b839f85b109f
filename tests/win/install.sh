#!/usr/bin/env bash
# The Windows game installed as a player installs it, under Wine: the zip unpacked to a
# folder of the player's choice (with blanks and a % in its path), hsetupsh.exe run from
# there registers it (the uninstall entry, the menu group with its three shortcuts); the game
# starts from its shortcut's target and ends by Alt+F4; hsetupsh.exe /u then takes away the
# game's whole folder, the menu group and the entry, through its two phases.
#   install.sh WINDOWS_GAME_DIR WINE_PREFIX ZIP LNKINFO_EXE
# shellcheck source=tests/win/winelib.sh source-path=SCRIPTDIR
source "$(dirname "$0")/winelib.sh"
zip_file=$3
lnkinfo=$4
[ -f "$zip_file" ] || fail "no zip $zip_file"
# A failure also shows what the setup program wrote, and the windows on the display.
lib_fail() {
  for f in "$work/setup.txt" "$work/uninstall.txt"; do
    [ -s "$f" ] && { echo "$(basename "$f"):"; cat "$f"; }
  done
  echo "visible windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
}
eval "orig_$(declare -f fail)"
fail() { lib_fail; orig_fail "$@"; }

game_win='C:\Games With Blanks\Halvek Software\Kelporan 100%'
game_unix="$wine_prefix/drive_c/Games With Blanks/Halvek Software/Kelporan 100%"
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Kelporan Shareware'
reg_value() { wine_run reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"; }

# A fresh start: no earlier install in the prefix.
wine_run reg delete "$uninstall_key" /f >/dev/null 2>&1
rm -rf "$wine_prefix/drive_c/Games With Blanks"
programs=$(reg_value 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' Programs)
[ -n "$programs" ] || fail "no Programs folder in the prefix"
group="$programs\\Halvek Software\\Kelporan Shareware"

# Unpacked from the zip.
mkdir -p "$work/unzip" "$game_unix"
unzip -q "$zip_file" -d "$work/unzip" || fail "the zip does not unpack"
cp -r "$work/unzip/kelporan"/. "$game_unix"/

# Install. Now and then, on a busy machine, Wine never shows the setup program's first box
# (nothing at all shows on the display): then Wine's processes are listed, Wine's server is
# ended with the program, and the setup program runs once more on a fresh one (registering
# again is harmless).
install_once() {
  wine_run "$game_win\\hsetupsh.exe" >"$work/setup.txt" 2>&1 &
  setup_pid=$!
  try_answer_box Information "$1"
}
if ! install_once "$E2E_WAIT"; then
  echo "(no box from hsetupsh.exe within $E2E_WAIT s; Wine's processes:"
  pgrep -af 'wine|\.exe' | cut -c1-160 || true
  echo "once more with a fresh Wine server)"
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wait "$setup_pid" 2>/dev/null || true
  install_once $((2 * E2E_WAIT)) || fail "no message box Information took Enter"
fi
wait "$setup_pid" || fail "hsetupsh.exe ended with exit code $?"
[ "$(reg_value "$uninstall_key" DisplayIcon)" = "$game_win\\vodrelsh.exe" ] || fail "no uninstall entry for the game"
[ "$(reg_value "$uninstall_key" UninstallString)" = "\"$game_win\\hsetupsh.exe\" /u" ] || fail "the entry's uninstall command is wrong"
for link in "Kelporan Shareware" Help Uninstall; do
  wine_run "$lnkinfo" "$group\\$link.lnk" >"$work/$link.txt" 2>/dev/null || fail "no shortcut $link"
done
target=$(head -n 1 "$work/Kelporan Shareware.txt" | tr -d '\r')
[ "$target" = "$game_win\\vodrelsh.exe" ] || fail "the game's shortcut leads to $target"
[ "$(head -n 1 "$work/Help.txt" | tr -d '\r')" = "$game_win\\help\\help.html" ] || fail "the help shortcut is wrong"
echo "ok installed: the entry and the three shortcuts"

# The game from its shortcut's target.
launch_wine_game "$target"
key alt+F4
expect_exit
echo "ok the game started from its shortcut"

# Uninstall: phase 1 asks and starts the copy in the temporary folder, phase 2 removes
# everything and leaves the clean-up to a batch file.
wine_run "$game_win\\hsetupsh.exe" /u >"$work/uninstall.txt" 2>&1 &
setup_pid=$!
answer_box Warning
wait "$setup_pid" || fail "hsetupsh.exe /u ended with exit code $?"
answer_box Information
deadline=$((SECONDS + E2E_WAIT))
while [ -e "$game_unix" ] || [ -e "$wine_prefix/drive_c/Games With Blanks/Halvek Software" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the game's folder is still there: $(cd "$game_unix" 2>/dev/null && find . -type f | head)"
  sleep 0.2
done
wineserver -k
[ -d "$wine_prefix/drive_c/Games With Blanks" ] || fail "the folder above the maker's went too"
wine_run reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
group_unix=$(winepath -u "$programs\\Halvek Software" 2>/dev/null)
[ -n "$group_unix" ] && [ -e "$group_unix" ] && fail "the menu group is still there"
echo "PASS"
