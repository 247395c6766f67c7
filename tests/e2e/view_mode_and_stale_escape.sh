#!/usr/bin/env bash
# The program's own changes take effect in view mode, and a stale Escape stops nothing:
# (a) a document opened for viewing, then "Новый" (Ctrl+N): the window shows an empty text,
#     and what is typed there is all that a save writes;
# (b) an RTF file after an RTF file, both in view mode: the window shows the second, and after
#     "Редактирование" a save writes the second file's text into it;
# (c) Escape that closed the «Файл» menu, or the open dialog, does not interrupt the next
#     "Переоткрыть" (Ctrl+R) of a large file.
# Screenshots land beside the binaries (repairs-*.png).
set -u
. "$(dirname "$0")/lib.inc"
OUT="$BIN/.."
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
cd "$WORK"

boxes() { "$BIN/tessaron-wmctl" find --class Tessaron --caption Tessaron --pid "$PID" 2>/dev/null; }
shot() { command -v import >/dev/null && import -window "$WIN" "$OUT/repairs-$1.png" 2>/dev/null && echo "screenshot: $OUT/repairs-$1.png"; }

# (a) view mode, then "Новый".
printf 'старый текст, который не должен остаться\n' > old.txt
start_window /list "$WORK/old.txt"
xdotool key ctrl+n
wait_caption "Безымянный.txt" || fail "(a) no new document: $(window_caption)"
sleep 0.5
shot view-then-new
xdotool type --delay 30 "abc"
xdotool key ctrl+s
sleep 1.5
xdotool type --delay 10 "$WORK/new.txt"
xdotool key Return
sleep 1.5
[ -f new.txt ] || fail "(a) the new document was not saved: $("$BIN/tessaron-wmctl" list)"
[ "$(cat new.txt)" = "abc" ] || fail "(a) the new document holds: $(od -c new.txt | head -3)"
close_window

# (b) RTF after RTF in view mode.
printf '{\\rtf1\\ansi first file\\par}' > first.rtf
printf '{\\rtf1\\ansi second file\\par}' > second.rtf
start_window /list "$WORK/first.rtf"
xdotool key ctrl+o
sleep 1.5
xdotool type --delay 10 "$WORK/second.rtf"
xdotool key Return
wait_caption "second.rtf" || fail "(b) the second file did not open: $(window_caption)"
sleep 0.5
shot rtf-after-rtf
xdotool windowfocus --sync "$WIN"
xdotool key ctrl+e
sleep 0.3
xdotool key ctrl+Home
xdotool type --delay 30 "X"
xdotool key ctrl+s
sleep 1.5
grep -q "second" second.rtf || fail "(b) the second file lost its text: $(cat second.rtf)"
grep -q "first" second.rtf && fail "(b) the first file's text was written into the second: $(cat second.rtf)"
grep -q "X" second.rtf || fail "(b) the edit was not saved: $(cat second.rtf)"
grep -q "first file" first.rtf || fail "(b) the first file changed"
close_window

# (c) a stale Escape: the «Файл» menu, then the open dialog, each closed with Escape; then a
# large file opened with Ctrl+O, and at last the same after "Переоткрыть" (Ctrl+R).
python3 -c "
import sys
for name in sys.argv[1:]:
    with open(name, 'w') as f:
        for i in range(200000):
            f.write('%s: строка номер %d\\n' % (name, i))
" big1.txt big2.txt big3.txt
start_window /edit "$WORK/big1.txt"
n=1
for opener in menu dialog menu; do
  n=$((n + 1))
  if [ "$opener" = menu ]; then
    xdotool key alt   # Alt alone opens the first menu, «Файл»
  else
    xdotool key ctrl+o
  fi
  sleep 1
  [ $n -eq 2 ] && command -v import >/dev/null && import -window root "$OUT/repairs-file-menu-open.png" 2>/dev/null
  xdotool key Escape
  sleep 0.7
  xdotool windowfocus --sync "$WIN"
  if [ $n -le 3 ]; then
    xdotool key ctrl+o
    sleep 1.5
    xdotool type --delay 10 "$WORK/big$n.txt"
    xdotool key Return
    wait_caption "big$n.txt" || fail "(c) big$n.txt did not open after Escape on the $opener: $(window_caption)"
  else
    xdotool key ctrl+r
  fi
  sleep 3
  [ -z "$(boxes)" ] || { shot stale-escape-$n; fail "(c) a message after Escape on the $opener: the load was interrupted"; }
  window_caption | grep -q "загружен не полностью" && fail "(c) partly loaded after Escape on the $opener: $(window_caption)"
done
shot opened-after-escape
close_window
echo ok
