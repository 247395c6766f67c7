#!/usr/bin/env bash
# The spelling check in the real window with the installed hunspell dictionaries: a text with
# three misspelled Russian words; F7 scans and says how many it found, the words show in red;
# Shift+F7 selects the first error, Ctrl+F7 steps back to the last; the dialog of "Проверка
# орфографии" (reached through the menu bar) corrects each with its first suggestion, Ctrl+Z
# undoes all corrections in one step, Ctrl+Shift+Z redoes them; the saved file holds the
# corrected text only (the red marks are no part of it).
# Screenshots of the result box and of the marked text land beside the binaries (spelling-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
shot() { command -v import >/dev/null && import -window root "$OUT/spelling-$1.png"; }
refocus() { xdotool windowfocus --sync "$WIN"; }
# close_box BOX: closes the box as a window manager would, with Enter on the focused box when it
# stays, and gives the window the focus back.
close_box() {
  "$BIN/tessaron-wmctl" close "$1"
  for _ in 1 2 3 4 5; do
    sleep 0.5
    [ -z "$("$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$PID" 2>/dev/null)" ] && break
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key --window "$1" Return
  done
  refocus
}
# The editor's selection, through the clipboard.
selection() {
  xdotool key --window "$WIN" ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
}
# scan EXPECTED SHOT: F7; the result box (EXPECTED: look at the screenshot SHOT) is closed.
scan() {
  xdotool key --window "$WIN" F7
  local box got
  box=$(wait_message_box "$PID")
  [ -n "$box" ] || { shot no-box; fail "no result box after F7"; }
  sleep 0.5
  shot "$2"
  close_box "$box"
}

TEXT='Съешь же ещё этих мягких
французких булок,
да випей чяю.'
FIXED='Съешь же ещё этих мягких
французских булок,
да выпей чаю.'
printf '%s\n' "$TEXT" > "$WORK/a.txt"

start_window /edit "$WORK/a.txt"
scan "Найдено орфографических ошибок: 3" result
xdotool key --window "$WIN" ctrl+Home
sleep 0.3
shot marks
xdotool key --window "$WIN" shift+F7
sleep 0.3
[ "$(selection)" = "французких" ] || fail "Shift+F7 selected '$(selection)' instead of the first error"
xdotool key --window "$WIN" ctrl+F7
sleep 0.3
[ "$(selection)" = "чяю" ] || fail "Ctrl+F7 from the first error selected '$(selection)' instead of the last"
# "Правка" -> "Правописание" (its last item) -> "Проверка орфографии" (the last but one of it),
# from the keyboard: Alt alone opens the menu bar.
xdotool key --window "$WIN" ctrl+Home
sleep 0.2
xdotool key alt
sleep 0.4
xdotool key Right
sleep 0.3
xdotool key Up
sleep 0.3
xdotool key Right
sleep 0.3
xdotool key Up Up
sleep 0.3
shot menu
xdotool key Return
dialog=""
for _ in $(seq 1 50); do
  dialog=$("$BIN/tessaron-wmctl" list | awk -F'\t' -v p="$PID" '$2 == p && $4 ~ /^Проверка орфографии$/ {print $1; exit}')
  [ -n "$dialog" ] && break
  sleep 0.1
done
[ -n "$dialog" ] || { shot no-dialog; fail "no spelling dialog: $("$BIN/tessaron-wmctl" list)"; }
sleep 0.4
shot dialog
# Each word: Enter replaces it with the first suggestion ("французских", "выпей", "чаю").
xdotool key Return
sleep 0.6
shot dialog-second
xdotool key Return
sleep 0.6
xdotool key Return
sleep 0.8
refocus
expect_text "$FIXED" "the corrected word"
xdotool key --window "$WIN" ctrl+z
sleep 0.3
expect_text "$TEXT" "the text after Ctrl+Z"
xdotool key --window "$WIN" ctrl+shift+z
sleep 0.3
expect_text "$FIXED" "the text after Ctrl+Shift+Z"
xdotool key --window "$WIN" ctrl+s
sleep 1.5
shot saved
close_window
# The marks are no part of the text: the file holds the corrected text and nothing else.
[ "$(cat "$WORK/a.txt")" = "$FIXED" ] || fail "saved: $(cat "$WORK/a.txt")"
echo ok
