#!/usr/bin/env bash
# The settings dialog in the real window: Ctrl+F1 with the Russian layout active opens it, the
# keyboard ticks "Создавать резервную копию (*.bak) при сохранении файла" and OK closes it; the
# very next save of the open file keeps a backup. Then the "?" menu: F1 shows the user guide in
# the web view, Shift+F1 the About box, which Space closes. Screenshots are kept beside the
# binaries as settings-dialog-*.png.
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8

printf '[Setup]\nIsSaveBak=0\nOpenLastPos=0\nIsLoadEdit=-1\nIsLoadWeb=0\nLoadTextAll=0\nIsAlwaysSave=0\n' \
  > "$TESSARON_HOME/Tessaron.ini"
printf 'первая строка\n' > "$WORK/a.txt"

shot() {
  sleep 0.5
  import -window root "$BIN/settings-dialog-$1.png" 2>/dev/null || fail "no screenshot"
}
# wait_caption_window CAPTION → the id of PID's window with exactly that caption
wait_caption_window() {
  local id=""
  for _ in $(seq 1 100); do
    id=$("$BIN/tessaron-wmctl" find --caption "$1" --pid "$PID" 2>/dev/null | head -n 1 | cut -f1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {
  for _ in $(seq 1 50); do
    "$BIN/tessaron-wmctl" find --caption "$1" --pid "$PID" 2>/dev/null | grep -q . || return 0
    sleep 0.1
  done
  return 1
}

setxkbmap -layout us,ru || fail "setxkbmap us,ru"
start_window /edit "$WORK/a.txt"
[ "$(lock_group 1)" = 1 ] || fail "the Russian layout is not active"

# Keys through the X server's test extension, so that the modifiers are really held.
xdotool windowfocus --sync "$WIN"
xdotool key ctrl+F1
dialog=$(wait_caption_window "Настройки программы Tessaron") || fail "Ctrl+F1 opened no settings dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null
shot opened
# The first control of the first page has the focus: "Web-файл", "Текстовый файл", "Всегда
# загружать весь текст", "Вставать на последнюю ...", ("Не устанавливать ..." is disabled),
# "Без предупреждения сохранять ...", then the backup tick.
for key in Tab Tab Tab Tab Tab space; do
  xdotool key --delay 100 "$key"
  sleep 0.2
done
shot ticked
xdotool key Return
gone "Настройки программы Tessaron" || fail "OK left the dialog open"
grep -qx 'IsSaveBak=-1' "$TESSARON_HOME/Tessaron.ini" || fail "IsSaveBak not written: $(cat "$TESSARON_HOME/Tessaron.ini")"

xdotool windowfocus --sync "$WIN"
xdotool key --window "$WIN" ctrl+End x
sleep 0.3
xdotool key --window "$WIN" F2
for _ in $(seq 1 30); do [ -f "$WORK/a.txt.bak" ] && break; sleep 0.2; done
[ -f "$WORK/a.txt.bak" ] || fail "the save right after OK kept no backup"
[ "$(cat "$WORK/a.txt.bak")" = "первая строка" ] || fail "backup holds: $(cat "$WORK/a.txt.bak")"

# The About box.
xdotool windowfocus --sync "$WIN"
xdotool key shift+F1
about=$(wait_caption_window "О программе Tessaron") || fail "Shift+F1 opened no About box"
shot about
xdotool key --window "$about" space
gone "О программе Tessaron" || fail "Space left the About box open"

# The help: the guide in the web view.
xdotool windowfocus --sync "$WIN"
xdotool key F1
wait_caption "guide-ru.html" || { shot no-guide; fail "F1 opened no guide: caption $(window_caption)"; }
# Shown by the web view: the page's title joins the caption.
for _ in $(seq 1 4); do wait_caption "[Tessaron: краткое руководство]" && break; done
window_caption | grep -qF "[Tessaron: краткое руководство]" || fail "the guide is not shown as a page: $(window_caption)"
sleep 4
shot guide
# The web view made the window's native window again.
WIN=$(wait_window "$PID") || fail "no window after the guide"
close_window
lock_group 0 >/dev/null
echo "ok"
