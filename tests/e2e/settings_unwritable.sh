#!/usr/bin/env bash
# A settings folder that cannot be written: the window works, and when it closes the user is
# told once which settings file could not be saved and why (not once a key, not never); the
# program then ends normally and the settings file is left as it was.
set -u
. "$(dirname "$0")/lib.inc"

# A first run in a writable folder gives the settings file its shipped keys.
printf 'Привет\n' > "$WORK/first.txt"
start_window "$WORK/first.txt"
close_window
ini="$TESSARON_HOME/Tessaron.ini"
[ -f "$ini" ] || fail "no settings file after the first run"

# Root writes anywhere: the read-only run is an unprivileged user's, with a copy of the binary
# it can reach.
mkdir -p "$WORK/docs"
chmod 755 "$WORK" "$WORK/docs"
chmod 644 "$ini"
chmod 555 "$TESSARON_HOME"
cp "$BIN/tessaron" "$WORK/tessaron" && chmod 755 "$WORK/tessaron"
runner=()
if [ "$(id -u)" -eq 0 ]; then
  xauth_copy="$WORK/xauthority"
  [ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$xauth_copy" && chmod 644 "$xauth_copy"
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp XAUTHORITY="$xauth_copy")
fi
before=$(cat "$ini")

# A box of the process with the caption "Tessaron" (the main window's caption names the file).
message_box() {
  "$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$1" 2>/dev/null | head -n 1
}

# Started without a file from another folder: the close sequence has that folder to keep.
cd "$WORK/docs"
"${runner[@]}" "$WORK/tessaron" 2> "$WORK/run.log" &
PID=$!
WIN=$(wait_window "$PID") || fail "window not found: $(cat "$WORK/run.log")"
sleep 1
[ -z "$(message_box "$PID")" ] || fail "a message came at start: $("$BIN/tessaron-wmctl" list)"

"$BIN/tessaron-wmctl" close "$WIN"
box=""
for _ in $(seq 1 100); do
  box=$(message_box "$PID")
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { kill -9 "$PID" 2>/dev/null; fail "no message about the settings at close: $(cat "$WORK/run.log"); settings: $(cat "$ini")"; }
shot="${TESSARON_SHOTS:-$WORK}/settings_unwritable.png"
mkdir -p "$(dirname "$shot")"
import -window root "$shot" 2>/dev/null || true
echo "screenshot: $shot"
"$BIN/tessaron-wmctl" activate "$box"
sleep 0.3
xdotool key Return
# No second message for the same file: the process ends by itself.
wait_exit "$PID" 10; rc=$?
if [ "$rc" -eq 124 ]; then
  fail "the program did not end after the first message (a second one?): $("$BIN/tessaron-wmctl" list)"
fi
[ "$rc" -eq 0 ] || fail "exit status $rc"
[ "$(cat "$ini")" = "$before" ] || fail "the settings file changed"
chmod 755 "$TESSARON_HOME"
echo "ok"
