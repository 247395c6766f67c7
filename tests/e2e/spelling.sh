#!/usr/bin/env bash
# The spelling check in the real window with the installed hunspell dictionaries: a text with
# three misspelled Russian words; F7 scans and says how many it found, the words show in red;
# Shift+F7 selects the first error, Ctrl+F7 steps back to the last; the first is corrected by
# typing over it, and Ctrl+Z brings the text back; a second scan after a correction finds two.
# Screenshots of the result box and of the marked text land beside the binaries (spelling-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
shot() { command -v import >/dev/null && import -window root "$OUT/spelling-$1.png"; }
refocus() { xdotool windowfocus --sync "$WIN"; }
# The editor's selection, through the clipboard.
selection() {
  xdotool key --window "$WIN" ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
}
# scan EXPECTED SHOT: F7; the result box (its text copied with Ctrl+C) holds EXPECTED; the box
# is closed with Enter.
scan() {
  xdotool key --window "$WIN" F7
  local box got
  box=$(wait_message_box "$PID")
  [ -n "$box" ] || { shot no-box; fail "no result box after F7"; }
  sleep 0.5
  shot "$2"
  xdotool key --window "$box" ctrl+c
  sleep 0.3
  got=$(xclip -o -selection clipboard 2>/dev/null)
  printf '%s' "$got" | grep -qF "$1" || fail "the result box says '$got' instead of '$1'"
  xdotool key --window "$box" Return
  sleep 0.4
  refocus
}

TEXT='Мама мыла раму.
Молоко малако и хлеп,
корова дает малоко.'
printf '%s\n' "$TEXT" > "$WORK/a.txt"

start_window /edit "$WORK/a.txt"
scan "Найдено орфографических ошибок: 3" result
xdotool key --window "$WIN" ctrl+Home
sleep 0.3
shot marks
xdotool key --window "$WIN" shift+F7
sleep 0.3
[ "$(selection)" = "малако" ] || fail "Shift+F7 selected '$(selection)' instead of the first error"
xdotool key --window "$WIN" ctrl+F7
sleep 0.3
[ "$(selection)" = "малоко" ] || fail "Ctrl+F7 from the first error selected '$(selection)' instead of the last"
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
# The first word: "молоко" typed into "Заменить на:", Enter replaces; the second: Escape ends.
xdotool key ctrl+a
xdotool type --delay 40 "молоко"
xdotool key Return
sleep 0.6
shot dialog-second
xdotool key Escape
box=$(wait_message_box "$PID")
[ -n "$box" ] || fail "no count message after the check"
xdotool key --window "$box" ctrl+c
sleep 0.3
got=$(xclip -o -selection clipboard 2>/dev/null)
printf '%s' "$got" | grep -qF "Найдено орфографических ошибок 2!" || fail "the check says '$got'"
xdotool key --window "$box" Return
sleep 0.4
refocus
expect_text "${TEXT/малако/молоко}" "the corrected word"
xdotool key --window "$WIN" ctrl+z
sleep 0.3
expect_text "$TEXT" "the text after Ctrl+Z"
xdotool key --window "$WIN" ctrl+y
sleep 0.3
expect_text "${TEXT/малако/молоко}" "the text after Ctrl+Y"
xdotool key --window "$WIN" ctrl+End
scan "Найдено орфографических ошибок: 2" second
xdotool key --window "$WIN" ctrl+s
sleep 0.8
close_window
# The marks are no part of the text: the file holds the corrected text and nothing else.
[ "$(cat "$WORK/a.txt")" = "${TEXT/малако/молоко}" ] || fail "saved: $(cat "$WORK/a.txt")"
echo ok
