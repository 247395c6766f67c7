#!/usr/bin/env bash
# Links in the text of the real binary: a double-click on a "www." address hands "http://" and
# the address to the desktop's program for web addresses (here a handler that writes a marker
# file), and a double-click on a "file:" link opens that file in the window. The text is long
# links on every line, so the middle of the window lies on one.
set -u
. "$(dirname "$0")/lib.inc"

unset XDG_CURRENT_DESKTOP
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_DATA_DIRS="$WORK/system"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_DATA_DIRS"
cat > "$WORK/handler" <<HANDLER
#!/bin/sh
printf '%s\n' "\$1" > "$WORK/marker"
HANDLER
chmod +x "$WORK/handler"
printf '[Desktop Entry]\nType=Application\nName=Marker\nExec=%s %%u\nMimeType=x-scheme-handler/http;\n' \
  "$WORK/handler" > "$XDG_DATA_HOME/applications/marker.desktop"
printf '[Default Applications]\nx-scheme-handler/http=marker.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"
printf '[Setup]\nScanCode=-1\n' > "$TESSARON_HOME/Tessaron.ini"

long=$(printf 'x%.0s' $(seq 1 150))
target="$WORK/$long/цель.txt"
mkdir -p "$WORK/$long"
printf 'Файл по ссылке\n' > "$target"
for _ in $(seq 1 60); do printf 'www.example.org/%s\n' "$long"; done > "$WORK/web.txt"
for _ in $(seq 1 60); do printf 'file://%s\n' "$target"; done > "$WORK/files.txt"

# double_click_middle → a double-click in the middle of the window, the mouse left there
double_click_middle() {
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  xdotool mousemove --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2))
  sleep 0.3
  xdotool mousemove_relative 1 0
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
}

start_window "$WORK/web.txt"
double_click_middle
for _ in $(seq 1 100); do [ -s "$WORK/marker" ] && break; sleep 0.1; done
import -window root "$BIN/links-web.png" 2>/dev/null || true
[ "$(cat "$WORK/marker" 2>/dev/null)" = "http://www.example.org/$long" ] \
  || fail "the web address handed out: '$(cat "$WORK/marker" 2>/dev/null)'"
close_window

start_window "$WORK/files.txt"
double_click_middle
wait_caption "цель.txt" || fail "the linked file did not open: $(window_caption)"
import -window root "$BIN/links-file.png" 2>/dev/null || true
expect_text "Файл по ссылке" "the linked file"
close_window
exit 0
