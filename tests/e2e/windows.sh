#!/usr/bin/env bash
# Window management of the real binary under a window manager (openbox): the stored place
# comes back unchanged from start to start; two windows find each other (F9 lists both, Ctrl+Tab
# switches to the other); Shift+Esc minimises, F4 maximises and restores, Alt+T keeps the window
# on top and shown; Ctrl+Q closes every window of the program. The keys after the first part
# are sent with the Russian layout active (the physical keys: Alt+Е for Alt+T, Ctrl+Й for Ctrl+Q).
set -u
. "$(dirname "$0")/lib.inc"

openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
ini="$TESSARON_HOME/Tessaron.ini"
printf '[Setup]\nIsWinStClose=-1\nScanCode=-1\n' > "$ini"
printf 'Первый текст окна программы, написанный по-русски.\n' > "$WORK/a.txt"
printf 'Второй текст окна программы, тоже по-русски.\n' > "$WORK/b.txt"

stored() { sed -n 's/^WinSize=//p' "$ini" | tr -d '\r'; }
net_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
active() { printf '0x%x\n' "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //; s/,.*//')"; }

# ---- no creep: start, close, start, close give the same stored place ----
start_window "$WORK/a.txt"
close_window
first=$(stored)
[ -n "$first" ] || fail "WinSize not written at close: $(cat "$ini")"
start_window "$WORK/a.txt"
geometry=$(xdotool getwindowgeometry "$WIN" | tr '\n' ' ')
close_window
second=$(stored)
[ "$first" = "$second" ] || fail "the window crept: '$first' then '$second' ($geometry)"
start_window "$WORK/a.txt"
close_window
[ "$(stored)" = "$first" ] || fail "the window crept on the third start: '$first' then '$(stored)'"

# ---- two windows find each other (the keys from here on with the Russian layout) ----
setxkbmap -layout ru || fail "setxkbmap ru"
start_window "$WORK/a.txt"; pid1=$PID; win1=$WIN
start_window "$WORK/b.txt"; pid2=$PID; win2=$WIN
[ "$win1" != "$win2" ] || fail "one window for two processes"
xdotool windowactivate --sync "$win2"
sleep 0.3
xdotool key --clearmodifiers F9
sleep 0.7
import -window root "$BIN/windows-list.png" 2>/dev/null || fail "no screenshot of the window list"
xdotool key Escape
sleep 0.3
xdotool windowactivate --sync "$win2"
sleep 0.3
xdotool keydown ctrl key Tab
sleep 0.4
import -window root "$BIN/windows-switching.png" 2>/dev/null
xdotool keyup ctrl
for _ in $(seq 1 30); do [ "$(active)" = "$win1" ] && break; sleep 0.1; done
[ "$(active)" = "$win1" ] || fail "Ctrl+Tab in the second window did not activate the first (active $(active), first $win1)"

# ---- minimise, maximise, on top ----
sleep 0.3
xdotool key shift+Escape
for _ in $(seq 1 30); do [ "$(wm_state "$win1")" = "Iconic" ] && break; sleep 0.1; done
[ "$(wm_state "$win1")" = "Iconic" ] || fail "Shift+Esc did not minimise: $(wm_state "$win1")"
kill -0 "$pid1" || fail "minimising ended the process"
"$BIN/tessaron-wmctl" activate "$win1"
for _ in $(seq 1 30); do [ "$(wm_state "$win1")" = "Normal" ] && break; sleep 0.1; done
xdotool windowactivate --sync "$win1"
sleep 0.3
xdotool key F4
for _ in $(seq 1 30); do net_state "$win1" | grep -q MAXIMIZED_HORZ && break; sleep 0.1; done
net_state "$win1" | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "F4 did not maximise: $(net_state "$win1")"
import -window root "$BIN/windows-maximised.png" 2>/dev/null
xdotool key F4
for _ in $(seq 1 30); do net_state "$win1" | grep -q MAXIMIZED || break; sleep 0.1; done
net_state "$win1" | grep -q MAXIMIZED && fail "the second F4 did not restore: $(net_state "$win1")"
before=$(xdotool getwindowgeometry "$win1" | tail -2 | tr '\n' ' ')
xdotool key alt+Cyrillic_ie
# Qt makes a new X window when the flags change: find it again.
sleep 0.5
win1=$(wait_window "$pid1") || fail "no window after Alt+T"
for _ in $(seq 1 30); do net_state "$win1" | grep -q _NET_WM_STATE_ABOVE && break; sleep 0.1; done
net_state "$win1" | grep -q _NET_WM_STATE_ABOVE || fail "Alt+T: not on top: $(net_state "$win1")"
grep -q '^IsWinOnTop=-1' "$ini" || fail "IsWinOnTop not written"
[ "$(wm_state "$win1")" = "Normal" ] || fail "the window on top is not shown: $(wm_state "$win1")"
after=$(xdotool getwindowgeometry "$win1" | tail -2 | tr '\n' ' ')
[ "$before" = "$after" ] || fail "on top moved the window: '$before' → '$after'"
xdotool key alt+Cyrillic_ie
sleep 0.5
win1=$(wait_window "$pid1") || fail "no window after the second Alt+T"
net_state "$win1" | grep -q _NET_WM_STATE_ABOVE && fail "the second Alt+T left the window on top"
grep -q '^IsWinOnTop=0' "$ini" || fail "IsWinOnTop not cleared"

# ---- Ctrl+Q closes them all ----
xdotool windowactivate --sync "$win1"
sleep 0.3
xdotool key ctrl+Cyrillic_shorti
wait_exit "$pid2" 20 || fail "Ctrl+Q: the other window did not end (status $?)"
wait_exit "$pid1" 20 || fail "Ctrl+Q: this window did not end (status $?)"
echo "ok"
