#!/usr/bin/env bash
# The open file changed by another program: the window says so once and loads it again on the
# caret's line; our own save that follows asks nothing; after a refused reload, a save over
# the changed file asks first and No leaves it alone; a removed file leaves the text in the
# window, marked modified.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
SHOTS="${TESSARON_SHOTS:-$WORK}"
mkdir -p "$SHOTS"

box_of() {  # the message box of the process, if one is shown
  "$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$PID" 2>/dev/null | head -n 1
}
wait_box() {  # wait_box WHAT → the box's window id in BOX
  BOX=""
  for _ in $(seq 1 60); do
    BOX=$(box_of)
    [ -n "$BOX" ] && return 0
    sleep 0.1
  done
  kill -9 "$PID"
  fail "no message: $1 ($("$BIN/tessaron-wmctl" list))"
}
no_box() {  # no_box WHAT: nothing is asked within a second
  sleep 1
  [ -z "$(box_of)" ] || { import -window root "$SHOTS/unexpected_box.png"; kill -9 "$PID"; fail "unexpected message: $1"; }
}
answer() {  # answer KEY...: in the box
  "$BIN/tessaron-wmctl" activate "$BOX"
  sleep 0.3
  xdotool key "$@"
  sleep 0.5
}

f="$WORK/a.txt"
printf 'line1\nline2\nline3\n' > "$f"
start_window /edit "$f"
xdotool key ctrl+Home Down
sleep 0.3

# Another program appends while the window is active: the notice comes; Enter reloads.
printf 'appended\n' >> "$f"
wait_box "after the append"
import -window root "$SHOTS/file_changed_notice.png" 2>/dev/null || true
answer Return
[ -z "$(box_of)" ] || fail "the notice came twice"
# The caret stayed on the second line of the reloaded text; our save does not count as a change.
xdotool windowfocus --sync "$WIN"
xdotool type --delay 20 "X"
xdotool key ctrl+s
no_box "after our own save"
want=$'line1\nXline2\nline3\nappended'
[ "$(cat "$f")" = "$want" ] || fail "after reload and save the file is: $(cat "$f")"

# Changed again; the reload is refused: a save asks first, and No (the default) keeps the file.
printf 'more\n' >> "$f"
wait_box "after the second append"
answer Escape
xdotool windowfocus --sync "$WIN"
xdotool type --delay 20 "Y"
xdotool key ctrl+s
wait_box "the question before saving over the changed file"
import -window root "$SHOTS/file_changed_save_question.png" 2>/dev/null || true
answer Return
want_disk=$'line1\nXline2\nline3\nappended\nmore'
[ "$(cat "$f")" = "$want_disk" ] || fail "No still wrote the file: $(cat "$f")"
# Asked again, Yes writes the window's text.
xdotool windowfocus --sync "$WIN"
xdotool key ctrl+s
wait_box "the question on the second save"
answer shift+Tab space
grep -q 'XYline2' "$f" || fail "Yes did not write the window's text: $(cat "$f")"
grep -q 'more' "$f" && fail "the window's text should not hold the refused append: $(cat "$f")"

# Removed by another program: said once, the text stays and is marked modified.
xdotool windowfocus --sync "$WIN"
sleep 0.3
rm "$f"
wait_box "after the removal"
answer Return
[ -z "$(box_of)" ] || fail "the removal was told twice"
caption=$("$BIN/tessaron-wmctl" list | awk -F'\t' -v w="$WIN" '$1 == w {print $4}')
case "$caption" in
  *"a.txt <изменен>"*) ;;
  *) fail "caption after the removal: '$caption'" ;;
esac
kill -9 "$PID"; wait "$PID" 2>/dev/null
echo "ok"
