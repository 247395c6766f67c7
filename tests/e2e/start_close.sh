#!/usr/bin/env bash
# The real binary starts with a file; its window is found by class and caption suffix through
# our own xcb layer; closing it as a window manager would runs the close sequence (IndexFilter
# written) and ends the process with status 0. A second start without a file, from another
# folder, writes that folder as LastDir when it closes.
set -u
. "$(dirname "$0")/lib.inc"

printf 'Привет\n' > "$WORK/a.txt"
"$BIN/tessaron" "$WORK/a.txt" &
pid=$!
win=$(wait_window "$pid") || fail "window of pid $pid not found"
caption=$("$BIN/tessaron-wmctl" list | awk -F'\t' -v w="$win" '$1 == w {print $4}')
[ "$caption" = "a.txt - Tessaron" ] || fail "caption is '$caption'"
"$BIN/tessaron-wmctl" close "$win" || fail "close request failed"
wait_exit "$pid" 20; rc=$?
[ "$rc" -eq 0 ] || fail "first run: exit status $rc"
ini="$TESSARON_HOME/Tessaron.ini"
[ -f "$ini" ] || fail "no settings file was written"
grep -q '^IndexFilter=' "$ini" || fail "IndexFilter not written: $(cat "$ini")"
grep -q '^ScanCode=-1' "$ini" || fail "first start did not copy the shipped settings"

mkdir -p "$WORK/other folder"
cd "$WORK/other folder"
"$BIN/tessaron" 2> "$WORK/second.log" &
pid=$!
win=$(wait_window "$pid") || { wait "$pid"; fail "second window not found (exit $?): $(cat "$WORK/second.log")"; }
"$BIN/tessaron-wmctl" close "$win"
wait_exit "$pid" 20; rc=$?
[ "$rc" -eq 0 ] || fail "second run exit status $rc"
grep -qxF "LastDir=$WORK/other folder" "$ini" || fail "LastDir not written: $(cat "$ini")"
echo "ok"
