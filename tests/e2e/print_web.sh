#!/usr/bin/env bash
# Printing a web page with the real binary into the PDF file of the printer seam
# (TESSARON_PRINT_TO_PDF): "/p PAGE" waits for the page to load, prints it without a dialog,
# closes once the job has ended and ends with status 0; the PDF holds the page's Cyrillic text.
# A printer that cannot write is reported in a box and ends with a non-zero status. In the
# window, Ctrl+P on the page shows the print dialog, whose Print button writes the file.
# Screenshot beside the binaries: print-web-dialog.png.
set -u
. "$(dirname "$0")/lib.inc"
command -v pdftotext >/dev/null || fail "pdftotext missing (poppler-utils)"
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
pdftotext "$pdf" "$WORK/out.txt"
grep -q 'мягких французских булок' "$WORK/out.txt" || fail "the page's text is not in the PDF: $(head -5 "$WORK/out.txt")"
grep -q 'Вторая строка страницы' "$WORK/out.txt" || fail "the page's second line is not in the PDF"

# 2. A printer that cannot write: a box says so, the status is not 0.
TESSARON_PRINT_TO_PDF="$WORK/no such folder/out.pdf" "$BIN/tessaron" /p "$WORK/страница.html" &
pid=$!
box=$(wait_message_box "$pid")
[ -n "$box" ] || { kill "$pid"; fail "no box about the failed job"; }
sleep 0.3
"$BIN/tessaron-wmctl" activate "$box"
sleep 0.3
xdotool key Return
wait_exit "$pid" 30; rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "failed job: status $rc"

# 3. Ctrl+P in the view: the print dialog; its Print button prints the page.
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
pdftotext "$pdf" - | grep -q 'мягких французских булок' || fail "the dialog's job lacks the page's text"
unset TESSARON_PRINT_TO_PDF
close_window
echo "ok"
