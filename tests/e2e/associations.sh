#!/usr/bin/env bash
# The desktop's file associations from the settings dialog in the real window: on the page
# "Ассоциации" the button "Открывать данной программой" makes this program the default for
# the document's extension; `xdg-mime` then names our entry for text/plain, and after the button
# is pressed again the old default comes back. The desktop's folders are this test's own.
# Screenshots are kept beside the binaries as associations-*.png.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
command -v xdg-mime >/dev/null || fail "xdg-mime is not installed"

case "$WORK" in *[[:space:]]*) fail "the work folder has a blank: $WORK" ;; esac
unset XDG_CURRENT_DESKTOP
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_DATA_DIRS="$WORK/system:/usr/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$WORK/system"
cat > "$XDG_DATA_HOME/applications/old-editor.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Old editor
Exec=/bin/true %f
MimeType=text/plain;
DESKTOP
printf '[Default Applications]\ntext/plain=old-editor.desktop\n' > "$XDG_CONFIG_HOME/mimeapps.list"
[ "$(xdg-mime query default text/plain)" = old-editor.desktop ] || fail "the old default is not in force"

printf '[Setup]\nScanCode=-1\n' > "$TESSARON_HOME/Tessaron.ini"
printf 'текст\n' > "$WORK/a.txt"

shot() {
  sleep 0.5
  import -window root "$BIN/associations-$1.png" 2>/dev/null || fail "no screenshot"
}
dialog_open() {
  "$BIN/tessaron-wmctl" find --caption "Настройки программы Tessaron" --pid "$PID" 2>/dev/null | head -n 1 | cut -f1
}
open_dialog() {
  xdotool windowfocus --sync "$WIN"
  xdotool key ctrl+F1
  for _ in $(seq 1 100); do
    DIALOG=$(dialog_open)
    [ -n "$DIALOG" ] && break
    sleep 0.1
  done
  [ -n "$DIALOG" ] || fail "Ctrl+F1 opened no settings dialog"
  xdotool windowfocus --sync "$DIALOG" 2>/dev/null
  sleep 0.5
}
close_dialog() {
  # From the button to the tick "Отображать все типы:", where Return is the dialog's "OK"
  # (Return in the extension field presses the button).
  xdotool key --delay 100 Tab Return
  for _ in $(seq 1 100); do [ -z "$(dialog_open)" ] && return 0; sleep 0.1; done
  fail "OK left the dialog open"
}

start_window /edit "$WORK/a.txt"
open_dialog
# The pages in a circle: "Общие", "Кодировки", "Web-браузер", "Ассоциации"; the extension field
# of the page holds the document's extension and has the focus.
xdotool key --delay 150 ctrl+Tab ctrl+Tab ctrl+Tab
shot page
# The first press shows every type with txt selected; the second ticks it.
xdotool key --delay 150 Tab space space
shot ticked
close_dialog
for _ in $(seq 1 50); do [ "$(xdg-mime query default text/plain)" = tessaron.desktop ] && break; sleep 0.2; done
[ "$(xdg-mime query default text/plain)" = tessaron.desktop ] \
  || fail "after associating text/plain opens with: $(xdg-mime query default text/plain)"
grep -q '^Exec=' "$XDG_DATA_HOME/applications/tessaron.desktop" || fail "no entry written"

# Again: the dialog comes back on the same page, and the button now takes the association away.
open_dialog
shot again
xdotool key --delay 150 Tab space
close_dialog
for _ in $(seq 1 50); do [ "$(xdg-mime query default text/plain)" = old-editor.desktop ] && break; sleep 0.2; done
[ "$(xdg-mime query default text/plain)" = old-editor.desktop ] \
  || fail "after undoing text/plain opens with: $(xdg-mime query default text/plain)"
[ -z "$("$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$PID" 2>/dev/null)" ] \
  || { shot message; fail "a message came: see associations-message.png"; }
close_window
echo ok
