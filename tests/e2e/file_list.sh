#!/usr/bin/env bash
# The file manager in the real window: switched on with Shift+F9, a folder of files with odd
# names ("=", "*", "|", "&", Cyrillic, and a FIFO that must not be listed) walked with
# Alt+PageDown and Alt+PageUp (also with the Russian layout active), the slide show started
# with Alt+S (interval 1 s) for three steps and stopped with Alt+S, and the report made with
# Ctrl+Shift+F12 from a new text. Screenshots beside the binaries (file-list-*.png).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
command -v xclip >/dev/null || fail "xclip is missing (scripts/deps.sh installs it)"
cd "$WORK"

shot() { command -v import >/dev/null && import -window "${2:-$WIN}" "$BIN/file-list-$1.png" 2>/dev/null && echo "screenshot: $BIN/file-list-$1.png"; }

mkdir docs
for name in 'a.txt' 'b=1.txt' 'c*.txt' 'd|e.txt' 'R&D.txt' 'Письмо.txt'; do
  printf 'text of %s' "$name" > "docs/$name"
done
mkfifo docs/fifo.txt
printf '[Setup]\nScanCode=-1\nTextCode=7\n' > "$TESSARON_HOME/Tessaron.ini"


# The files in list order: the Russian collation ignoring case (Cyrillic before Latin).
order=('Письмо.txt' 'a.txt' 'b=1.txt' 'c*.txt' 'd|e.txt' 'R&D.txt')

start_window /edit "$WORK/docs/a.txt"
xdotool key --window "$WIN" shift+F9
sleep 0.5
grep -q '^IsQuickFiles=-1' "$TESSARON_HOME/Tessaron.ini" || fail "Shift+F9 did not switch the file manager on"

for i in 2 3 4 5; do
  xdotool key --window "$WIN" alt+Next
  wait_caption "${order[$i]}" || fail "Alt+PageDown $i did not open ${order[$i]}: $(window_caption)"
done
# The last one: the end of the list is said, the file stays; Enter closes the notice.
xdotool key --window "$WIN" alt+Next
sleep 1
shot end root
xdotool key Return
sleep 0.5
wait_caption "${order[5]}" || fail "past the end the file changed: $(window_caption)"
xdotool windowfocus --sync "$WIN"

# Back two files.
for i in 4 3; do
  xdotool key --window "$WIN" alt+Prior
  wait_caption "${order[$i]}" || fail "Alt+PageUp did not open ${order[$i]}: $(window_caption)"
done

# The list pop-up (F12), shown and closed.
xdotool key --window "$WIN" F12
sleep 0.8
shot popup root
xdotool key Escape
sleep 0.3
xdotool windowfocus --sync "$WIN"

# The slide show: circular, 1 s; three steps from c*.txt round the end, then stopped.
xdotool key --window "$WIN" alt+s
sleep 1
shot slide-question root
xdotool key ctrl+a
xdotool type --delay 20 1
xdotool key Return
steps=('d|e.txt' 'R&D.txt' 'Письмо.txt')
for name in "${steps[@]}"; do
  wait_caption "$name" || fail "the slide show did not step to $name: $(window_caption)"
done
shot slide
xdotool windowfocus --sync "$WIN"
xdotool key --window "$WIN" alt+s
sleep 2.5
wait_caption 'Письмо.txt' || fail "the slide show went on after Alt+S: $(window_caption)"
grep -q '^SlideTime=1' "$TESSARON_HOME/Tessaron.ini" || fail "SlideTime not written"

# The report from a new text: Ctrl+N, then Ctrl+Shift+F12.
xdotool key --window "$WIN" ctrl+n
sleep 1
xdotool key --window "$WIN" ctrl+shift+F12
sleep 1
report=$(editor_text)
shot report
printf '%s\n' "$report" | head -1 | grep -q '^ФАЙЛЫ В ТЕКУЩЕЙ ПАПКЕ$' || fail "no report header: $report"
printf '%s\n' "$report" | grep -q '^Файлов в списке:6$' || fail "count line wrong: $report"
for name in "${order[@]}"; do
  printf '%s\n' "$report" | grep -qxF "$name" || fail "$name missing from the report: $report"
done
printf '%s\n' "$report" | grep -q 'fifo' && fail "the FIFO was listed: $report"
# The report is an unsaved new text: the window is ended without the save question.
kill "$PID"
wait_exit "$PID" 20 >/dev/null
echo "ok"
