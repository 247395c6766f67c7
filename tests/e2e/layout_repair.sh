#!/usr/bin/env bash
# Text typed in the wrong keyboard layout is repaired in the real window: a CP1251 file opens
# for editing, its first line (Russian typed on the US layout) is selected, Ctrl+I inverts it,
# Ctrl+S saves, and the file holds the Russian line in CP1251 with every other byte unchanged.
# Holding Ctrl+I down inverts once, and one Ctrl+Z brings the typed line back.
set -u
. "$(dirname "$0")/lib.inc"
# A Russian desktop: the second layout is Russian even without a Russian layout configured.
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
FIX="$SRC/tests/fixtures/documents"

body="$WORK/body.txt"
cp "$FIX/cp1251.crlf.txt" "$body"
make_file() {
  { printf 'Ghbdtn? vbh! Z ;bde d Vjcrdt/\r\n'; cat "$body"; } > "$1"
}
expected="$WORK/expected.txt"
{ printf 'Привет, мир! Я живу в Москве.\r\n' | iconv -f UTF-8 -t CP1251; cat "$body"; } > "$expected"

# Select the first line, invert, save.
make_file "$WORK/a.txt"
start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+Home shift+End
sleep 0.2
xdotool key --window "$WIN" ctrl+i
sleep 0.3
xdotool key --window "$WIN" ctrl+s
sleep 0.8
close_window
cmp "$WORK/a.txt" "$expected" ||
  fail "saved bytes differ: $(iconv -f CP1251 -t UTF-8 "$WORK/a.txt" | head -1)"

# Ctrl+I held down (the X server repeats the key) inverts once. Two hold times a repeat apart:
# inverting on every repeat would leave the line typed wrong after one of them.
for hold in 1.2 1.24; do
  make_file "$WORK/b.txt"
  start_window /edit "$WORK/b.txt"
  xdotool key --window "$WIN" ctrl+Home shift+End
  sleep 0.2
  xdotool keydown ctrl
  xdotool keydown i
  sleep "$hold"
  xdotool keyup i
  xdotool keyup ctrl
  sleep 0.3
  xdotool key --window "$WIN" ctrl+s
  sleep 0.8
  close_window
  cmp "$WORK/b.txt" "$expected" ||
    fail "Ctrl+I held $hold s: $(iconv -f CP1251 -t UTF-8 "$WORK/b.txt" | head -1)"
done

# One Ctrl+Z undoes the whole inversion.
make_file "$WORK/c.txt"
start_window /edit "$WORK/c.txt"
xdotool key --window "$WIN" ctrl+Home shift+End
sleep 0.2
xdotool key --window "$WIN" ctrl+i
sleep 0.3
xdotool key --window "$WIN" ctrl+z
sleep 0.3
# Undo leaves the text as loaded: type a mark so that there is something to save.
xdotool key --window "$WIN" ctrl+End
xdotool type --delay 20 "x"
xdotool key --window "$WIN" ctrl+s
sleep 0.8
close_window
make_file "$WORK/c.expected"
printf 'x' >> "$WORK/c.expected"
cmp "$WORK/c.txt" "$WORK/c.expected" ||
  fail "after undo: $(iconv -f CP1251 -t UTF-8 "$WORK/c.txt" | head -1)"
echo ok
