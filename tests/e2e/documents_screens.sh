#!/usr/bin/env bash
# Screenshots of a KOI8-R file opened with detection, in view mode (/list) and in edit mode
# (/edit), written beside the binaries as documents-koi8-view.png and documents-koi8-edit.png
# for a person to look at; the test checks that both windows came up with the file's name and
# that Escape closes them.
set -u
. "$(dirname "$0")/lib.inc"
FIX="$SRC/tests/fixtures/documents"
OUT="$BIN/.."
cp "$FIX/koi8-r.lf.txt" "$WORK/koi8.txt"
for mode in list edit; do
  LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 "$BIN/tessaron" "/$mode" "$WORK/koi8.txt" &
  pid=$!
  win=$(wait_window "$pid") || fail "/$mode: window not found"
  # The window may show its first caption before the file's name arrives: wait for it.
  for _ in $(seq 1 80); do
    "$BIN/tessaron-wmctl" list | grep -q "koi8.txt - Tessaron" && break
    sleep 0.1
  done
  "$BIN/tessaron-wmctl" list | grep -q "koi8.txt - Tessaron" || fail "/$mode: caption"
  sleep 2.5
  name=view; [ "$mode" = edit ] && name=edit
  if command -v import >/dev/null; then
    import -window "$win" "$OUT/documents-koi8-$name.png" || fail "screenshot"
  fi
  # Escape in the editor closes the window (an unchanged text asks nothing).
  xdotool windowfocus --sync "$win"
  xdotool key Escape
  wait_exit "$pid" 20 || fail "/$mode: Escape did not close the window ($?)"
done
echo ok
