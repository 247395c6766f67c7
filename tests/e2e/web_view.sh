#!/usr/bin/env bash
# The web view in the real window. A page with a Cyrillic title and a picture opens in the
# browser with its title in the caption; a click on its link to a local text opens the text in
# the editor of the same window; "Назад" (Ctrl+Alt+PageUp) brings the page back. A picture opens
# through the program's own page; key 2 fits it to the window's height and "IEtoHeight" says so;
# Escape in the view closes the window. Screenshots beside the binaries: web-page.png (the page
# with the "Стандартная WEB" toolbar), web-back.png (the page again after forward and back),
# web-picture.png (the fitted picture).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
OUT="$BIN/.."
INI="$TESSARON_HOME/Tessaron.ini"
shot() { command -v import >/dev/null && import -window "$WIN" "$OUT/web-$1.png"; }
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
# The window's native window is made again when the browser first comes into it: find it anew.
refind() { WIN=$(wait_window "$PID") || fail "the window went away"; xdotool windowfocus --sync "$WIN"; }
stored() { grep -a "^$1=" "$INI" | tail -1 | cut -d= -f2 | tr -d '\r'; }

mkdir -p "$WORK/сайт"
convert -size 120x60 xc:orange "$WORK/сайт/картинка 1.png" 2>/dev/null ||
  base64 -d > "$WORK/сайт/картинка 1.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4/5+BAQAF/gL+Jk3OfQAAAABJRU5ErkJggg==
PNG
printf 'заметки к странице\n' > "$WORK/сайт/notes.txt"
cat > "$WORK/сайт/стр.html" <<'HTML'
<html><head><meta charset="utf-8"><title>Заглавие страницы</title></head>
<body style="margin:0">
<img src="картинка%201.png" width="120" height="60">
<a href="notes.txt" style="position:absolute;left:0;right:0;top:90px;bottom:0;background:#cde;font-size:32px">Заметки</a>
</body></html>
HTML

start_window /list "$WORK/сайт/стр.html"
wait_caption "[Заглавие страницы]" || fail "the page's title is not in the caption: '$(window_caption)'"
sleep 1
refind
shot page
eval "$(xdotool getwindowgeometry --shell "$WIN")"
# The link fills the lower part of the page.
xdotool mousemove --window "$WIN" $((WIDTH / 2)) $((HEIGHT - 120)) click 1
wait_caption "notes.txt" || fail "the link did not open the text: '$(window_caption)'"
expect_text "заметки к странице" "the text of the link"
xdotool key --window "$WIN" ctrl+alt+Prior
wait_caption "[Заглавие страницы]" || fail "back did not bring the page: '$(window_caption)'"
# Forward to the text and back again: the browser goes back to the page it still holds.
sleep 0.5
xdotool key --window "$WIN" ctrl+alt+Next
wait_caption "notes.txt" || fail "forward did not bring the text: '$(window_caption)'"
xdotool key --window "$WIN" ctrl+alt+Prior
wait_caption "[Заглавие страницы]" || fail "back again did not bring the page: '$(window_caption)'"
sleep 1
shot back
close_window

start_window /list "$WORK/сайт/картинка 1.png"
wait_caption "картинка 1.png" || fail "the picture's caption: '$(window_caption)'"
sleep 1
refind
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove --window "$WIN" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
sleep 0.3
xdotool key --window "$WIN" 2
sleep 1
shot picture
[ "$(stored IEtoHeight)" = '$;png' ] || fail "key 2 did not fit the picture: IEtoHeight is '$(stored IEtoHeight)'"
xdotool key --window "$WIN" Escape
wait_exit "$PID" 20 || fail "Escape in the web view did not close the window (status $?)"
ls "$TMPDIR/tessaron-$(id -u)"/zr*.htm >/dev/null 2>&1 && fail "picture pages left behind"
echo ok
