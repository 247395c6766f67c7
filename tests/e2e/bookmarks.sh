#!/usr/bin/env bash
# Bookmarks in the real window, from their keys: two bookmarks set with Alt+Insert and saved with
# Alt+Shift+Ctrl+Insert, a third left unsaved; after closing, the "Bookmarks" section of the
# settings file holds the two, and after reopening Alt+Ctrl+Home and Alt+Down go to them while
# the unsaved one is gone (the letters typed there show where the caret went). With
# "BkmSaveCreate" and "BkmSaveWith" on, a new bookmark goes at once into the side file. A wrapped
# text with line numbers and markers is photographed (bookmarks-gutter.png beside the binaries).
# The right button in the text: "Правка" pops up (bookmarks-popup-edit.png); with Ctrl the caret
# goes to the clicked line and the first item of "Действия", chosen from the keyboard, adds a
# bookmark there; with Shift "Закладки" lists it (bookmarks-popup-list.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
ini="$TESSARON_HOME/Tessaron.ini"

for i in $(seq -w 1 30); do printf 'line %s\n' "$i"; done > "$WORK/a.txt"
printf '[Setup]\nMarkers=-1\nLinesNum=-1\n' > "$ini"

# The stored lists only: the same file also has lines in the open history.
stored_lists() { sed -n '/^\[Bookmarks\]/,/^\[/p' "$ini"; }

start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+Home Down Down Down
xdotool key --window "$WIN" alt+Insert
xdotool key --window "$WIN" Down Down Down Down Down
xdotool key --window "$WIN" alt+Insert
xdotool key --window "$WIN" alt+shift+ctrl+Insert
xdotool key --window "$WIN" Down Down Down Down Down
xdotool key --window "$WIN" alt+Insert
sleep 0.3
import -window "$WIN" "$BIN/bookmarks-set.png" 2>/dev/null
close_window
# "line NN\n" is 8 characters: lines 4 and 9 start at 24 and 64; the view never scrolled.
stored_lists | grep -qxF "$WORK/a.txt|24|0|64|0" ||
  fail "stored list after closing: $(stored_lists)"

start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+End
xdotool key --window "$WIN" alt+ctrl+Home
xdotool type --window "$WIN" X
xdotool key --window "$WIN" alt+Down
xdotool type --window "$WIN" Y
# The last bookmark: Alt+Down stays on it (an unsaved third one on line 14 would take the Z).
xdotool key --window "$WIN" alt+Down
xdotool type --window "$WIN" Z
xdotool key --window "$WIN" ctrl+s
sleep 0.5
close_window
{ for i in $(seq -w 1 30); do
    case $i in 04) printf 'Xline %s\n' "$i" ;; 09) printf 'YZline %s\n' "$i" ;; *) printf 'line %s\n' "$i" ;; esac
  done; } > "$WORK/a.expected"
cmp "$WORK/a.txt" "$WORK/a.expected" || fail "where the bookmarks led: $(diff "$WORK/a.txt" "$WORK/a.expected")"
# The bookmarks moved with the typing and were stored again at the close.
stored_lists | grep -qxF "$WORK/a.txt|25|0|67|0" ||
  fail "stored list after the edits: $(stored_lists)"

# Saved at once, into the side file.
for i in $(seq -w 1 10); do printf 'line %s\n' "$i"; done > "$WORK/b.txt"
printf '[Setup]\nBkmSaveCreate=1\nBkmSaveWith=1\n' > "$ini"
start_window /edit "$WORK/b.txt"
[ -e "$WORK/b.txt.~ini" ] && fail "a side file before any bookmark was saved"
xdotool key --window "$WIN" ctrl+Home Down Down alt+Insert
sleep 0.5
grep -qxF '16|0' "$WORK/b.txt.~ini" 2>/dev/null || fail "side file: $(cat "$WORK/b.txt.~ini" 2>&1)"
stored_lists | grep -qF "b.txt" && fail "the main file took the list too"
close_window

