#!/usr/bin/env bash
# "По умолчанию" (Alt+F8) in the real binary: with an association the desktop's program for the
# file is started (here a handler that writes a marker file and ends); without one the program
# says that nothing could be started. The desktop's settings are folders of this test alone.
set -u
. "$(dirname "$0")/lib.inc"

# wait_box PID → the id of that process's message box (caption "Tessaron") once it shows
wait_box() {
  local box=""
  for _ in $(seq 1 150); do
    box=$("$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  echo "$box"
}

unset XDG_CURRENT_DESKTOP
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_DATA_DIRS="$WORK/system"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS"
case "$WORK" in *[[:space:]]*) fail "the work folder has a blank: $WORK" ;; esac

cat > "$WORK/handler" <<HANDLER
#!/bin/sh
printf '%s\n' "\$1" > "$WORK/marker"
HANDLER
chmod +x "$WORK/handler"
cat > "$XDG_DATA_HOME/applications/marker.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Marker
Exec=$WORK/handler %f
MimeType=text/plain;
DESKTOP
printf '[Default Applications]\ntext/plain=marker.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"

doc="$WORK/документ.txt"
printf 'Первая строка документа\nвторая строка\n' > "$doc"
printf '[Setup]\nScanCode=-1\n' > "$TESSARON_HOME/Tessaron.ini"

start_window "$doc"
xdotool key --window "$WIN" alt+F8
for _ in $(seq 1 100); do [ -s "$WORK/marker" ] && break; sleep 0.1; done
[ -s "$WORK/marker" ] || fail "the associated program did not run"
[ "$(cat "$WORK/marker")" = "$doc" ] || fail "the program got '$(cat "$WORK/marker")' instead of '$doc'"
sleep 1
[ -z "$("$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$PID" 2>/dev/null)" ] \
  || fail "a message came although the program ran"
import -window root "$BIN/run-default-started.png" 2>/dev/null || true

# Without an association nothing opens the file (no default, no program that takes the type):
# the failure is told, naming the file.
rm -f "$XDG_CONFIG_HOME/mimeapps.list" "$XDG_DATA_HOME/applications/marker.desktop" "$WORK/marker"
xdotool key --window "$WIN" alt+F8
box=$(wait_box "$PID")
[ -n "$box" ] || fail "no message without an association"
"$BIN/tessaron-wmctl" activate "$box"
sleep 0.5
import -window root "$BIN/run-default-failed.png" 2>/dev/null || true
xdotool key Return
sleep 0.5
[ -e "$WORK/marker" ] && fail "a program ran without an association"
close_window
exit 0
