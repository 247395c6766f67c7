#!/usr/bin/env bash
# Saving a read-only file asks first and a refusal leaves it untouched; a process killed with
# SIGKILL at any moment of saving a 10 MB file leaves the old or the new file, nothing else;
# on an English locale a UTF-8 file keeps its Cyrillic text and a new document with Cyrillic
# text asks before anything would become '?'.
set -u
. "$(dirname "$0")/lib.inc"
FIX="$SRC/tests/fixtures/documents"
export LC_ALL=C.UTF-8

RUN_LOCALE=ru_RU.UTF-8
start_edit() {  # start_edit FILE... → sets pid and win
  LC_ALL=$RUN_LOCALE LANG=$RUN_LOCALE "$BIN/tessaron" "$@" &
  pid=$!
  win=$(wait_window "$pid") || fail "window for $* not found"
  sleep 0.5
  xdotool windowfocus --sync "$win"
}

# (c) read-only: the question comes, Escape answers No, the file stays as it was.
cp "$FIX/cp1251.crlf.txt" "$WORK/ro.txt"
chmod 444 "$WORK/ro.txt"
start_edit /edit "$WORK/ro.txt"
xdotool key ctrl+Home
xdotool type --delay 20 "Latin "
xdotool key ctrl+s
sleep 1
question=$("$BIN/tessaron-wmctl" list | awk -F'\t' -v p="$pid" '$2 == p && $4 == "Tessaron" {print $1}' | head -n 1)
[ -n "$question" ] || fail "no question for the read-only file: $("$BIN/tessaron-wmctl" list)"
xdotool key Escape
sleep 0.5
cmp "$WORK/ro.txt" "$FIX/cp1251.crlf.txt" || fail "the read-only file changed after No"
[ "$(stat -c %a "$WORK/ro.txt")" = 444 ] || fail "mode changed"
kill -9 "$pid"; wait "$pid" 2>/dev/null

# (d) SIGKILL while saving a 10 MB file: old or new content, never anything else.
python3 - "$FIX/cp1251.crlf.txt" "$WORK/big.txt" <<'PY'
import sys
line = open(sys.argv[1], 'rb').read()
with open(sys.argv[2], 'wb') as f:
    while f.tell() < 10 * 1024 * 1024:
        f.write(line)
PY
cp "$WORK/big.txt" "$WORK/big.old"
{ printf 'Z'; cat "$WORK/big.old"; } > "$WORK/big.new"
for delay in 0.05 0.3 0.8 1.5; do
  start_edit /edit "$WORK/big.txt"
  for _ in $(seq 1 50); do  # the whole file is in the editor before the edit
    "$BIN/tessaron-wmctl" list | grep -q "big.txt - Tessaron" && break
    sleep 0.1
  done
  sleep 1
  xdotool key ctrl+Home
  xdotool type "Z"
  sleep 0.3
  xdotool key ctrl+s
  sleep "$delay"
  kill -9 "$pid"; wait "$pid" 2>/dev/null
  if cmp -s "$WORK/big.txt" "$WORK/big.old"; then
    echo "killed after ${delay}s: old file"
  elif cmp -s "$WORK/big.txt" "$WORK/big.new"; then
    echo "killed after ${delay}s: new file"
    cp "$WORK/big.old" "$WORK/big.txt"
  else
    fail "killed after ${delay}s: the file is damaged ($(stat -c %s "$WORK/big.txt") bytes)"
  fi
  # A temporary file a killed save left behind is never the document.
  rm -f "$WORK"/.big.txt.tessaron-*
done

# (f) An English locale: the UTF-8 file keeps its Cyrillic text ...
RUN_LOCALE=en_US.UTF-8
cp "$FIX/utf-8.lf.txt" "$WORK/u.txt"
start_edit /edit "$WORK/u.txt"
xdotool key ctrl+Home
xdotool type --delay 20 "Latin "
xdotool key ctrl+s
sleep 1
{ printf 'Latin '; cat "$FIX/utf-8.lf.txt"; } | cmp - "$WORK/u.txt" || fail "UTF-8 file on an English locale changed"
"$BIN/tessaron-wmctl" close "$win"; wait_exit "$pid" 20 || fail "close after the UTF-8 save"

# ... and a new document with Cyrillic text asks before writing '?' (Yes: UTF-8). The English
# language file makes the buttons (Qt's own, in the language of the texts) answer to Alt+Y.
cd "$WORK"
ini="$TESSARON_HOME/Tessaron.ini"
if grep -q '^\[Setup\]' "$ini" 2>/dev/null; then
  sed -i '0,/^\[Setup\]/s//[Setup]\nFileLng=English/' "$ini"
else
  printf '[Setup]\nFileLng=English\n' >> "$ini"
fi
start_edit
setxkbmap -layout us,ru 2>/dev/null
xdotool type --delay 120 "привет"
sleep 0.3
xdotool key ctrl+s
sleep 1.5
xdotool type --delay 10 "$WORK/new.txt"
xdotool key Return
sleep 1.5
[ -f "$WORK/new.txt" ] && fail "written before the question: $(od -c "$WORK/new.txt" | head -2)"
xdotool key alt+y
sleep 1
[ -f "$WORK/new.txt" ] || fail "new document not saved"
# The keyboard of the test server may drop a letter: what counts is Cyrillic in UTF-8, no '?'.
python3 - "$WORK/new.txt" <<'PY' || fail "new document: $(od -c "$WORK/new.txt" | head -2)"
import sys
t = open(sys.argv[1], 'rb').read().decode('utf-8')
assert t and '?' not in t and all('\u0430' <= c <= '\u044f' for c in t), repr(t)
print('new document saved as', repr(t))
PY
kill -9 "$pid" 2>/dev/null
echo ok
