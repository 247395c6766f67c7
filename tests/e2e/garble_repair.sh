#!/usr/bin/env bash
# Repair of garbled text in the real window: a UTF-8 file holding "РџСЂРёРІРµС‚, РјРёСЂ!" (UTF-8 read
# as Windows-1251) gets the repair offered in the status line on open; "Исправить искаженный
# текст" from the recoding menu (Shift+F6, the last item) gives "Привет, мир!", one undo brings
# the garbled text back; the key Ctrl+Shift+F6 repairs it again, the file is saved and holds
# "Привет, мир!", and one undo shows the garbled text again. Screenshots are kept beside the
# binaries as garble-*.png.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
command -v xclip >/dev/null || fail "xclip is missing (scripts/deps.sh installs it)"

garbled='РџСЂРёРІРµС‚, РјРёСЂ!'
clean='Привет, мир!'
printf '%s\n' "$garbled" > "$WORK/garbled.txt"
printf '[Setup]\nScanCode=-1\n' > "$TESSARON_HOME/Tessaron.ini"

shot() {
  sleep 0.3
  import -window "${2:-$WIN}" "$BIN/garble-$1.png" 2>/dev/null || fail "no screenshot"
}

start_window /edit "$WORK/garbled.txt"
shot offered
expect_text "$garbled" "on open"

# From the recoding menu: its last item.
xdotool key --window "$WIN" shift+F6
sleep 0.7
shot menu root  # the pop-up menu is a window of its own
xdotool key Up Return  # from the first item, up wraps to the last
sleep 0.5
expect_text "$clean" "after the menu command"
shot repaired
xdotool key --window "$WIN" ctrl+z
expect_text "$garbled" "after one undo of the menu command"

# With the key, then saved.
xdotool key --window "$WIN" ctrl+shift+F6
sleep 0.5
expect_text "$clean" "after Ctrl+Shift+F6"
xdotool key --window "$WIN" ctrl+s
sleep 0.5
got=$(od -An -tx1 < "$WORK/garbled.txt")
want=$(printf '%s\n' "$clean" | od -An -tx1)
[ "$got" = "$want" ] || fail "saved bytes: $got (want $want)"
xdotool key --window "$WIN" ctrl+z
expect_text "$garbled" "after one undo of the key command"
shot undone
# Back to the repaired text, saved again, so that closing asks nothing.
xdotool key --window "$WIN" ctrl+shift+z
expect_text "$clean" "after redo"
xdotool key --window "$WIN" ctrl+s
sleep 0.5
close_window
cmp -s "$WORK/garbled.txt" <(printf '%s\n' "$clean") || fail "the file changed at close"
echo "ok"
