#!/usr/bin/env bash
# Command-line behaviour of the real binary: --help and --version print and exit without a
# display; a file that cannot be opened (unreadable, a line over the limit, a folder) leaves the
# window with an empty document after its message; /p says so and ends with status 1 when there
# is no printer (no print server here).
set -u
. "$(dirname "$0")/lib.inc"

out=$(DISPLAY= "$BIN/tessaron" --help) || fail "--help failed"
echo "$out" | grep -q -- '--edit' || fail "--help text: $out"
out=$(DISPLAY= "$BIN/tessaron" --version) || fail "--version failed"
echo "$out" | grep -q '^tessaron ' || fail "--version text: $out"

# There is no printer: a message, then a failure status.
printf 'text\n' > "$WORK/print.txt"
for args in "/p $WORK/print.txt"; do
  # shellcheck disable=SC2086
  "$BIN/tessaron" $args &
  pid=$!
  box=$(wait_message_box "$pid")
  [ -n "$box" ] || { kill -9 "$pid" 2>/dev/null; fail "no message for $args"; }
  "$BIN/tessaron-wmctl" activate "$box"
  sleep 0.3
  xdotool key Return
  wait_exit "$pid" 20; rc=$?
  [ "$rc" -eq 1 ] || fail "exit status $rc for $args"
done
rm -f "$TESSARON_HOME/Tessaron.ini"

# A file given on the command line that cannot be opened (unreadable, a line over the limit, a
# folder): its message, then the window stays with an empty document, as for a missing file.
printf 'secret\n' > "$WORK/locked.txt"
chmod 000 "$WORK/locked.txt"
python3 -c "import sys; sys.stdout.write('x' * (3 * 1024 * 1024) + '\n')" > "$WORK/long.txt"
mkdir -p "$WORK/folder.txt"
chmod 777 "$WORK" "$TESSARON_HOME"
printf '[Setup]\nScanCode=-1\nTextLoc=0\nTextCode=0\nScanLoc=0\n' > "$TESSARON_HOME/Tessaron.ini"
chmod 666 "$TESSARON_HOME/Tessaron.ini"
runner=()
if [ "$(id -u)" -eq 0 ]; then
  xauth_copy="$WORK/xauthority"
  [ -n "${XAUTHORITY:-}" ] && cp "$XAUTHORITY" "$xauth_copy" && chmod 644 "$xauth_copy"
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/tmp XAUTHORITY="$xauth_copy")
fi
# The build folder may lie in a folder that other users cannot enter: run a copy.
cp "$BIN/tessaron" "$WORK/tessaron" && chmod 755 "$WORK/tessaron"
for name in locked.txt long.txt folder.txt; do
  "${runner[@]}" "$WORK/tessaron" "$WORK/$name" &
  pid=$!
  box=$(wait_message_box "$pid")
  [ -n "$box" ] || { kill -9 "$pid" 2>/dev/null; fail "no message box for $name"; }
  if [ "$name" = folder.txt ] && command -v import >/dev/null; then
    import -window "$box" "$BIN/../command-line-folder.png" 2>/dev/null || true
  fi
  "$BIN/tessaron-wmctl" activate "$box"
  sleep 0.3
  xdotool key Return
  win=$(wait_window "$pid") || fail "$name: the program ended after the message"
  "$BIN/tessaron-wmctl" list | awk -F'\t' -v p="$pid" '$2 == p' | grep -q 'Безымянный.txt .*- Tessaron' \
    || fail "$name: no empty document: $("$BIN/tessaron-wmctl" list)"
  "$BIN/tessaron-wmctl" close "$win"
  wait_exit "$pid" 20; rc=$?
  [ "$rc" -eq 0 ] || fail "exit status $rc after $name"
done
echo "ok"
