#!/usr/bin/env bash
# The substitution list in the real window with the layouts "ru,us" and the Russian group
# active: Ctrl+Space after "he" opens the list (two entries begin with it), Down and Enter put
# "help" in; Ctrl+Space after "sig" puts the alias's text in at once; Escape with the list open
# closes the list and not the window; Ctrl+S (Ctrl+Ы) then saves the document. Screenshot
# subst-list.png of the open list lands beside the binaries.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."

wait_file() {
  for _ in $(seq 1 50); do
    [ "$(cat "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: the file holds '$(cat "$1")' instead of '$2'"
}

setxkbmap -layout ru,us || fail "setxkbmap ru,us"
printf '[Setup]\nScanCode=-1\n[SubStr]\nhello\nhelp\nsig=Best regards|\n' > "$TESSARON_HOME/Tessaron.ini"
printf 'sig\nhe' > "$WORK/a.txt"
start_window /edit "$WORK/a.txt"
[ "$(lock_group 0)" = "0" ] || fail "the Russian group is not locked"

xdotool key ctrl+End
sleep 0.2
xdotool key ctrl+space
sleep 0.8
import -window root "$OUT/subst-list.png" 2>/dev/null
xdotool key Down
sleep 0.2
xdotool key Return
sleep 0.3
# The alias entry goes in at once: one entry begins with "sig".
xdotool key ctrl+Home End
sleep 0.2
xdotool key ctrl+space
sleep 0.5
# Nothing begins with "regards": the list opens, and Escape closes only the list.
xdotool key ctrl+space
sleep 0.5
import -window root "$OUT/subst-list-nomatch.png" 2>/dev/null
xdotool key Escape
sleep 0.8
kill -0 "$PID" 2>/dev/null || fail "Escape with the list open closed the window"
xdotool key ctrl+Cyrillic_yeru
wait_file "$WORK/a.txt" "$(printf 'Best regards\nhelp')" "Ctrl+S after the insertions"
xdotool key Escape
wait_exit "$PID" 20 || fail "Escape did not close the window ($?)"
setxkbmap -layout us
echo ok
