#!/usr/bin/env bash
# Command-line behaviour of the real binary: --help and --version print and exit without a
# display; a file that exists but cannot be read ends the program with status 1 after its
# message, without writing the settings; /p and /rpt, not available yet, say so and end with
# status 1.
set -u
. "$(dirname "$0")/lib.inc"

out=$(DISPLAY= "$BIN/tessaron" --help) || fail "--help failed"
echo "$out" | grep -q -- '--edit' || fail "--help text: $out"
out=$(DISPLAY= "$BIN/tessaron" --version) || fail "--version failed"
echo "$out" | grep -q '^tessaron ' || fail "--version text: $out"

# Printing and the report do not exist yet: a message, then a failure status, nothing written.
printf 'text\n' > "$WORK/print.txt"
for args in "/p $WORK/print.txt" "/rpt"; do
  # shellcheck disable=SC2086
  "$BIN/tessaron" $args &
  pid=$!
  box=""
  for _ in $(seq 1 200); do
    box=$("$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$box" ] || { kill -9 "$pid" 2>/dev/null; fail "no message for $args"; }
  "$BIN/tessaron-wmctl" activate "$box"
  sleep 0.3
  xdotool key Return
  wait_exit "$pid" 20; rc=$?
  [ "$rc" -eq 1 ] || fail "exit status $rc for $args"
done
grep -q '^LastDir=' "$TESSARON_HOME/Tessaron.ini" 2>/dev/null && fail "the close sequence ran after /p or /rpt"
rm -f "$TESSARON_HOME/Tessaron.ini"

# An unreadable file: run as an unprivileged user (root reads anything).
printf 'secret\n' > "$WORK/locked.txt"
chmod 000 "$WORK/locked.txt"
chmod 777 "$WORK" "$TESSARON_HOME"
# The encoding keys as the shipped file has them (the encoding start-up repairs missing ones).
printf '[Setup]\nScanCode=-1\nTextLoc=0\nTextCode=0\nScanLoc=0\n' > "$TESSARON_HOME/Tessaron.ini"
chmod 666 "$TESSARON_HOME/Tessaron.ini"
before=$(cat "$TESSARON_HOME/Tessaron.ini")
runner=()
if [ "$(id -u)" -eq 0 ]; then
  xauth_copy="$WORK/xauthority"
  [ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$xauth_copy" && chmod 644 "$xauth_copy"
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp XAUTHORITY="$xauth_copy")
fi
# The build folder may lie in a folder that other users cannot enter: run a copy.
cp "$BIN/tessaron" "$WORK/tessaron" && chmod 755 "$WORK/tessaron"
"${runner[@]}" "$WORK/tessaron" "$WORK/locked.txt" &
pid=$!
# The error box waits for an answer: press Enter in it.
for _ in $(seq 1 200); do
  box=$("$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$pid" 2>/dev/null | head -n 1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no error message box"
"$BIN/tessaron-wmctl" activate "$box"
sleep 0.3
xdotool key Return
wait_exit "$pid" 20; rc=$?
[ "$rc" -eq 1 ] || fail "exit status $rc for an unreadable file"
[ "$(cat "$TESSARON_HOME/Tessaron.ini")" = "$before" ] || fail "settings were written"
echo "ok"
