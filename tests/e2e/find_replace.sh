#!/usr/bin/env bash
# Find and replace in the real window: a CP1251 file opens for editing, Ctrl+F and Ctrl+H open
# the find toolbar, Enter in the replacement box replaces a Russian word in every letter case
# ("Все" and "Слово" on; the texts come from the stored history, as xdotool cannot type Cyrillic
# into the boxes reliably), the result message shows, and the saved file holds the replacement
# in CP1251. Then, after typing a mark at the end, a second replace-all (Ctrl+Enter: from the
# start) is taken back by one Ctrl+Z: the saved file is the original with the mark, byte for byte. F3 finds from the caret and Shift+F3
# upwards; a Latin search text typed into the box is stored in the history. Screenshots of the
# toolbar and of its message box land beside the binaries (find-replace-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
INI="$TESSARON_HOME/Tessaron.ini"
shot() { command -v import >/dev/null && import -window root "$OUT/find-replace-$1.png"; }
# settings FINDSETUP FINDSTR REPLSTR: the shipped settings with the find keys.
settings() {
  sed "s/^\[Setup\]\$/[Setup]\nFindSetup=$1\nFindStr=$2\nReplStr=$3/" "$SRC/data/Tessaron.ini" > "$INI"
}

body() {
  for i in 1 2 3; do
    printf 'Кот спал. Рыжий кот ел, а КОТ %s смотрел (see).\r\nКоторый час?\r\n' "$i"
  done
}
body | iconv -f UTF-8 -t CP1251 > "$WORK/orig.txt"
body | sed 's/[Кк]от\b/пёс/g; s/КОТ/пёс/g' | iconv -f UTF-8 -t CP1251 > "$WORK/replaced.txt"

# Replace all through the panel with the keyboard: history (bit 0), whole words (bit 2) and
# all occurrences (bit 3) on.
settings 13 'кот' 'пёс'
cp "$WORK/orig.txt" "$WORK/a.txt"
start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+f
sleep 0.4
xdotool key ctrl+h
sleep 0.4
shot panel
xdotool key Return
sleep 1
"$BIN/tessaron-wmctl" list | grep -q "Выполнена замена всех (9) вхождений строки 'кот' на 'пёс' в тексте" ||
  { shot message-missing; fail "no result caption: $("$BIN/tessaron-wmctl" list)"; }
shot message
xdotool key Return
sleep 0.4
xdotool windowfocus --sync "$WIN"
xdotool key Escape
sleep 0.3
xdotool key ctrl+s
sleep 0.8
close_window
cmp "$WORK/a.txt" "$WORK/replaced.txt" ||
  fail "replaced file differs: $(iconv -f CP1251 -t UTF-8 "$WORK/a.txt" | head -2)"

# One undo takes back the whole replace-all and nothing typed before it.
settings 13 'кот' 'пёс'
cp "$WORK/orig.txt" "$WORK/b.txt"
start_window /edit "$WORK/b.txt"
xdotool key --window "$WIN" ctrl+End
xdotool type --delay 20 "x"
xdotool key ctrl+h
sleep 0.4
# Ctrl+Enter: from the start of the text (the caret is at its end).
xdotool key ctrl+Return
sleep 1
xdotool key Return
sleep 0.4
xdotool windowfocus --sync "$WIN"
xdotool key Escape
sleep 0.3
xdotool key ctrl+z
sleep 0.4
xdotool key ctrl+s
sleep 0.8
close_window
{ cat "$WORK/orig.txt"; printf 'x'; } > "$WORK/b.expected"
cmp "$WORK/b.txt" "$WORK/b.expected" ||
  fail "after one undo: $(iconv -f CP1251 -t UTF-8 "$WORK/b.txt" | tail -c 80)"

# F3 finds the next occurrence from the caret, Shift+F3 the one before: typing over the
# selection shows where each search went. The typed text goes to the history.
settings 5 'кот' ''
cp "$WORK/orig.txt" "$WORK/c.txt"
start_window /edit "$WORK/c.txt"
xdotool key --window "$WIN" ctrl+f
sleep 0.3
xdotool type --delay 30 "see"
xdotool key Escape
sleep 0.2
xdotool key ctrl+Home F3 F3
sleep 0.3
xdotool type --delay 20 "B"
xdotool key shift+F3
sleep 0.3
xdotool type --delay 20 "A"
xdotool key ctrl+s
sleep 0.8
close_window
iconv -f CP1251 -t UTF-8 "$WORK/c.txt" > "$WORK/c.utf8"
[ "$(grep -c 'КОТ 1 смотрел (A)' "$WORK/c.utf8")" = 1 ] && [ "$(grep -c 'КОТ 2 смотрел (B)' "$WORK/c.utf8")" = 1 ] ||
  fail "F3 / Shift+F3: $(cat "$WORK/c.utf8")"
grep -q '^FindStr=see|кот' "$INI" || fail "history: $(grep 'Str=' "$INI")"
echo ok
