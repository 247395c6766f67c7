#!/usr/bin/env bash
# The editing keys in the real window, with the Russian group active (layouts ru,us), on an
# indented paragraph that wraps in a narrow window:
# (a) End stops before the blank at which the first display line wraps; Shift+Home from there
#     selects back to the first non-blank character (the first display line without its indent);
# (b) End goes on to the end of the paragraph's text; Enter repeats the paragraph's indent;
#     Home goes to the first non-blank character, a second Home to the paragraph start;
# (c) Insert asks before the overwrite mode changes: No (the default, Enter) keeps typing
#     inserting, Yes switches to overwriting.
# F2 saves; the file shows where each key put the caret. Screenshots land beside the binaries
# (editing-keys-*.png).
set -u
. "$(dirname "$0")/lib.inc"
OUT="$BIN/.."
export LC_ALL=C.UTF-8
cd "$WORK"

shot() { command -v import >/dev/null && import -window root "$OUT/editing-keys-$1.png" 2>/dev/null && echo "screenshot: $OUT/editing-keys-$1.png"; }
boxes() { "$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$PID" 2>/dev/null; }
# wait_box yes|no: waits until a message box of the window is shown (yes) or gone (no)
wait_box() {
  for _ in $(seq 1 50); do
    if [ -n "$(boxes)" ]; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
    sleep 0.1
  done
  return 1
}
# The selection, through the clipboard (Ctrl+C typed with the Latin group).
selection() {
  setxkbmap -layout us
  sleep 0.2
  xdotool key ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
  setxkbmap -layout ru,us
  sleep 0.2
}

words=""
for _ in $(seq 1 10); do words="$words alpha beta gamma delta"; done
paragraph="   $words omega"   # four blanks of indent
printf '%s\nsecond\n' "$paragraph" > para.txt

start_window /edit "$WORK/para.txt"
xdotool windowsize "$WIN" 420 500
sleep 0.8
setxkbmap -layout ru,us
sleep 0.3
xdotool windowfocus --sync "$WIN"

# (a) End, then Shift+Home.
xdotool key ctrl+Home End shift+Home
sleep 0.3
shot first-line-selected
first=$(selection)
case "$first" in
  alpha*) ;;
  *) fail "(a) Shift+Home did not stop at the first non-blank character: '$first'" ;;
esac
case "$first" in
  *" ") fail "(a) End stopped after the blank at which the line wraps: '$first'" ;;
esac
[ ${#first} -lt $((${#paragraph} - 10)) ] || fail "(a) the paragraph does not wrap, or End went past the display line: '$first'"
case "$paragraph" in
  "    $first "*) ;;
  *) fail "(a) the selection is not the first display line up to its wrapping blank: '$first'" ;;
esac

# (b) End to the paragraph end, Enter, Home twice.
xdotool key End End 1 Return 2 Home Home 3
sleep 0.3

# (c) Insert: No keeps inserting, Yes overwrites.
xdotool key Insert
wait_box yes || fail "(c) Insert asked nothing"
sleep 0.3
shot overwrite-question
xdotool key Return
wait_box no || fail "(c) the question stayed"
xdotool windowfocus --sync "$WIN"   # no window manager gives the focus back
xdotool key 4
xdotool key Insert
wait_box yes || fail "(c) the second Insert asked nothing"
xdotool key alt+Cyrillic_de   # «Да»
wait_box no || fail "(c) the second question stayed"
xdotool windowfocus --sync "$WIN"
xdotool key 5
sleep 0.2
xdotool key F2
sleep 1.5
shot after-keys

want=$(printf '%s1\n345   2\nsecond' "$paragraph")
got=$(cat para.txt)
[ "$got" = "$want" ] || fail "the keys left: $(printf '%s' "$got" | od -c | head -20)"
setxkbmap -layout us
close_window
echo ok
