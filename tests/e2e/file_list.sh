#!/usr/bin/env bash
# The file manager in the real window: switched on with Shift+F9, a folder of files with odd
# names ("=", "*", "|", "&", Cyrillic, and a FIFO that must not be listed) walked with
# Alt+PageDown and Alt+PageUp, the list pop-up (F12), the slide show started with Alt+S
# (interval 1 s) for three steps and stopped with Alt+S, and the report made with
# Ctrl+Shift+F12 from a changed document (in a new window started with "/rpt"). Screenshots
# beside the binaries (file-list-*.png).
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
xdotool key alt+s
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
xdotool key alt+s
sleep 2.5
wait_caption 'Письмо.txt' || fail "the slide show went on after Alt+S: $(window_caption)"
grep -q '^SlideTime=1' "$TESSARON_HOME/Tessaron.ini" || fail "SlideTime not written"

# The report from a changed document: Ctrl+Shift+F12 starts a new window with "/rpt" in the
# document's folder, which makes the report in its own new text.
xdotool key --window "$WIN" End
xdotool type --delay 20 "x"
sleep 0.3
xdotool key ctrl+shift+F12
first=$PID
report_win=''
for _ in $(seq 1 100); do
  report_win=$("$BIN/tessaron-wmctl" list 2>/dev/null \
               | awk -F'\t' -v p="$first" '$2 != p && $3 == "Tessaron" && $4 ~ /. - Tessaron$/ {print $1 "\t" $2; exit}')
  [ -n "$report_win" ] && break
  sleep 0.1
done
[ -n "$report_win" ] || fail "no report window came"
WIN=${report_win%%$'\t'*}
PID=${report_win##*$'\t'}
sleep 1
xdotool windowfocus --sync "$WIN"
report=$(editor_text)
shot report
printf '%s\n' "$report" | head -1 | grep -q '^ФАЙЛЫ В ТЕКУЩЕЙ ПАПКЕ$' || fail "no report header: $report"
printf '%s\n' "$report" | grep -qxF "Папка: $WORK/docs" || fail "the report is not of the document's folder: $report"
printf '%s\n' "$report" | grep -q '^Файлов в списке:6$' || fail "count line wrong: $report"
for name in "${order[@]}"; do
  printf '%s\n' "$report" | grep -qxF "$name" || fail "$name missing from the report: $report"
done
printf '%s\n' "$report" | grep -q 'fifo' && fail "the FIFO was listed: $report"
# Both windows hold unsaved text: they are ended without the save question.
kill "$PID" "$first"
wait_exit "$first" 20 >/dev/null
for _ in $(seq 1 100); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
echo "ok"
