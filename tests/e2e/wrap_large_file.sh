#!/usr/bin/env bash
# Large Russian CP1251 .txt files (.txt wraps by default): Ctrl+End, a typed character and Ctrl+S
# leave the file on disk as the original plus that character, byte for byte, for 10 MB (opens
# wrapped) and 100 MB (opens unwrapped for its size). Then, on the 10 MB file with the size limit
# for wrapping below its size, the file opens unwrapped, Ctrl+W wraps it (with progress), and
# Ctrl+W again turns wrapping off and writes "WrapMode".
# Screenshots for a person to look at, beside the binaries: wrap-large-end.png (the end of the
# wrapped 10 MB text after Ctrl+End and the typed character) and wrap-large-held.png (the same
# on the 100 MB file opened unwrapped for its size).
set -u
. "$(dirname "$0")/lib.inc"
export LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8
python3 "$SRC/bench/make_russian_text.py" "$WORK/original.txt" 10

# wait_idle → waits until the editor has used no CPU time for a second (the caption shows the
# name while the file is still loading; keys sent then would reach the text being replaced)
wait_idle() {
  local last="" now same=0
  for _ in $(seq 1 1200); do
    now=$(awk '{print $14 + $15}' "/proc/$PID/stat" 2>/dev/null) || return 0
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 10 ] && return 0
    else
      same=0
      last=$now
    fi
    sleep 0.1
  done
}
# start FILE → a new editor on FILE (PID and WIN), once the file is loaded
start() {
  start_window /edit "$1"
  wait_idle
  xdotool windowfocus --sync "$WIN"
}
# caption TEXT [SECONDS] → waits (default 30 s) until the window's caption ends with TEXT
caption() {
  for _ in $(seq 1 $((${2:-30} * 10))); do
    "$BIN/tessaron-wmctl" list | grep -qF "	$1" && return 0
    sleep 0.1
  done
  fail "caption '$1' not shown: $("$BIN/tessaron-wmctl" list)"
}

ini="$TESSARON_HOME/Tessaron.ini"
cp "$SRC/data/Tessaron.ini" "$ini"   # the settings a first start writes
# end_type_save NAME SCREENSHOT → on a copy of $WORK/original-NAME: Ctrl+End, "z", Ctrl+S; the
# saved file is the original plus "z"
end_type_save() {
  local file="$WORK/$1" original="$WORK/original-$1" size
  cp "$original" "$file"
  start "$file"
  xdotool key --window "$WIN" ctrl+End
  xdotool key --window "$WIN" z   # a key of the keyboard map: no remapping that a busy window could miss
  caption "$1 <изменен> - Tessaron" 180
  command -v import >/dev/null && import -window "$WIN" "$BIN/../$2"
  xdotool key --window "$WIN" ctrl+s
  caption "$1 - Tessaron" 180   # 100 MB encoded and written
  close_window
  size=$(stat -c %s "$original")
  [ "$(stat -c %s "$file")" = $((size + 1)) ] || fail "$1: saved size $(stat -c %s "$file"), want $((size + 1))"
  cmp -n "$size" "$file" "$original" || fail "$1: saved bytes differ"
  [ "$(tail -c 1 "$file")" = z ] || fail "$1: last byte $(tail -c 1 "$file" | od -An -c)"
}
# 10 MB: opens wrapped, and Ctrl+End waits for the whole text to be wrapped.
cp "$WORK/original.txt" "$WORK/original-big.txt"
end_type_save big.txt wrap-large-end.png
# 100 MB: opens unwrapped for its size (the status line says so).
for _ in $(seq 10); do cat "$WORK/original.txt"; done > "$WORK/original-big100.txt"
end_type_save big100.txt wrap-large-held.png
rm -f "$WORK/big100.txt" "$WORK/original-big100.txt"

# Above the size limit: opens unwrapped; Ctrl+W wraps, Ctrl+W again unwraps and drops "txt"
# from the types that open wrapped.
sed -i 's/^\[Setup\]$/[Setup]\nWrapSizeLimit=4/' "$ini"
start "$WORK/big.txt"
xdotool key --window "$WIN" ctrl+w
wait_idle   # commands wait while the text is wrapped with progress
xdotool key --window "$WIN" ctrl+End
xdotool key --window "$WIN" ctrl+w
# Turning wrapping on may write "WrapMode" too: wait for the list without "txt"
for _ in $(seq 1 1200); do
  grep -q '^WrapMode=\$;rtf$' "$ini" && break
  sleep 0.1
done
grep -q '^WrapMode=\$;rtf$' "$ini" || fail "WrapMode after turning wrapping off: $(grep WrapMode "$ini")"
xdotool key --window "$WIN" BackSpace
caption "big.txt <изменен> - Tessaron"
xdotool key --window "$WIN" ctrl+s
caption "big.txt - Tessaron"
close_window
cmp "$WORK/big.txt" "$WORK/original.txt" || fail "after deleting the typed character: $(cmp "$WORK/big.txt" "$WORK/original.txt" 2>&1)"
echo ok
