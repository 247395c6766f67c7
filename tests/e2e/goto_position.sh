#!/usr/bin/env bash
# Go to a position in the real window: Alt+Shift+3 asks for a line ("Перейти на -> Строку в
# тексте"), "+2" from line 2 selects line 4 whole and typing replaces it; a wrong answer gives
# the invalid-position message and moves nothing; Alt+Shift+2 with "-100" clamps to the start of
# the text. The saved CP1251 file shows where each move went. Screenshots of the prompt and of
# the message land beside the binaries (goto-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
shot() { command -v import >/dev/null && import -window root "$OUT/goto-$1.png"; }
# Without a window manager nothing gives the focus back to the window after a dialog.
refocus() { xdotool windowfocus --sync "$WIN"; }
dialog_shown() { "$BIN/tessaron-wmctl" list | grep -qF "$1"; }

printf 'строка один\r\nстрока два\r\nстрока три\r\nстрока четыре\r\nстрока пять\r\n' |
  iconv -f UTF-8 -t CP1251 > "$WORK/a.txt"
printf '!строка один\r\nстрока два\r\nстрока три\r\nX\r\nстрока пять\r\n' |
  iconv -f UTF-8 -t CP1251 > "$WORK/a.expected"

start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+Home Down
sleep 0.2
xdotool key alt+shift+3
sleep 0.8
dialog_shown "Перейти на -> Строку в тексте    Alt+Shift+3" || { shot prompt-missing; fail "no prompt: $("$BIN/tessaron-wmctl" list)"; }
shot prompt
xdotool type --delay 30 "+2"
xdotool key Return
sleep 0.4
refocus
xdotool type --delay 20 "X"
xdotool key Return
# A wrong answer: the message, and the caret stays.
xdotool key alt+shift+3
sleep 0.8
xdotool type --delay 30 "abc"
xdotool key Return
sleep 0.8
shot message
xdotool key Return
sleep 0.3
refocus
# Alt+Shift+2 with an offset past the start goes to the start of the text.
xdotool key alt+shift+2
sleep 0.8
dialog_shown "Перейти на -> Символ в тексте" || fail "no character prompt: $("$BIN/tessaron-wmctl" list)"
xdotool type --delay 30 -- "-100"
xdotool key Return
sleep 0.4
refocus
xdotool type --delay 20 "!"
xdotool key ctrl+s
sleep 0.8
close_window
cmp "$WORK/a.txt" "$WORK/a.expected" ||
  fail "saved text: $(iconv -f CP1251 -t UTF-8 "$WORK/a.txt")"
echo ok
