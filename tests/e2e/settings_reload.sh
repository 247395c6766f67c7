#!/usr/bin/env bash
# A settings reload never changes the encoding of the open document: a UTF-16 file with a
# byte-order mark, saved with "Сохранить как" (Shift+F2) under the type of another profile (which
# saves Windows-1251 without detection), and saved again after an edit, keeps its UTF-16 bytes
# and its mark. Then the position fields of the status line: a click on the line field pops up
# the go-to menu ("Конец" selects the last line), Shift with the click selects the whole text
# (screenshots kept beside the binaries as settings-reload-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
command -v xclip >/dev/null || fail "xclip is missing (scripts/deps.sh installs it)"

printf '[Setup]\nScanCode=-1\nTextCode=7\n[IniFiles]\nGroups=logs\nlogs.Item=Logs\nlogs.File=logs.ini\nlogs.Mask=log\n' \
  > "$TESSARON_HOME/Tessaron.ini"
printf '[Setup]\nScanCode=0\nTextCode=7\n' > "$TESSARON_HOME/logs.ini"
text='Привет, мир\r\nВторая строка\r\n'
{ printf '\xff\xfe'; printf "$text" | iconv -f utf-8 -t utf-16le; } > "$WORK/u.txt"

shot() {
  sleep 0.3
  import -window "${2:-$WIN}" "$BIN/settings-reload-$1.png" 2>/dev/null || fail "no screenshot"
}

start_window /edit "$WORK/u.txt"
xdotool key --window "$WIN" shift+F2
sleep 1.5
shot save-as-dialog root
xdotool key ctrl+a
xdotool type --delay 10 "$WORK/u.log"
xdotool key Return
for _ in $(seq 1 30); do
  "$BIN/tessaron-wmctl" list | grep -qF "u.log - Tessaron" && break
  sleep 0.2
done
"$BIN/tessaron-wmctl" list | grep -qF "u.log - Tessaron" || fail "save as: caption $("$BIN/tessaron-wmctl" list)"
xdotool windowfocus --sync "$WIN"
xdotool key --window "$WIN" ctrl+End
xdotool type --delay 20 "ok"
sleep 0.3
xdotool key --window "$WIN" ctrl+s
sleep 0.8
shot saved
close_window
grep -qx 'TextCode=7' "$TESSARON_HOME/logs.ini" || fail "logs.ini changed: $(cat "$TESSARON_HOME/logs.ini")"
want=$( { printf '\xff\xfe'; printf "${text}ok" | iconv -f utf-8 -t utf-16le; } | od -An -tx1)
got=$(od -An -tx1 < "$WORK/u.log")
[ "$got" = "$want" ] || fail "u.log after save as and save: $(head -c 32 "$WORK/u.log" | od -An -tx1)"

# The position fields: the line field is the last field at the right of the status line, left of
# the edit-mode button.
printf '%s' "$(seq 1 40 | sed 's/^/строка /')" > "$WORK/lines.txt"
start_window /edit "$WORK/lines.txt"
xdotool key --window "$WIN" ctrl+Home
eval "$(xdotool getwindowgeometry --shell "$WIN")"
field_x=$((WIDTH - 75)) field_y=$((HEIGHT - 11))
xdotool mousemove --window "$WIN" "$field_x" "$field_y" click 1
sleep 0.7
shot goto-menu root
xdotool key Down Down Down Return
sleep 0.5
xdotool key --window "$WIN" ctrl+c
sleep 0.3
got=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
[ "$got" = "строка 40" ] || fail "\"Конец\" from the line field's menu selected '$got' (see $BIN/settings-reload-goto-menu.png)"
xdotool key --window "$WIN" ctrl+Home
xdotool keydown shift
xdotool mousemove --window "$WIN" "$field_x" "$field_y" click 1
xdotool keyup shift
sleep 0.3
shot shift-click
xdotool key --window "$WIN" ctrl+c
sleep 0.3
[ "$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | wc -l)" -ge 39 ] ||
  fail "Shift and a click on the line field did not select the whole text"
close_window
echo ok
