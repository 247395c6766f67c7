#!/usr/bin/env bash
# Printing with the real binary into the PDF file of the printer seam (TESSARON_PRINT_TO_PDF):
# "/p FILE" prints a Cyrillic text without a dialog with the stored margins and ends with
# status 0; an empty file prints nothing; a printer that cannot write and a missing printer are
# reported in a box and end with a non-zero status. In the window, Ctrl+P shows the print
# dialog and its Print button writes the file.
set -u
. "$(dirname "$0")/lib.inc"
command -v pdfinfo >/dev/null || fail "pdfinfo missing (poppler-utils)"

python3 - "$WORK/long.txt" <<'PY'
import sys
with open(sys.argv[1], 'w', encoding='utf-8') as f:
    for i in range(1, 181):
        f.write(f"Строка {i}: съешь же ещё этих мягких французских булок, да выпей чаю\n")
PY
# The shipped settings (UTF-8 detected) with the margins: left 40, right 15, top 20, bottom 15 mm.
{ cat "$SRC/data/Tessaron.ini"; printf '\n[Print]\nMargins=40 15 20 15\n'; } > "$TESSARON_HOME/Tessaron.ini"

# answer_box PID: the error box of that process is answered with Return.
answer_box() {
  local box
  box=$(wait_message_box "$1")
  [ -n "$box" ] || return 1
  sleep 0.3
  import -window root "$BIN/print-error-box.png" 2>/dev/null
  "$BIN/tessaron-wmctl" activate "$box"
  sleep 0.3
  xdotool key Return
}

# 1. "/p" prints without a dialog and closes with status 0.
pdf="$WORK/out.pdf"
TESSARON_PRINT_TO_PDF="$pdf" "$BIN/tessaron" /p "$WORK/long.txt" &
pid=$!
wait_exit "$pid" 60; rc=$?
[ "$rc" -eq 0 ] || fail "/p ended with status $rc"
[ -s "$pdf" ] || fail "/p wrote no PDF"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" -ge 3 ] || fail "180 lines printed on $pages pages"
pdftotext "$pdf" "$WORK/out.txt"
grep -q 'Строка 1: съешь' "$WORK/out.txt" || fail "first line not printed: $(head -3 "$WORK/out.txt")"
grep -q 'Строка 180: съешь' "$WORK/out.txt" || fail "last line not printed"
# The left margin of 40 mm is 113.4 points from the paper's edge.
xmin=$(pdftotext -bbox -f 1 -l 1 "$pdf" - | sed -n 's/.*<word xMin="\([0-9.]*\)".*/\1/p' | sort -n | head -1)
python3 -c "import sys; x=float('$xmin'); sys.exit(0 if 112 <= x <= 117 else 1)" \
  || fail "left margin: text starts at ${xmin}pt, not 113.4pt"
echo "printed $pages pages, text from x=${xmin}pt"

# 2. An empty file starts no job and is no failure.
: > "$WORK/empty.txt"
rm -f "$pdf"
TESSARON_PRINT_TO_PDF="$pdf" "$BIN/tessaron" /p "$WORK/empty.txt" &
pid=$!
wait_exit "$pid" 30; rc=$?
[ "$rc" -eq 0 ] || fail "empty file: status $rc"
[ -e "$pdf" ] && fail "empty file: a PDF was written"

# 3. A printer that cannot write: reported, status non-zero.
TESSARON_PRINT_TO_PDF="$WORK/no such folder/out.pdf" "$BIN/tessaron" /p "$WORK/long.txt" &
pid=$!
answer_box "$pid" || { kill "$pid"; fail "no box about the failed job"; }
wait_exit "$pid" 30; rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "failed job: status $rc"

# 4. No printer at all (no print server here): reported, status non-zero.
env -u TESSARON_PRINT_TO_PDF "$BIN/tessaron" --print "$WORK/long.txt" &
pid=$!
answer_box "$pid" || { kill "$pid"; fail "no box about the missing printer"; }
wait_exit "$pid" 30; rc=$?
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || fail "missing printer: status $rc"

# 5. Ctrl+P in the window: the print dialog, whose Print button prints into the file.
rm -f "$pdf"
export TESSARON_PRINT_TO_PDF="$pdf"
start_window --edit "$WORK/long.txt"
xdotool key --window "$WIN" ctrl+p
SHOT=print-dialog.png print_from_dialog "$pdf"
unset TESSARON_PRINT_TO_PDF
close_window
echo "ok"
