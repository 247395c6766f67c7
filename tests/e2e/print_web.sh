#!/usr/bin/env bash
# Printing a web page with the real binary into the PDF file of the printer seam
# (TESSARON_PRINT_TO_PDF): "/p PAGE" waits for the page to load, prints it without a dialog,
# closes once the job has ended and ends with status 0; the PDF's page shows the page (it is
# printed as a picture: its dark pixels are counted).
# In the window, Ctrl+P on the page shows the print dialog, whose Print button writes the file.
# Beside the binaries: print-web-dialog.png (screenshot), print-web.pdf (the job of "/p").
set -u
. "$(dirname "$0")/lib.inc"
command -v pdftoppm >/dev/null || fail "pdftoppm missing (poppler-utils)"
# inked PDF → how many dark pixels the first page has at 30 dpi (the page is printed as a picture)
inked() {
  rm -f "$WORK"/inked*.pgm
  pdftoppm -gray -r 30 -f 1 -l 1 "$1" "$WORK/inked" || { echo 0; return; }
  python3 - "$WORK"/inked*.pgm <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
m = re.match(rb'P5\s+(\d+)\s+(\d+)\s+(\d+)\s', data)
w, h = int(m.group(1)), int(m.group(2))
print(sum(1 for b in data[m.end():m.end() + w * h] if b < 128))
PY
}
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"

cat > "$WORK/страница.html" <<'HTML'
<html><head><meta charset="utf-8"><title>Печать страницы</title></head>
<body><h1>Съешь же ещё этих мягких французских булок</h1><p>Вторая строка страницы.</p></body></html>
HTML

# 1. "/p": the page printed after its load, the window closed after the job, status 0.
pdf="$WORK/out.pdf"
TESSARON_PRINT_TO_PDF="$pdf" "$BIN/tessaron" /p "$WORK/страница.html" &
pid=$!
wait_exit "$pid" 90; rc=$?
[ "$rc" -eq 0 ] || fail "/p of a page ended with status $rc"
[ -s "$pdf" ] || fail "/p of a page wrote no PDF"
ink=$(inked "$pdf")
[ "$ink" -gt 100 ] || fail "/p printed a blank page ($ink dark pixels)"
cp "$pdf" "$BIN/print-web.pdf"

# 2. Ctrl+P in the view: the print dialog; its Print button prints the page.
rm -f "$pdf"
export TESSARON_PRINT_TO_PDF="$pdf"
start_window /list "$WORK/страница.html"
wait_caption "[Печать страницы]" || fail "the page did not load: '$(window_caption)'"
sleep 1
WIN=$(wait_window "$PID") || fail "the window went away"
xdotool windowfocus --sync "$WIN"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
sleep 0.5
xdotool key ctrl+p
SHOT=print-web-dialog.png print_from_dialog "$pdf"
sleep 1
ink=$(inked "$pdf")
[ "$ink" -gt 100 ] || fail "the dialog's job printed a blank page ($ink dark pixels)"
unset TESSARON_PRINT_TO_PDF
close_window
echo "ok"
