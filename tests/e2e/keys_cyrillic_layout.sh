#!/usr/bin/env bash
# The window's keys with the Russian layout active, with the layouts "ru,us" (Russian first),
# "us,ru" with the Russian group locked and "ru" alone (no Latin layout): the keyboard sends the Cyrillic keysyms of the physical
# keys (Ctrl+Ф is Ctrl+A, Ctrl+О Ctrl+J, Ctrl+Ы Ctrl+S, Ctrl+А Ctrl+F). Ctrl+S and F2 save,
# Ctrl+F opens the find panel, whose box keeps Ctrl+A and Ctrl+C for its own text and takes the
# first Escape; Esc closes the window; Alt alone reaches the menu bar. Screenshots keys-<layouts>-find.png and -menu.png are written
# beside the binaries.
set -u
. "$(dirname "$0")/lib.inc"
OUT="$BIN/.."

# wait_file FILE TEXT WHAT → fails unless FILE holds TEXT (a line) within 5 s
wait_file() {
  for _ in $(seq 1 50); do
    [ "$(cat "$1" 2>/dev/null)" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: the file holds '$(cat "$1")' instead of '$2'"
}

run_case() {
  local layouts="$1" group="$2"
  setxkbmap -layout "$layouts" || fail "setxkbmap $layouts"
  printf 'abc\n' > "$WORK/a.txt"
  start_window /edit "$WORK/a.txt"
  [ "$(lock_group "$group")" = "$group" ] || fail "$layouts: group $group not locked"

  # Ctrl+A, Ctrl+J (case inversion), Ctrl+S: saved as ABC.
  xdotool key --window "$WIN" ctrl+Cyrillic_ef
  xdotool key --window "$WIN" ctrl+Cyrillic_o
  sleep 0.3
  xdotool key --window "$WIN" ctrl+Cyrillic_yeru
  wait_file "$WORK/a.txt" "ABC" "$layouts: Ctrl+S (Ctrl+Ы)"
  # Ctrl+J again and F2: saved as abc.
  xdotool key --window "$WIN" ctrl+Cyrillic_o
  sleep 0.3
  xdotool key --window "$WIN" F2
  wait_file "$WORK/a.txt" "abc" "$layouts: F2"
  [ "$(lock_group -1)" = "$group" ] || fail "$layouts: the keys changed the layout group"

  # Alt alone reaches the menu bar; Escape leaves it.
  xdotool key --window "$WIN" alt
  sleep 0.5
  import -window root "$OUT/keys-${layouts/,/-}-menu.png" 2>/dev/null
  xdotool key --window "$WIN" Escape
  sleep 0.3
  kill -0 "$PID" 2>/dev/null || fail "$layouts: Escape in the menu bar closed the window"

  # Ctrl+F (Ctrl+А) opens the find panel. In its box Ctrl+A and Ctrl+C (Ctrl+Ф, Ctrl+С) select
  # and copy the box's text, not the editor's.
  xdotool key --window "$WIN" ctrl+Cyrillic_a
  sleep 0.5
  xdotool key --window "$WIN" Cyrillic_ve Cyrillic_a
  xdotool key --window "$WIN" ctrl+Cyrillic_ef
  xdotool key --window "$WIN" ctrl+Cyrillic_es
  sleep 0.3
  import -window root "$OUT/keys-${layouts/,/-}-find.png" 2>/dev/null
  got=$(xclip -o -selection clipboard 2>/dev/null)
  [ "$got" = "ва" ] || fail "$layouts: Ctrl+A, Ctrl+C in the find box copied '$got' instead of the box's 'ва'"
  # The box takes the first Escape, the editor the second.
  xdotool key --window "$WIN" Escape
  sleep 1
  kill -0 "$PID" 2>/dev/null || fail "$layouts: Ctrl+F opened no find panel (Escape closed the window)"
  xdotool key --window "$WIN" Escape
  wait_exit "$PID" 20 || fail "$layouts: Escape did not close the window ($?)"
}

run_case ru,us 0
run_case us,ru 1
# No Latin layout at all: the keys are named by the "us" layout.
run_case ru 0
setxkbmap -layout us
echo ok
