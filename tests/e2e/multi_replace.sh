#!/usr/bin/env bash
# Multi-replace in the real window: a table stored in section "ReplList" runs from the menu
# that Alt+R opens over the selected line as one undo step; a new table is added through
# "Правка списка" -> "Добавить" with the keyboard, stored as "Мульти-замена2", and runs over
# the whole text. The saved CP1251 files show each result. Screenshots of the menu and of the
# add prompt land beside the binaries (multi-replace-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
shot() { command -v import >/dev/null && import -window root "$OUT/multi-replace-$1.png"; }
INI="$TESSARON_HOME/Tessaron.ini"
{ cat "$SRC/data/Tessaron.ini"; printf '[ReplList]\n1=Раскладка;q;Q;w;W = й;Й;ц;Ц\n'; } > "$INI"

# A Cyrillic body in CP1251 after the lines the tables change, so that the file opens in CP1251.
BODY="$SRC/tests/fixtures/documents/cp1251.crlf.txt"
with_body() { printf "$1"; cat "$BODY"; }
with_body 'qwQW qw\r\nQq\r\n' > "$WORK/a.txt"
{ printf 'йцЙЦ йц\r\nQq\r\n' | iconv -f UTF-8 -t CP1251; cat "$BODY"; } > "$WORK/a.expected"

# The first line selected, Alt+R, the first table.
start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+Home shift+End
sleep 0.2
xdotool key alt+r
sleep 0.6
shot menu
xdotool key Down Return
sleep 0.5
xdotool key ctrl+s
sleep 0.8
close_window
cmp "$WORK/a.txt" "$WORK/a.expected" || fail "after the table: $(iconv -f CP1251 -t UTF-8 "$WORK/a.txt")"

# Undo takes the whole table back in one step (a mark typed first stays).
with_body 'qwQW qw\r\nQq\r\n' > "$WORK/b.txt"
{ cat "$WORK/b.txt"; printf 'x'; } > "$WORK/b.expected"
start_window /edit "$WORK/b.txt"
xdotool key --window "$WIN" ctrl+End
xdotool type --delay 20 "x"
xdotool key ctrl+Home shift+End
xdotool key alt+r
sleep 0.6
xdotool key Down Return
sleep 0.5
xdotool key ctrl+z
sleep 0.3
xdotool key ctrl+s
sleep 0.8
close_window
cmp "$WORK/b.txt" "$WORK/b.expected" || fail "after undo: $(cat "$WORK/b.txt")"

# A new table through "Правка списка" -> "Добавить", run over the whole text (asked for).
with_body 'abc\r\nab\r\n' > "$WORK/c.txt"
start_window /edit "$WORK/c.txt"
xdotool key --window "$WIN" ctrl+Home
xdotool key alt+r
sleep 0.6
xdotool key Down Down Right Return
sleep 0.8
shot add-prompt
xdotool type --delay 30 "a;b = 1;2"
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$WIN"
grep -q '^2=Мульти-замена2;a;b = 1;2' "$INI" || fail "stored table: $(grep -A3 ReplList "$INI")"
xdotool key alt+r
sleep 0.6
# The entries, then the editing submenu: the second entry is the new table.
xdotool key Down Down Return
sleep 0.8
# No selection: the question whether to work on the whole text.
xdotool key Return
sleep 0.5
xdotool windowfocus --sync "$WIN"
xdotool key ctrl+s
sleep 0.8
close_window
with_body '12c\r\n12\r\n' > "$WORK/c.expected"
cmp "$WORK/c.txt" "$WORK/c.expected" || fail "new table over the whole text: $(cat "$WORK/c.txt")"
echo ok
