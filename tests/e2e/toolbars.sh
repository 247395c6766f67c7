#!/usr/bin/env bash
# The toolbars in the real window. A right click on the standard toolbar pops up "Панели
# инструментов"; its first item hides that toolbar, and "Tlbars" in the settings file says so.
# After a restart the toolbar is still hidden: the same item, now from a right click on the
# status line, shows it again (had the layout not been restored, it would hide it). Then
# Ctrl+Shift+F with the Russian group active (the key of Cyrillic "а") shows the find toolbar
# on the standard toolbar's row and writes the layout. Screenshots beside the binaries:
# toolbars-text.png (the toolbars of a text document), toolbars-hidden.png, toolbars-find.png.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
INI="$TESSARON_HOME/Tessaron.ini"
shot() { command -v import >/dev/null && import -window "$WIN" "$OUT/toolbars-$1.png"; }
stored() { grep -a '^Tlbars=' "$INI" | tail -1 | cut -d= -f2 | tr -d '\r'; }

printf 'Первая строка\nвторая строка\n' > "$WORK/a.txt"

start_window /edit "$WORK/a.txt"
sleep 0.5
shot text
eval "$(xdotool getwindowgeometry --shell "$WIN")"
# The standard toolbar stands under the menu bar: a point on it between two buttons' icons is
# about 40 pixels from the top; the first item of the pop-up menu is "Стандартная".
xdotool mousemove --window "$WIN" 300 40 click 3
sleep 0.6
xdotool key Down Return
sleep 0.6
shot hidden
close_window
[ "$(stored)" = "98;32;1;99" ] || fail "after hiding the standard toolbar Tlbars is '$(stored)'"

start_window /edit "$WORK/a.txt"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$WIN")"
# The right end of the status line, away from its text field.
xdotool mousemove --window "$WIN" $((WIDTH - 40)) $((HEIGHT - 8)) click 3
sleep 0.6
xdotool key Down Return
sleep 0.6
close_window
[ "$(stored)" = "98;96;1;99" ] ||
  fail "the restarted window did not come back with the standard toolbar hidden: Tlbars is '$(stored)'"

# Ctrl+Shift+F with the Russian group active.
setxkbmap -layout ru,us 2>/dev/null || fail "setxkbmap"
start_window /edit "$WORK/a.txt"
xdotool key --window "$WIN" ctrl+shift+Cyrillic_a
sleep 0.6
shot find
close_window
setxkbmap -layout us 2>/dev/null
[ "$(stored)" = "98;96;65;99" ] || fail "Ctrl+Shift+F: Tlbars is '$(stored)'"
cmp -s "$WORK/a.txt" <(printf 'Первая строка\nвторая строка\n') || fail "the text changed"
echo ok
