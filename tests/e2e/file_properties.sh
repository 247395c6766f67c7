#!/usr/bin/env bash
# The file's properties in the real binary: Ctrl+F9 shows the built-in box and its answer moves
# the file into a new folder, its bookmarks with it; Ctrl and the right button on the status
# line show our properties dialog;
# Alt+F9 the programs registered for the file's type, our box first. Screenshots of each.
set -u
. "$(dirname "$0")/lib.inc"

unset XDG_CURRENT_DESKTOP
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_DATA_DIRS="$WORK/system:/usr/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$WORK/system"
cat > "$XDG_DATA_HOME/applications/marker.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Marker
Exec=/bin/true %f
MimeType=text/plain;
DESKTOP

mkdir -p "$WORK/docs"
doc="$WORK/docs/свойства.txt"
printf 'первая строка\nвторая строка\nтретья строка\n' > "$doc"
# English texts: the question's buttons answer to Alt+Y.
printf '[Setup]\nScanCode=-1\nFileLng=English\n\n[Bookmarks]\n%s|5|0\n' "$doc" > "$TESSARON_HOME/Tessaron.ini"

# wait_named REGEX → the id of a window whose caption matches REGEX once it shows
wait_named() {
  local win=""
  for _ in $(seq 1 50); do
    win=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  echo "$win"
}

start_window "$doc"

# Our properties dialog, from Ctrl and the right button on the status line's field (Ctrl+Alt+F9
# is the console switch on an X server).
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove --window "$WIN" 30 $((HEIGHT - 12))
xdotool keydown ctrl click 3 keyup ctrl
dialog=$(wait_named "^File properties - ")
[ -n "$dialog" ] || fail "Ctrl and the right button on the status line showed no properties dialog"
sleep 0.5
import -window root "$BIN/file-properties-dialog.png" 2>/dev/null || true
"$BIN/tessaron-wmctl" close "$dialog"
sleep 0.5

# "Open with": our box first, then the registered program.
xdotool key --window "$WIN" alt+F9
sleep 1
import -window root "$BIN/file-properties-open-with.png" 2>/dev/null || true
xdotool key --window "$WIN" Escape 2>/dev/null; sleep 0.3; kill -0 "$PID" || fail "Escape on the open-with menu closed the window"
sleep 0.5

# The built-in box: the answer names a new folder; the move is confirmed.
xdotool key --window "$WIN" ctrl+F9
box=$(wait_named "^Properties \(built-in\) - ")
[ -n "$box" ] || fail "Ctrl+F9 showed no properties box"
sleep 0.5
import -window root "$BIN/file-properties-box.png" 2>/dev/null || true
xdotool key --window "$box" ctrl+a
xdotool type --delay 20 "../moved/renamed.txt"
xdotool key Return
question=$(wait_message_box "$PID")
[ -n "$question" ] || fail "no question before the move"
"$BIN/tessaron-wmctl" activate "$question"
sleep 0.3
xdotool key alt+y
moved="$WORK/moved/renamed.txt"
for _ in $(seq 1 50); do [ -f "$moved" ] && break; sleep 0.1; done
[ -f "$moved" ] || fail "the file was not moved"
[ -e "$doc" ] && fail "the old file is still there"
wait_caption "renamed.txt" || fail "the window does not show the moved file: $(window_caption)"
# bookmarks → the body of the settings file's section "Bookmarks"
bookmarks() { awk '/^\[/ {on = ($0 == "[Bookmarks]"); next} on' "$TESSARON_HOME/Tessaron.ini"; }
bookmarks | grep -qxF "$moved|5|0" || fail "the bookmarks did not follow: $(bookmarks)"
bookmarks | grep -qF "$doc|" && fail "the old path keeps bookmarks"
close_window
bookmarks | grep -qF "$doc|" && fail "closing wrote bookmarks for the old path"
exit 0
