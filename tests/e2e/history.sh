#!/usr/bin/env bash
# The open history in the real window, with "SetLCoding" and bit 0 of "OpenLastPos" on: a.txt
# (Windows-1251) and b.txt (KOI8-R, shown by hand as Windows-1251 with Ctrl+6, which detection
# would not pick) opened one after the other, the caret moved in each; Ctrl+Alt+PageUp and
# Ctrl+Alt+PageDown bring back each file's caret and encoding; after a restart, opening the
# files again does too. The caret and the encoding are read together: the text from the caret
# to the end of its line (Shift+End, copied). Screenshot of the history menu beside the
# binaries (history-menu.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
command -v xclip >/dev/null || fail "xclip is missing (scripts/deps.sh installs it)"
cd "$WORK"

shot() { command -v import >/dev/null && import -window "${2:-$WIN}" "$BIN/history-$1.png" 2>/dev/null && echo "screenshot: $BIN/history-$1.png"; }

text=''
for i in $(seq 1 40); do
  text+="Строка $i: съешь же ещё этих мягких французских булок, да выпей чаю."$'\n'
done
printf '%s' "$text" | iconv -f utf-8 -t cp1251 > a.txt
printf '%s' "$text" | iconv -f utf-8 -t koi8-r > b.txt
garbled=$(iconv -f cp1251 -t utf-8 < b.txt)
printf '[Setup]\nScanCode=-1\nTextCode=7\nSetLCoding=-1\nOpenLastPos=1\n' > "$TESSARON_HOME/Tessaron.ini"

# rest_of_line TEXT LINE COLUMN → the characters of line LINE (1-based) from COLUMN (0-based)
rest_of_line() {
  local line
  line=$(printf '%s\n' "$1" | sed -n "${2}p")
  printf '%s' "${line:$3}"
}
# at_caret → what the editor shows from the caret to the end of its line; the caret stays
at_caret() {
  xdotool key --window "$WIN" shift+End ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null | tr -d '\r'
  xdotool key --window "$WIN" Left
}
# expect_caret TEXT LINE COLUMN WHAT
expect_caret() {
  local want got
  want=$(rest_of_line "$1" "$2" "$3")
  for _ in 1 2 3 4 5; do
    got=$(at_caret)
    [ "$got" = "$want" ] && return 0
    sleep 0.3
  done
  fail "$4: at the caret '$got' instead of '$want'"
}
move_caret() {  # move_caret LINE COLUMN (from the start of the text)
  xdotool key --window "$WIN" ctrl+Home
  for _ in $(seq 2 "$1"); do xdotool key --window "$WIN" Down; done
  for _ in $(seq 1 "$2"); do xdotool key --window "$WIN" Right; done
  sleep 0.2
}
open_file() {
  xdotool key --window "$WIN" ctrl+o
  sleep 1.5
  xdotool type --delay 10 "$WORK/$1"
  xdotool key Return
  wait_caption "$1" || fail "$1 did not open: $(window_caption)"
  sleep 0.5
}

start_window /edit "$WORK/a.txt"
expect_text "${text%$'\n'}" "a.txt detected as Windows-1251"
move_caret 4 5
open_file b.txt
xdotool key --window "$WIN" ctrl+6
expect_text "$garbled" "b.txt after Ctrl+6 (WIN)"
move_caret 3 7
expect_caret "$garbled" 3 7 "b.txt before leaving it"

xdotool key --window "$WIN" ctrl+alt+Prior
wait_caption a.txt || fail "Ctrl+Alt+PageUp did not go back to a.txt: $(window_caption)"
expect_caret "$text" 4 5 "back on a.txt"
xdotool key --window "$WIN" ctrl+alt+Next
wait_caption b.txt || fail "Ctrl+Alt+PageDown did not go forward to b.txt: $(window_caption)"
expect_caret "$garbled" 3 7 "forward on b.txt (caret and WIN)"
xdotool key --window "$WIN" ctrl+alt+Prior
wait_caption a.txt || fail "the second Ctrl+Alt+PageUp did not go back: $(window_caption)"
expect_caret "$text" 4 5 "back on a.txt again"

# The history menu: «Файл» (Alt, Down opens it), «Последние» (its fourth item) opened.
xdotool key --window "$WIN" alt
sleep 0.7
xdotool key Down Down Down Down Right
sleep 0.7
shot menu root
xdotool key Escape Escape Escape
sleep 0.5
xdotool windowfocus --sync "$WIN"
close_window

grep -q "^$WORK/a.txt|[0-9]*|[0-9]*|[0-9]*|1251\$" "$TESSARON_HOME/Tessaron.ini" ||
  fail "no line of a.txt in RecentFiles: $(sed -n '/RecentFiles/,$p' "$TESSARON_HOME/Tessaron.ini")"
grep -q "^$WORK/b.txt|[0-9]*|[0-9]*|[0-9]*|1251\$" "$TESSARON_HOME/Tessaron.ini" ||
  fail "no line of b.txt with Windows-1251 in RecentFiles: $(sed -n '/RecentFiles/,$p' "$TESSARON_HOME/Tessaron.ini")"

# After a restart: each file opens where it was left, b.txt in the encoding chosen for it.
start_window /edit "$WORK/a.txt"
expect_caret "$text" 4 5 "a.txt after a restart"
open_file b.txt
expect_caret "$garbled" 3 7 "b.txt after a restart (caret and WIN)"
close_window
echo "ok"