# Line numbers and markers on a wrapped text: the paragraphs wrap into several display lines,
# each numbered; a bookmark on a continuation line and the current one on a first line.
words=$(printf 'слово%.0s ' $(seq 1 70))
{ for i in 1 2 3 4 5 6; do printf 'Абзац %s: %s\r\n' "$i" "$words"; done; } | iconv -f UTF-8 -t CP1251 > "$WORK/c.txt"
printf '[Setup]\nMarkers=-1\nLinesNum=-1\n' > "$ini"
start_window /edit "$WORK/c.txt"
xdotool key --window "$WIN" ctrl+Home Down alt+Insert Down Down Down alt+Insert shift+Down shift+Down
sleep 0.5
import -window "$WIN" "$BIN/bookmarks-gutter.png" 2>/dev/null || fail "no screenshot"
# The marker column from the mouse: a click on a row of the second paragraph (rows start below
# the menu bar and the toolbars, under the dark frame line of the text area, read off the
# screenshot in the gutter's column) adds a bookmark there; hovering it shows its caption in the
# status line (bookmarks-hover.png).
TEXT_TOP=$(convert "$BIN/bookmarks-gutter.png" -crop 1x200+3+0 -colorspace Gray txt:- 2>/dev/null |
           sed -n 's/^0,\([0-9]*\):.*gray(\([0-9]*\)).*/\1 \2/p' | awk '$2 < 200 {print $1 + 1; exit}')
[ -n "$TEXT_TOP" ] || fail "top of the text area not found"
# The row height is the period of the text's dark pixels in a band at the start of the rows.
ROW_H=$(convert "$BIN/bookmarks-gutter.png" -crop 16x240+64+"$TEXT_TOP" +repage -colorspace Gray txt:- 2>/dev/null |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*gray(\([0-9.]*\)).*/\2 \3/p' |
        awk '$2 < 128 { d[$1] = 1 }
             END { best = 0; fewest = 1e9
                   for (p = 10; p <= 40; p++) {
                     m = 0; for (y = 0; y + p < 240; y++) m += (d[y] != d[y + p])
                     if (m < fewest) { fewest = m; best = p } }
                   print best }')
[ "${ROW_H:-0}" -ge 10 ] || fail "row height not found"
row_y() { echo $(( TEXT_TOP + ($1 - 1) * ROW_H + ROW_H / 2 )); }
xdotool mousemove --window "$WIN" 5 "$(row_y 9)" click 1
sleep 0.3
xdotool mousemove --window "$WIN" 5 "$(row_y 9)"
sleep 0.3
import -window "$WIN" "$BIN/bookmarks-hover.png" 2>/dev/null
xdotool key --window "$WIN" alt+shift+ctrl+Insert
sleep 0.3
close_window
stored=$(stored_lists | grep -F "$WORK/c.txt|" | tr '|' ' ' | wc -w)
[ "$stored" -eq 7 ] || fail "three bookmarks stored after the click (path and six numbers): $(stored_lists)"

# The right button's pop-up menus, on the rows measured above.
for i in $(seq -w 1 30); do printf 'line %s\n' "$i"; done > "$WORK/d.txt"
start_window /edit "$WORK/d.txt"
import -window root "$WORK/plain.png" 2>/dev/null
xdotool mousemove --window "$WIN" 300 "$(row_y 5)" click 3
sleep 0.5
import -window root "$BIN/bookmarks-popup-edit.png" 2>/dev/null || fail "no screenshot"
cmp -s "$WORK/plain.png" "$BIN/bookmarks-popup-edit.png" && fail "nothing popped up"
xdotool key Escape
sleep 0.3
kill -0 "$PID" 2>/dev/null || fail "Escape in the pop-up closed the window"
# Ctrl: right of the text of line 5, so the caret goes to the end of that line.
xdotool mousemove --window "$WIN" 300 "$(row_y 5)"
xdotool keydown ctrl click 3 keyup ctrl
sleep 0.5
xdotool key Down Return
sleep 0.3
xdotool mousemove --window "$WIN" 300 "$(row_y 10)"
xdotool keydown shift click 3 keyup shift
sleep 0.5
import -window root "$BIN/bookmarks-popup-list.png" 2>/dev/null || fail "no screenshot"
xdotool key Escape
sleep 0.3
xdotool key --window "$WIN" alt+shift+ctrl+Insert
sleep 0.3
close_window
# "line 05" starts at 32 and ends at 39.
stored_lists | grep -qE "^$WORK/d.txt\|3[2-9]\|0\$" || fail "bookmark from the pop-up menu: $(stored_lists)"
echo ok
