#!/usr/bin/env bash
# Typing into a Cyrillic file and saving it with Ctrl+S (and F2) keeps its code page and its
# line ends: the file on disk holds the typed word at the caret and every other byte unchanged.
# Run for CP1251, KOI8-R, UTF-8 and CP866 files, then with IsSaveBak on (the .bak is the old
# file byte for byte).
set -u
. "$(dirname "$0")/lib.inc"
FIX="$SRC/tests/fixtures/documents"
# A Russian desktop: detection looks at the Cyrillic code pages.
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8

# edit_and_save FILE KEY → types "Latin " at the start of the text and saves with KEY
edit_and_save() {
  local file="$1" key="$2" pid win
  "$BIN/tessaron" /edit "$file" &
  pid=$!
  win=$(wait_window "$pid") || fail "window for $file not found"
  sleep 0.5
  xdotool windowfocus --sync "$win"
  xdotool key --window "$win" ctrl+Home
  xdotool type --delay 20 "Latin "
  sleep 0.3
  local name; name=$(basename "$file")
  "$BIN/tessaron-wmctl" list | grep -qF "$name <изменен> - Tessaron" || fail "$name: caption after typing: $("$BIN/tessaron-wmctl" list)"
  xdotool key "$key"
  sleep 0.8
  "$BIN/tessaron-wmctl" list | grep -qF "	$name - Tessaron" || fail "$name: caption after saving: $("$BIN/tessaron-wmctl" list)"
  sleep 0.8
  "$BIN/tessaron-wmctl" close "$win"
  wait_exit "$pid" 20 || fail "$file: exit status $?"
}

for f in cp1251.crlf.txt koi8-r.lf.txt utf-8.lf.txt cp866.crlf.txt; do
  cp "$FIX/$f" "$WORK/$f"
  edit_and_save "$WORK/$f" ctrl+s
  { printf 'Latin '; cat "$FIX/$f"; } > "$WORK/expected"
  cmp "$WORK/$f" "$WORK/expected" || fail "$f: saved bytes differ: $(od -c "$WORK/$f" | head -3)"
done

# F2 saves too; with IsSaveBak the old file stays beside it as name.txt.bak.
ini="$TESSARON_HOME/Tessaron.ini"
sed -i 's/^\[Setup\]$/[Setup]\nIsSaveBak=-1/' "$ini"
cp "$FIX/cp1251.crlf.txt" "$WORK/bak.txt"
chmod 640 "$WORK/bak.txt"
edit_and_save "$WORK/bak.txt" F2
cmp "$WORK/bak.txt.bak" "$FIX/cp1251.crlf.txt" || fail ".bak is not the old file"
{ printf 'Latin '; cat "$FIX/cp1251.crlf.txt"; } | cmp - "$WORK/bak.txt" || fail "F2 did not save"
[ "$(stat -c %a "$WORK/bak.txt")" = 640 ] || fail "permissions not kept: $(stat -c %a "$WORK/bak.txt")"
ls -a "$WORK" | grep -q 'tessaron-' && fail "a temporary file was left: $(ls -a "$WORK")"
echo ok
