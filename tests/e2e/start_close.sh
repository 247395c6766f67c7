#!/usr/bin/env bash
# The real binary starts with a file, its window is found by class and caption suffix through
# our own xcb layer, and closing it as a window manager would ends the process with status 0.
set -u
. "$(dirname "$0")/lib.inc"

printf 'Привет\n' > "$WORK/a.txt"
"$BIN/tessaron" "$WORK/a.txt" &
pid=$!
win=$(wait_window "$pid") || fail "window of pid $pid not found"
"$BIN/tessaron-wmctl" close "$win" || fail "close request failed"
wait_exit "$pid" 20; rc=$?
[ "$rc" -eq 0 ] || fail "exit status $rc"
echo "ok"
