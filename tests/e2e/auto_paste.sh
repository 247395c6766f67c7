#!/usr/bin/env bash
# Automatic pasting with the real binary under a window manager: with "Авто-вставка текста"
# on (Ctrl+Shift+C, its notice answered), texts that another X client (xclip) copies while
# another window (xedit, which takes the focus, unlike xclock) has the focus are pasted into the text, each once; a copy made while
# the editor's window is active is not.
set -u
. "$(dirname "$0")/lib.inc"
command -v openbox >/dev/null || fail "openbox missing"
command -v xedit >/dev/null || fail "xedit missing (x11-apps)"

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
xedit >/dev/null 2>&1 &
clock=$!
# (xclip serves the clipboard until the X server of the test ends.)
trap 'kill $wm $clock 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1

: > "$WORK/a.txt"
start_window --edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+shift+c
box=$(wait_message_box "$PID")
[ -n "$box" ] || fail "no notice when auto-paste was switched on"
sleep 0.3
"$BIN/tessaron-wmctl" activate "$box"
sleep 0.3
xdotool key Return
sleep 0.5

clockwin=$(xdotool search --sync --onlyvisible --classname '^xedit$' | head -1)
[ -n "$clockwin" ] || fail "xedit window not found"
copy() { printf '%s' "$1" | xclip -selection clipboard -i; sleep 1; }
# focus_clock: the other program's window becomes the active one.
focus_clock() {
  xdotool windowactivate --sync "$clockwin" 2>/dev/null
  sleep 0.7
}

focus_clock
copy $'один раз\n'
copy $'второй\n'
import -window root "$BIN/auto-paste-collected.png" 2>/dev/null

xdotool windowactivate --sync "$WIN"
sleep 0.5
# A copy while this window is active is left alone.
copy $'своё окно\n'
focus_clock
xdotool windowactivate --sync "$WIN"
sleep 0.5
import -window "$WIN" "$BIN/auto-paste-window.png" 2>/dev/null
expect_text $'один раз\nвторой' "texts copied in another program"
# The text is changed: end the process without the question about saving.
kill "$PID"; wait_exit "$PID" 20
echo "ok"
